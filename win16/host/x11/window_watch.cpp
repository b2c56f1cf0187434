/*
 * Learns of a window's end by two routes, a refused request and a DestroyNotify, both of which set
 * one flag that is never cleared.
 */
#include "win16/host/x11/window_watch.h"

namespace win16::host {

XWindowWatch::XWindowWatch(XWindowRef window)
    : x_(window), errors_(window.display, [this](const XErrorEvent& error) {
        if (!XErrorWatch::WindowGone(error, x_.window)) return false;
        destroyed_ = true;
        return true;
      }) {}

// The body runs before errors_ is destroyed, so errors for requests still buffered find the watch
// registered.
XWindowWatch::~XWindowWatch() { XSync(x_.display, False); }

void XWindowWatch::See(const XEvent& event) {
  if (event.type == DestroyNotify && event.xdestroywindow.window == x_.window) destroyed_ = true;
}

void XWindowWatch::PutBackUnmapping() {
  XEvent event{};
  event.xunmap.type = UnmapNotify;
  event.xunmap.display = x_.display;
  event.xunmap.event = x_.window;
  event.xunmap.window = x_.window;
  XPutBackEvent(x_.display, &event);
}

}  // namespace win16::host
