#include "win16/host/x11/ewmh.h"

#include "win16/host/x11/monitors.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <vector>

namespace win16::host {
namespace {

constexpr long kStateAdd = 1;        // _NET_WM_STATE's "add" action
constexpr long kSourceApplication = 1;  // EWMH source indication: a normal application
constexpr unsigned long kAllDesktops = 0xFFFFFFFF;  // _NET_WM_DESKTOP: on every desktop

Atom Intern(const XWindowRef& x, const char* name) { return XInternAtom(x.display, name, False); }

// Whether the window manager lists the hint in _NET_SUPPORTED.
bool Supports(const XWindowRef& x, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.display, x.Root(), Intern(x, "_NET_SUPPORTED"), 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) != Success ||
      !data) {
    return false;
  }
  const Atom wanted = Intern(x, name);
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  const bool found = format == 32 && std::find(atoms, atoms + count, wanted) != atoms + count;
  XFree(data);
  return found;
}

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

void EwmhFullScreen::Ask() {
  asked_ = true;
  if (Monitors(x_.display).size() > 1 && !Supports(x_, "_NET_WM_FULLSCREEN_MONITORS")) {
    // The window manager's fullscreen state would cover one monitor only: the window goes
    // round it, as screen savers' and lockers' windows do, and keeps itself on top.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(x_.display, x_.window, CWOverrideRedirect, &attributes);
    unmanaged_ = true;
    XFlush(x_.display);
    return;
  }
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
  if (unmanaged_) {
    KeepOnTop();
    return;
  }
  // A window manager that took no notice of the property before the map hears it now.
  SendToRoot(x_, "_NET_WM_STATE", {kStateAdd, long(Intern(x_, "_NET_WM_STATE_FULLSCREEN")),
                                   long(Intern(x_, "_NET_WM_STATE_ABOVE")), kSourceApplication, 0});
  SendToRoot(x_, "_NET_WM_STATE",
             {kStateAdd, long(Intern(x_, "_NET_WM_STATE_STICKY")), 0, kSourceApplication, 0});
  SendToRoot(x_, "_NET_WM_DESKTOP", {long(kAllDesktops), kSourceApplication, 0, 0, 0});
  // The fullscreen state covers one monitor unless told which monitors its edges lie on.
  const std::vector<ScreenArea> monitors = Monitors(x_.display);
  if (monitors.size() > 1) {
    long top = 0, bottom = 0, left = 0, right = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
      const ScreenArea& m = monitors[i];
      if (m.y < monitors[top].y) top = long(i);
      if (m.y + m.height > monitors[bottom].y + monitors[bottom].height) bottom = long(i);
      if (m.x < monitors[left].x) left = long(i);
      if (m.x + m.width > monitors[right].x + monitors[right].width) right = long(i);
    }
    SendToRoot(x_, "_NET_WM_FULLSCREEN_MONITORS", {top, bottom, left, right, kSourceApplication});
  }
  XFlush(x_.display);
}

void EwmhFullScreen::MapAgain() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_.display, x_.window, &attributes)) return;
  if (attributes.map_state == IsUnmapped) {
    // A withdrawn window has lost its state; a minimised one keeps it, and mapping it restores it.
    if (asked_ && !unmanaged_) Ask();
    XMapRaised(x_.display, x_.window);
  } else {
    XRaiseWindow(x_.display, x_.window);
  }
  XFlush(x_.display);
}

void EwmhFullScreen::KeepOnTop() {
  if (!unmanaged_) return;  // the window manager keeps a fullscreen window above
  XRaiseWindow(x_.display, x_.window);
  XFlush(x_.display);
}

}  // namespace win16::host
