#include "win16/host/x11/grab.h"

namespace win16::host {

bool GrabInput(const XWindowRef& x) {
  // Not confined: a pointer outside a smaller window would be pulled into it, a move the user
  // never made.
  const bool keyboard = XGrabKeyboard(x.display, x.window, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
  constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const bool pointer = XGrabPointer(x.display, x.window, False, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  return keyboard && pointer;
}

bool HasFocus(const XWindowRef& x) {
  Window focus;
  int revert;
  XGetInputFocus(x.display, &focus, &revert);
  return focus == x.window;
}

}  // namespace win16::host
