// The monitors of an X display: Xinerama's screens, or the root window without Xinerama; the one
// a saver's prompt belongs on; and whether the server is Xwayland's.
#pragma once

#include "win16/host/screen_area.h"

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace win16::host {

// Never empty.  In Xinerama's order, which the window manager's fullscreen-monitors hint counts.
std::vector<ScreenArea> Monitors(::Display* display);

// The monitors of the X display that DISPLAY names, and the one the saver's prompt belongs on:
// RandR's primary, else the one with the pointer, else the first.  Nothing when that display
// cannot be opened.
struct MonitorList {
  std::vector<ScreenArea> monitors;  // never empty
  int home = 0;
};
std::optional<MonitorList> ListMonitors();

// Whether the X display that DISPLAY names is Xwayland, whose idea of the pointer is stale until
// the pointer enters one of its windows (and whose compositor shows windows in true colour).
bool IsXwayland(::Display* display);
bool IsXwayland();

}  // namespace win16::host
