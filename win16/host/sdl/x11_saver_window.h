// What a saver's window needs on an X11 desktop that SDL does not give: full screen over every
// monitor under an EWMH window manager, the keyboard and pointer grabbed whatever the focus, the
// pointer read in root coordinates, and the window mapped again when another client hides it.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

namespace win16::host {

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenArea&) const = default;
};

// The smallest rectangle around every monitor of the X display that DISPLAY names (Xinerama's
// screens; the root window without Xinerama).  Nothing when that display cannot be opened.
std::optional<ScreenArea> X11MonitorUnion();

// SDL wakes its own event wait by sending a message to its window through a second connection;
// one still on its way when the window goes comes back as an error (BadWindow on SendEvent), for
// which Xlib's default handler would end the process with status 1.  Called once SDL has started
// on X11: such errors are let pass, every other still goes to the handler before.
void X11LetMessagesToGoneWindowsPass();

class X11SaverWindow {
 public:
  // Nothing when `window` is not an X11 window.
  static std::unique_ptr<X11SaverWindow> For(SDL_Window* window);
  ~X11SaverWindow();

  // Before the window is mapped: ask the window manager for the fullscreen state, above every
  // other window; where that state cannot span several monitors, take the window out of the
  // window manager's hands instead.
  void AskFullScreen();
  // Once mapped: spread the fullscreen state over every monitor and ask for the activation.
  void AfterMapped();
  // Raises a window that the window manager does not keep above the others.
  void KeepOnTop();
  // Maps the window again, on top and full screen, after it was minimised or withdrawn.
  void MapAgain();

  // Grabs the keyboard and the pointer for this window; true when both are held.  Fails while
  // the window is not viewable or another client holds a grab; try again later.
  bool Grab();

  // Where the pointer is, in root coordinates.
  std::optional<SDL_Point> Pointer();
  void WarpPointer(int x, int y);

 private:
  struct Connection;
  explicit X11SaverWindow(std::unique_ptr<Connection> connection);
  void SendState(long action, const char* first, const char* second);
  std::unique_ptr<Connection> x_;
  bool fullScreen_ = false;
  bool unmanaged_ = false;
};

}  // namespace win16::host
