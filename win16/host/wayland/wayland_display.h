// The saver as a Wayland client of its own.  Where the compositor offers the layer shell (sway and
// the other wlroots compositors, KDE's), the saver is a layer surface in the overlay layer of one
// output: above the bars and the notifications, out of the window tree's reach, the size of the
// output, with the keyboard held exclusively and the compositor's shortcuts inhibited.  Where it
// does not (weston, GNOME), a full-screen toplevel on that output, which the compositor may
// still put other windows over and give the keyboard away from.
//
// Each output is a whole screen of the platform: a run covers one, the monitor the request names
// (the outputs in the order the compositor announced them), else the first; OtherMonitors names the
// rest.  A follower takes no keyboard and hands no input to the platform.  Pointer motion counts
// from the first pointer event on the saver's own surface, since Wayland tells a client nothing
// of where the pointer was before.  The pixels go through shared memory, two buffers in turn, each
// brought up to date only where it lags.  No idle inhibitor: the compositor's idle timers and
// power management go on while the saver shows.
//
// Only a full-screen saver: any other run (a window, setup) declines, for SDL's rows to serve.
#pragma once

#include "win16/host/display.h"

#include <memory>
#include <optional>
#include <string>

namespace win16::host {

OpenedDisplay OpenWaylandDisplay(const DisplayRequest& request);

// The Wayland display's name (WAYLAND_DISPLAY); nothing when none is set.
std::optional<std::string> WaylandDisplayName();

}  // namespace win16::host
