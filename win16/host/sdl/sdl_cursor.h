// The platform's cursor on an SDL window: its system cursors appear as the desktop's own pointers
// of the same kind, and a hidden cursor hides the pointer over the window.
#pragma once

#include <SDL.h>

#include <win16/win16.h>

#include <array>
#include <optional>

namespace win16::host {

class SdlCursor {
 public:
  SdlCursor() = default;
  SdlCursor(const SdlCursor&) = delete;
  SdlCursor& operator=(const SdlCursor&) = delete;
  ~SdlCursor();

  void ShowAsPlatformSays();

 private:
  std::optional<bool> shown_;
  LPCSTR kind_ = IDC_ARROW;               // the kind of desktop pointer shown
  std::array<SDL_Cursor*, 4> cursors_{};  // made when first shown
};

}  // namespace win16::host
