// What the host's SDL window does on X11 that SDL does not do, made of the X11 units: a wait for
// events that sends no message to the window; for a saver full screen on a monitor under an EWMH
// window manager, the keyboard and pointer grabbed whatever the focus, the pointer read in
// root coordinates, and the window mapped again when another client hides it; the window's end
// when another program destroys it.  An interface, so that a build without X11 has none.
#pragma once

#include "win16/host/screen_area.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace win16::host {

struct XWindowRef;

class SdlX11 {
 public:
  // Whether SDL drives an X11 display and the host has the X11 parts to go with it.
  static bool Available();
  // Once SDL has started on X11: the host's handlers of X errors, and the window's end as an
  // event that SDL passes on.
  static void Start();
  // The monitors of the X display SDL drives, in the order the window manager counts them, and
  // the one the saver's prompt belongs on (RandR's primary, else the pointer's); nothing when SDL
  // drives another or the monitors cannot be read.
  struct MonitorList {
    std::vector<ScreenArea> monitors;
    int home = 0;
  };
  static std::optional<MonitorList> Monitors();
  // Whether the X display SDL drives is Xwayland's, whose idea of the pointer is stale until the
  // pointer enters one of its windows.
  static bool OnXwayland();
  // Nothing when `window` is not an X11 window, or the host was built without X11.
  static std::unique_ptr<SdlX11> For(SDL_Window* window);
  virtual ~SdlX11() = default;

  // The X window and SDL's connection, which grabs and events belong to.
  virtual const XWindowRef& Native() const = 0;
  virtual unsigned long Id() const = 0;

  // Whether another program destroyed the window: the server refused a request about it, or
  // told of its end (an SDL_SYSWMEVENT, given to See).
  virtual bool Destroyed() const = 0;
  virtual void See(const SDL_SysWMmsg& message) = 0;
  // Puts an unmapping of the window into the queue of events that SDL reads next: SDL waits for
  // one as it destroys the window.
  virtual void PutBackUnmapping() = 0;

  // Before the window is mapped: ask the window manager for the fullscreen state on `monitor` (an
  // index of Monitors), above every other window, on every desktop.
  virtual void AskFullScreen(int monitor) = 0;
  // Once mapped: ask again for the fullscreen state, on that monitor.
  virtual void AfterMapped() = 0;
  // Maps the window again, on top and full screen, after it was minimised or withdrawn.
  virtual void MapAgain() = 0;
  // The X server's screen saver off and its timers started again, as input does.
  virtual void ResetServerSaver() = 0;

  // Grabs the keyboard and the pointer for the window; true when both are held.
  virtual bool Grab() = 0;
  // Whether the last Grab held both; a client that holds the pointer may install its colormap.
  virtual bool Grabbed() const = 0;
  virtual bool HasFocus() const = 0;

  // Waits until events come from the X server or `ms` pass.  SDL's own wait wakes itself by
  // sending its window a message through a second connection, and one still on its way when the
  // window goes comes back as an error that ends the process at SDL's shutdown.
  virtual void WaitForEvents(uint32_t ms) = 0;

  // Where the pointer is, in root coordinates, and a move of it there.
  virtual std::optional<SDL_Point> Pointer() = 0;
  virtual void WarpPointer(int x, int y) = 0;
};

}  // namespace win16::host
