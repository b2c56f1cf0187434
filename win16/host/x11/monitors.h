// The monitors of an X display: Xinerama's screens, or the root window without Xinerama.
#pragma once

#include "win16/host/screen_area.h"

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace win16::host {

// Never empty.
std::vector<ScreenArea> Monitors(::Display* display);
// The smallest rectangle around every one of `monitors` (not empty).
ScreenArea UnionOf(const std::vector<ScreenArea>& monitors);
// The union of the monitors of the X display that DISPLAY names; nothing when it cannot be opened.
std::optional<ScreenArea> MonitorUnion();

}  // namespace win16::host
