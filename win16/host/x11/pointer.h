// The real pointer in root coordinates: where it is, and a move of it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace win16::host {

struct RootPoint {
  int x, y;
};

// Nothing when the pointer is on another screen of the display.
std::optional<RootPoint> PointerOnRoot(::Display* display);
void WarpPointerOnRoot(::Display* display, RootPoint to);

}  // namespace win16::host
