#include "win16/host/x11/ewmh.h"

#include "win16/host/x11/monitors.h"

#include <X11/Xatom.h>

#include <array>

namespace win16::host {
namespace {

constexpr long kStateAdd = 1;                       // _NET_WM_STATE's "add" action
constexpr long kSourceApplication = 1;              // EWMH source indication: a normal application
constexpr unsigned long kAllDesktops = 0xFFFFFFFF;  // _NET_WM_DESKTOP: on every desktop

Atom Intern(const XWindowRef& x, const char* name) { return XInternAtom(x.display, name, False); }

void SendToRoot(const XWindowRef& x, const char* type, const std::array<long, 5>& data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = x.window;
  event.xclient.message_type = Intern(x, type);
  event.xclient.format = 32;
  for (size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(x.display, x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void EwmhFullScreen::Ask(int monitor) {
  asked_ = true;
  monitor_ = monitor;
  // An unmapped window states what it wants in the properties themselves: full screen, above,
  // and on every desktop, so that a switch of desktops leaves it where it is.
  const Atom states[] = {Intern(x_, "_NET_WM_STATE_FULLSCREEN"), Intern(x_, "_NET_WM_STATE_ABOVE"),
                         Intern(x_, "_NET_WM_STATE_STICKY")};
  XChangeProperty(x_.display, x_.window, Intern(x_, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), 3);
  const unsigned long desktop = kAllDesktops;
  XChangeProperty(x_.display, x_.window, Intern(x_, "_NET_WM_DESKTOP"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop), 1);
  XFlush(x_.display);
}

void EwmhFullScreen::AfterMapped() {
  if (!asked_) return;
  // A window manager that took no notice of the property before the map hears it now.
  SendToRoot(x_, "_NET_WM_STATE",
             {kStateAdd, long(Intern(x_, "_NET_WM_STATE_FULLSCREEN")),
              long(Intern(x_, "_NET_WM_STATE_ABOVE")), kSourceApplication, 0});
  SendToRoot(x_, "_NET_WM_STATE",
             {kStateAdd, long(Intern(x_, "_NET_WM_STATE_STICKY")), 0, kSourceApplication, 0});
  SendToRoot(x_, "_NET_WM_DESKTOP", {long(kAllDesktops), kSourceApplication, 0, 0, 0});
  // The fullscreen state covers the monitor the window lies on; a window manager that knows the
  // hint is told which, all four edges on it.
  if (Monitors(x_.display).size() > 1) {
    const long m = monitor_;
    SendToRoot(x_, "_NET_WM_FULLSCREEN_MONITORS", {m, m, m, m, kSourceApplication});
  }
  XFlush(x_.display);
}

void EwmhFullScreen::MapAgain() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_.display, x_.window, &attributes)) return;
  if (attributes.map_state == IsUnmapped) {
    // A withdrawn window has lost its state; a minimised one keeps it, and mapping it restores it.
    if (asked_) Ask(monitor_);
    XMapRaised(x_.display, x_.window);
  } else {
    XRaiseWindow(x_.display, x_.window);
  }
  XFlush(x_.display);
}

}  // namespace win16::host
