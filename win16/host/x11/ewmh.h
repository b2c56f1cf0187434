// A window full screen over every monitor under an EWMH window manager, above every other window
// and on every desktop; where the window manager's fullscreen state cannot span several monitors,
// a window out of the window manager's hands that keeps itself on top.
#pragma once

#include "win16/host/x11/connection.h"

namespace win16::host {

class EwmhFullScreen {
 public:
  explicit EwmhFullScreen(XWindowRef window) : x_(window) {}

  // Before the window is mapped: states what it wants in its properties, or takes it out of the
  // window manager's hands.
  void Ask();
  // Once mapped: asks again for the fullscreen state, spread over every monitor.
  void AfterMapped();
  // Raises a window that the window manager does not keep above the others.
  void KeepOnTop();
  // Maps the window again, on top and full screen, after it was minimised or withdrawn.
  void MapAgain();

 private:
  XWindowRef x_;
  bool asked_ = false;
  bool unmanaged_ = false;
};

}  // namespace win16::host
