// The host drawing into an X window that another program owns, as XScreenSaver's hacks do: the
// window given by -window-id, the one $XSCREENSAVER_WINDOW names, or the root window.  The screen
// is the window's size (divided by --scale); the window's owner keeps its input, its cursor and
// its password, so the platform gets no input at all.  When the window changes size the program
// is asked to end and starts again on a screen of the new size; when the window goes, the run
// ends.  Xlib only: the window is someone else's, and a toolkit would select input on it.
#pragma once

#include "win16/host/display.h"

namespace win16::host {

// Absent when DISPLAY is not set; declined when the request names no window or the window's
// pixels are not TrueColor at 32 bits per pixel; failed when the X display cannot be opened or
// the window does not exist.
OpenedDisplay OpenEmbeddedDisplay(const DisplayRequest& request);

}  // namespace win16::host
