// A connection of the host's own to the X display that DISPLAY names, and a window on one.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace win16::host {

struct XClose {
  void operator()(::Display* x) const { XCloseDisplay(x); }
};
using XConnection = std::unique_ptr<::Display, XClose>;

// Nothing when the display cannot be opened.  The connection is closed on exec: a run started
// again opens its own.
XConnection OpenXConnection();

// A window and the connection its requests go through.
struct XWindowRef {
  ::Display* display = nullptr;
  Window window = 0;

  Window Root() const { return DefaultRootWindow(display); }
};

}  // namespace win16::host
