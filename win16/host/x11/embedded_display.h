// The host drawing into an X window that another program owns, as XScreenSaver's hacks do: the
// window given by -window-id, the one $XSCREENSAVER_WINDOW names, or the root window.  The screen
// is the window's size (divided by --scale); the window's owner keeps its input, its cursor and
// its password, so the platform gets no input at all.  When the window changes size the program
// is asked to end and starts again on a screen of the new size; when the window goes, the run
// ends.  Xlib only: the window is someone else's, and a toolkit would select input on it.
#pragma once

#include "win16/host/display.h"

namespace win16::host {

// nullptr, with the reason in `problem`, when the request names no window, the X display cannot
// be opened, the window does not exist or its pixels are not TrueColor at 32 bits per pixel.
std::unique_ptr<DisplayDevice> OpenEmbeddedDisplay(const DisplayRequest& request, std::string& problem);

}  // namespace win16::host
