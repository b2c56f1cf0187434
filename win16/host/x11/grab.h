// The keyboard and the pointer held for one window whatever the focus, and whether it has it.
#pragma once

#include "win16/host/x11/connection.h"

namespace win16::host {

// Grabs the keyboard and the pointer for the window; true when both are held.  Fails while the
// window is not viewable or another client holds a grab; try again later.
bool GrabInput(const XWindowRef& x);
// Whether the window has the input focus.
bool HasFocus(const XWindowRef& x);

}  // namespace win16::host
