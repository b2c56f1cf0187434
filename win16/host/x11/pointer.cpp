/*
 * Reads and moves the pointer in coordinates of the default screen's root window.
 */
#include "win16/host/x11/pointer.h"

namespace win16::host {

std::optional<RootPoint> PointerOnRoot(::Display* display) {
  Window root, child;
  int rootX, rootY, windowX, windowY;
  unsigned mask;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                     &windowY, &mask)) {
    return std::nullopt;
  }
  return RootPoint{rootX, rootY};
}

void WarpPointerOnRoot(::Display* display, RootPoint to) {
  // With None as the source window the move is unconditional, and the target is absolute on the
  // root.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, to.x, to.y);
  XFlush(display);
}

}  // namespace win16::host
