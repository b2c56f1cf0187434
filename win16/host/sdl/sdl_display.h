// The host with a real display through SDL2: one window that shows the emulated screen (full
// screen at the desktop's size, or a window), the real keyboard, mouse and pointer, and the real
// clock.
#pragma once

#include "win16/host/ending.h"
#include "win16/host/headless/gif_recorder.h"
#include "win16/host/options.h"
#include "win16/host/pixel_converter.h"
#include "win16/kernel/host.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace win16::host {

class SdlDisplay final : public Host {
 public:
  // Full screen at the desktop's size, kept above other windows and with the keyboard grabbed,
  // when `window` is not given; else a window of that size.  nullptr when there is no display,
  // with the reason in `problem` (empty when no display is configured at all).  The window itself
  // opens when the program first has a window of its own, so a program that ends before showing
  // anything never flashes one.
  static std::unique_ptr<SdlDisplay> Open(std::optional<WindowSize> window, const std::string& title,
                                          std::string& problem);
  ~SdlDisplay() override;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // What the run shares with the display: its ending and, when recording, the recorder.
  void Attach(Ending& ending, GifRecorder* recorder);

  // Puts the platform's cursor where the real pointer is (full screen only: a window's position
  // is not known before it opens).
  void TakePointerPosition();

  // Shows what changed, then hands the input that comes to the platform until some has come or
  // the tick count has passed `until`.
  void Idle(std::optional<uint32_t> until) override;

 private:
  SdlDisplay(std::optional<WindowSize> window, std::string title, int width, int height);
  bool OpenWindow();
  void Present();
  void ShowCursorAsPlatformSays();
  bool HandleEvent(const SDL_Event& event);  // true when input went to the platform
  bool MovePointer(int x, int y);

  SDL_Window* window_ = nullptr;
  bool fullScreen_;
  std::string title_;
  int width_;
  int height_;
  Ending* ending_ = nullptr;
  GifRecorder* recorder_ = nullptr;
  PixelConverter converter_;
  bool surfaceStale_ = true;  // the window surface is new: convert everything, map the colours
  std::optional<bool> cursorShown_;
  LPCSTR cursorKind_ = IDC_ARROW;              // the kind of desktop pointer shown
  std::array<SDL_Cursor*, 4> systemCursors_{};  // made when first shown
};

}  // namespace win16::host
