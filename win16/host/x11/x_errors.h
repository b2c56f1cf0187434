// What goes wrong on an X connection ends no run through Xlib's default handlers, which print
// "X Error of failed request" or "Fatal IO error" and exit with 1 (and leave a recording without
// its end).  Xlib has one handler of each kind for the whole process; the host's, for every
// connection it or SDL opens:
// - a connection that is lost ends the run the way a host failure ends: the recording is
//   finished, the reason is told, and the status is 2 (Ending::LoseDisplay);
// - a request that the server refuses goes to the watch of its connection, when there is one
//   that takes it (a window that is not there, say); any other is reported on stderr and the run
//   goes on.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace win16::host {

// Sets the host's handlers.  Called once a connection is open, so that they come after whatever
// a library set while opening its own.
void HandleXErrors();

// The errors of one connection, for as long as the watch lives.  `take` is called inside Xlib's
// handler, which must make no request: it only takes note, and returns true when the error is
// one it expects.
class XErrorWatch {
 public:
  using Take = std::function<bool(const XErrorEvent& error)>;
  XErrorWatch(::Display* connection, Take take);
  ~XErrorWatch();
  XErrorWatch(const XErrorWatch&) = delete;
  XErrorWatch& operator=(const XErrorWatch&) = delete;

  // Whether `error` says that `window` is not there (destroyed, or never made).
  static bool WindowGone(const XErrorEvent& error, unsigned long window);

 private:
  friend struct XErrorRouter;
  ::Display* connection_;
  Take take_;
};

}  // namespace win16::host
