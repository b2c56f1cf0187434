// The host with a real display through SDL2: one window that shows the emulated screen (full
// screen over the whole desktop, or a window) in one of the ways a presentation gives, the real
// keyboard, mouse and pointer (SdlInput, SdlCursor), and the real clock.
//
// A saver's window is the saver (SaverWindow): the display gives the operations on its window
// that the saver's window policy drives.
#pragma once

#include "win16/host/display.h"
#include "win16/host/saver_window.h"
#include "win16/host/screen_area.h"
#include "win16/host/sdl/presenter.h"
#include "win16/host/sdl/sdl_cursor.h"
#include "win16/host/sdl/sdl_input.h"
#include "win16/host/sdl/sdl_x11.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

class SdlDisplay final : public DisplayDevice, private SaverWindow::Controls {
 public:
  // Full screen on one monitor (the request's, else the one the prompt belongs on), above other
  // windows, when the request gives no window; else a window of the screen's size times the
  // scale.  A saver full screen on X11 names the other monitors, each for a follower.  Absent when
  // no display is configured at all; declined or failed when the presentation cannot show on it or
  // SDL cannot start.  The window itself opens when the program first has a window of its own, so a
  // program that ends before showing anything never flashes one.
  static OpenedDisplay Open(const DisplayRequest& request, const Presentation& presentation);
  ~SdlDisplay() override;

  // The display's name: X11's DISPLAY without the screen number, "wayland-0" and the like, or
  // SDL's name for another driver.
  std::string Name() const override;
  // The name of the display SDL will open, known from the environment alone; nothing when it
  // would find no screen to show on.
  static std::optional<std::string> NameBeforeOpening();
  int Width() const override { return screen_.width; }
  int Height() const override { return screen_.height; }
  bool RealTime() const override { return true; }

  // Also puts the platform's cursor where the real pointer is (saver only).
  void Attach(Ending& ending) override;
  void Present(const ScreenChanges& frame) override;
  void Wait(std::optional<uint32_t> until) override;
  std::vector<int> OtherMonitors() const override;

 private:
  static std::string NameOf(std::string_view driver);
  SdlDisplay(const DisplayRequest& request, ScreenArea area, WindowSize screen, int scale,
             const Presentation& presentation, int monitor, std::vector<int> others,
             std::vector<ScreenArea> otherAreas, bool pointerKnown);
  bool OpenWindow();
  void SetIcon();  // the program's icon, as the desktop shows the window by
  bool HandleEvent(const SDL_Event& event);  // true when input went to the platform
  bool CloseRequested();                     // true when it became input
  bool FollowPointer();                      // true when the pointer moved
  // What the saver's window policy does to the window, through X11 where SDL has no means.
  bool Grab() override;
  void MapAgain() override;
  void AskFullScreen() override;
  void KeepAbove() override;
  DesktopPoint Placed() override;
  std::optional<DesktopPoint> Pointer() override;
  void WarpPointer(DesktopPoint to) override;
  // True once another program has destroyed the window, which ends the run as a failure.
  bool Destroyed();
  // The window's pixels cannot be had: the run ends as a failure.
  void CannotDraw();

  const Presentation& presentation_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool fullScreen_;
  bool saver_;
  bool follower_;  // shows its figure only; its window's input goes to the group's leader
  std::string title_;
  std::vector<uint32_t> icon_;  // ARGB, as DisplayRequest gives it
  ScreenArea area_;             // where the window is asked to lie on the desktop
  WindowSize screen_;           // the emulated screen
  int scale_;
  int monitor_;              // the monitor a full-screen window lies on
  std::vector<int> others_;  // the monitors this saver leads a follower on
  bool stale_ = true;        // the window's contents are lost: present everything

  std::unique_ptr<SdlX11> x11_;  // on X11
  SdlInput input_;
  SdlCursor cursor_;

  std::optional<SaverWindow> saverWindow_;  // a saver's, once its window is open
  Ending* ending_ = nullptr;
};

}  // namespace win16::host
