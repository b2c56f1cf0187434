// A window full screen on one monitor under an EWMH window manager, above every other window and
// on every desktop.
#pragma once

#include "win16/host/x11/connection.h"

namespace win16::host {

class EwmhFullScreen {
 public:
  explicit EwmhFullScreen(XWindowRef window) : x_(window) {}

  // Before the window is mapped: states what it wants in its properties, full screen on
  // `monitor` (an index of Monitors), where the window lies.
  void Ask(int monitor);
  // Once mapped: asks again for the fullscreen state, on that monitor.
  void AfterMapped();
  // Maps the window again, on top and full screen, after it was minimised or withdrawn.
  void MapAgain();

 private:
  XWindowRef x_;
  bool asked_ = false;
  int monitor_ = 0;
};

}  // namespace win16::host
