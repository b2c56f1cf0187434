// The wait for events on an X connection, with nothing sent to the server but what is pending.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace win16::host {

// Sends what is pending, then waits until events come from the server or `ms` pass; returns at
// once when Xlib has read events already, which would never make the connection readable again.
// A signal cuts it short.
void WaitForXEvents(::Display* display, uint32_t ms);

}  // namespace win16::host
