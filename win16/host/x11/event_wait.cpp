/*
 * Flushes pending requests, then sleeps on the connection unless Xlib already holds queued events.
 */
#include "win16/host/x11/event_wait.h"

#include "win16/host/kit/real_time_wait.h"

namespace win16::host {

void WaitForXEvents(::Display* display, uint32_t ms) {
  XFlush(display);
  if (XEventsQueued(display, QueuedAlready) > 0) return;
  WaitReadable(ConnectionNumber(display), ms);
}

}  // namespace win16::host
