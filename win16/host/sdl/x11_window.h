// What the host's window needs on an X11 desktop that SDL does not give: a wait for events that
// sends no message to the window, and for a saver full screen over every monitor under an EWMH
// window manager, the keyboard and pointer grabbed whatever the focus, the pointer read in root
// coordinates, and the window mapped again when another client hides it.  For a presentation that
// keeps the palette in the X server: the window's own colormap, written and installed, and on an
// 8-bit screen an indexed view over the window.
#pragma once

#include "win16/host/outcome.h"

#include <SDL.h>
#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace win16::host {

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The smallest rectangle around every monitor of the X display that DISPLAY names (Xinerama's
// screens; the root window without Xinerama).  Nothing when that display cannot be opened.
std::optional<ScreenArea> X11MonitorUnion();

// Whether a window's colormap shows on the X display that DISPLAY names: declined where Xwayland,
// or a compositing manager that owns the screen, draws windows in true colour whatever their
// colormap.  Done when colormaps show (or when the display cannot be opened: SDL says so itself).
Done X11ColormapsShow();
// Whether that display's default visual is 8-bit PseudoColor of 256 entries, one per pixel value.
bool X11DefaultVisualIndexed();

class X11Window {
 public:
  // Nothing when `window` is not an X11 window.
  static std::unique_ptr<X11Window> For(SDL_Window* window);
  ~X11Window();

  // Whether another program destroyed the window: the server refused a request about it, or
  // told of its end (an SDL_SYSWMEVENT, which SdlDisplay asks SDL for, given to See).
  bool Destroyed() const { return destroyed_; }
  void See(const SDL_SysWMmsg& message);
  // Puts an unmapping of the window into the queue of events that SDL reads next.
  void PutBackUnmapping();

  // Before the window is mapped: ask the window manager for the fullscreen state, above every
  // other window, on every desktop; where that state cannot span several monitors, take the
  // window out of the window manager's hands instead.
  void AskFullScreen();
  // Once mapped: ask again for the fullscreen state, spread over every monitor.
  void AfterMapped();
  // Raises a window that the window manager does not keep above the others.
  void KeepOnTop();
  // Maps the window again, on top and full screen, after it was minimised or withdrawn.
  void MapAgain();

  // Turns the X server's screen saver off, if it is on, and starts its timers and the display's
  // power management times again, as input does.
  void ResetServerSaver();

  // Grabs the keyboard and the pointer for this window; true when both are held.  Fails while
  // the window is not viewable or another client holds a grab; try again later.
  bool Grab();

  // Waits until events come from the X server or `ms` pass.  SDL's own wait wakes itself by
  // sending its window a message through a second connection, and one still on its way when the
  // window goes comes back as an error that ends the process at SDL's shutdown.
  void WaitForEvents(uint32_t ms);

  // Where the pointer is, in root coordinates.
  std::optional<SDL_Point> Pointer();
  void WarpPointer(int x, int y);

  // Whether the window's visual can keep a palette of 256 colours in its colormap: DirectColor of
  // 8 bits a channel, each channel its own 256 entries.  Declined, with what the visual is as its
  // text, if not.
  Done KeepsPalette() const;
  // Gives the window a colormap of its own with every entry writable.
  Done OwnColormap();
  // Sets entry i of each channel of the colormap to colours[i].
  void StoreColours(const std::array<PALETTEENTRY, 256>& colours);
  // Whether the colormap is one of the screen's installed ones; whether the window has the focus.
  bool ColormapIsInstalled() const;
  bool HasFocus() const;
  // Whether the last Grab held both; a client that holds the pointer may install its colormap.
  bool Grabbed() const { return grabbed_; }
  void InstallColormap();

  unsigned long Id() const;

 private:
  struct Connection;
  explicit X11Window(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> x_;
  bool destroyed_ = false;
  bool fullScreen_ = false;
  bool unmanaged_ = false;
  bool grabbed_ = false;
  unsigned long colormap_ = 0;        // ours, when OwnColormap made it
  std::array<int, 3> shifts_{};       // of each channel's entry in a pixel
};

// SDL opens no window of an indexed visual: on an 8-bit PseudoColor screen it takes a DirectColor
// or TrueColor one of 3-3-2 bits.  This is a window of the default PseudoColor visual over the
// host's window, its pixels the palette indices themselves, on a connection of its own: it takes
// no input (the host's window gets the pointer and the keys through it) and hears only of its own
// exposures.
class X11IndexedView {
 public:
  // Over all of `parent`, `width` x `height`.
  static Outcome<std::unique_ptr<X11IndexedView>> Over(const X11Window& parent, int width,
                                                       int height);
  ~X11IndexedView();
  X11IndexedView(const X11IndexedView&) = delete;
  X11IndexedView& operator=(const X11IndexedView&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The view's image, one byte a pixel, `Pitch()` bytes a row; `Show` sends part of it.
  uint8_t* Pixels() { return pixels_.get(); }
  size_t Pitch() const { return static_cast<size_t>(width_); }
  void Show(const SDL_Rect& area);
  // Whether some of it was exposed since it was last asked: all of it must be shown again.
  bool Exposed();

  void StoreColours(const std::array<PALETTEENTRY, 256>& colours);
  bool ColormapIsInstalled() const;
  void InstallColormap();

 private:
  struct Connection;
  X11IndexedView(std::unique_ptr<Connection> connection, int width, int height,
                 std::unique_ptr<uint8_t[]> pixels);
  std::unique_ptr<Connection> x_;
  int width_;
  int height_;
  std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace win16::host
