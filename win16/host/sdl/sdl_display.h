// The host with a real display through SDL2: one window that shows the emulated screen (full
// screen over the whole desktop, or a window), the real keyboard, mouse and pointer, and the real
// clock.
//
// A saver's window is the saver: input is grabbed for it, the pointer counts only once the window
// has settled where the window manager puts it and then by the hand's own movement (root
// coordinates, so the window manager's placements are no movement), a close request from the
// desktop is the saver's own end request, and a window hidden by another client comes back.
#pragma once

#include "win16/host/display.h"
#include "win16/host/pixel_converter.h"
#include "win16/host/sdl/x11_window.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace win16::host {

class SdlDisplay final : public Display {
 public:
  // Full screen over every monitor, above other windows, when `window` is not given; else a
  // window of that size.  `saver`: the run is a screen saver (see above).  nullptr when there is
  // no display, with the reason in `problem` (empty when no display is configured at all).  The
  // window itself opens when the program first has a window of its own, so a program that ends
  // before showing anything never flashes one.
  static std::unique_ptr<Display> Open(const DisplayRequest& request, std::string& problem);
  ~SdlDisplay() override;

  // The display's name: X11's DISPLAY without the screen number, "wayland-0" and the like, or
  // SDL's name for another driver.
  std::string Name() const override;
  int Width() const override { return area_.width; }
  int Height() const override { return area_.height; }
  bool RealTime() const override { return true; }

  // Also puts the platform's cursor where the real pointer is on the area the window will take
  // (saver only).
  void Attach(Ending& ending, GifRecorder* recorder) override;

  // Shows what changed, then hands the input that comes to the platform until some has come or
  // the tick count has passed `until`.
  void Idle(std::optional<uint32_t> until) override;

 private:
  SdlDisplay(bool fullScreen, bool saver, std::string title, ScreenArea area);
  bool OpenWindow();
  void Present();
  void ShowCursorAsPlatformSays();
  bool HandleEvent(const SDL_Event& event);  // true when input went to the platform
  bool MovePointer(int x, int y);
  bool CloseRequested();  // true when it became input
  void KeepSaverOnTop();
  bool FollowPointer();  // true when the pointer moved
  void WarpPointer(INT x, INT y);
  static void WarpPointerOfCurrent(INT x, INT y);

  SDL_Window* window_ = nullptr;
  bool fullScreen_;
  bool saver_;
  std::string title_;
  ScreenArea area_;  // where the window is asked to lie on the desktop

  std::unique_ptr<X11Window> x11_;  // on X11

  // The saver's window.
  bool grabbed_ = false;
  bool hidden_ = false;          // minimised or unmapped by someone else: map it again
  bool settled_ = false;         // the window manager has put the window where it stays
  uint32_t lastPlacedMs_ = 0;    // SDL ticks of the window's last move, resize or map
  uint32_t lastRaisedMs_ = 0;
  SDL_Point origin_{};           // root position of the emulated screen's (0, 0)
  Ending* ending_ = nullptr;
  GifRecorder* recorder_ = nullptr;
  PixelConverter converter_;
  bool surfaceStale_ = true;  // the window surface is new: convert everything, map the colours
  std::optional<bool> cursorShown_;
  LPCSTR cursorKind_ = IDC_ARROW;              // the kind of desktop pointer shown
  std::array<SDL_Cursor*, 4> systemCursors_{};  // made when first shown
};

}  // namespace win16::host
