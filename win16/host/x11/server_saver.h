// The X server's own screen saver.
#pragma once

#include <X11/Xlib.h>

namespace win16::host {

// Turns the server's screen saver off, if it is on, and starts its timers and the display's power
// management times again, as input does.
void ResetServerSaver(::Display* display);

}  // namespace win16::host
