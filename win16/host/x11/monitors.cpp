/*
 * Lists the monitors of an X display, picks the home one among them and detects Xwayland. The list
 * comes from Xinerama, with the whole default screen as the fallback, and Home returns an index
 * into that same list. ListMonitors and the IsXwayland without arguments open a connection just
 * for the question.
 */
#include "win16/host/x11/monitors.h"

#include "win16/host/x11/connection.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <string_view>

namespace win16::host {
namespace {

bool Contains(const ScreenArea& m, int x, int y) {
  // The right and bottom edges are outside: a monitor 1920 wide at x 0 holds 1919 but not 1920, so
  // adjoining monitors never both claim a point.
  return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
}

bool Same(const ScreenArea& a, const XRRMonitorInfo& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Tries RandR's primary monitor, then the one under the pointer, then index 0.
int Home(::Display* display, const std::vector<ScreenArea>& monitors) {
  int events, errors, major = 0, minor = 0;
  // XRRGetMonitors needs RandR 1.5 on the server.
  if (XRRQueryExtension(display, &events, &errors) && XRRQueryVersion(display, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count)) {
      int home = -1;
      for (int i = 0; i < count && home < 0; ++i) {
        if (!info[i].primary) continue;
        for (size_t m = 0; m < monitors.size() && home < 0; ++m) {
          // RandR's order may differ from the list's, so the primary is found by its rectangle;
          // without an exact match the pointer decides.
          if (Same(monitors[m], info[i])) home = int(m);
        }
      }
      XRRFreeMonitors(info);
      if (home >= 0) return home;
    }
  }
  Window root, child;
  int x, y, windowX, windowY;
  unsigned mask;
  // False when the pointer is on another screen of the display, which leaves the first monitor.
  if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                    &mask)) {
    for (size_t m = 0; m < monitors.size(); ++m) {
      if (Contains(monitors[m], x, y)) return int(m);
    }
  }
  return 0;
}

}  // namespace

std::vector<ScreenArea> Monitors(::Display* display) {
  std::vector<ScreenArea> monitors;
  int count = 0;
  if (XineramaIsActive(display)) {
    if (XineramaScreenInfo* screens = XineramaQueryScreens(display, &count)) {
      for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& m = screens[i];
        monitors.push_back({m.x_org, m.y_org, m.width, m.height});
      }
      XFree(screens);
    }
  }
  // Reached without Xinerama and also when its query gives no screens; it keeps the list from
  // being empty, so index 0 is valid.
  if (monitors.empty()) {
    Screen* screen = DefaultScreenOfDisplay(display);
    monitors.push_back({0, 0, WidthOfScreen(screen), HeightOfScreen(screen)});
  }
  return monitors;
}

std::optional<MonitorList> ListMonitors() {
  XConnection x = OpenXConnection();
  if (!x) return std::nullopt;
  MonitorList list{Monitors(x.get())};
  list.home = Home(x.get(), list.monitors);
  return list;
}

bool IsXwayland(::Display* display) {
  // Xwayland says so by an extension of its name (since 23.1), and before that by the names of
  // its RandR outputs.
  int opcode, event, error;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  bool xwayland = false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return false;
  for (int i = 0; i < resources->noutput && !xwayland; ++i) {
    if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
      // One output whose name has the prefix is enough, and it ends the loop.
      xwayland = std::string_view(output->name, size_t(output->nameLen)).starts_with("XWAYLAND");
      XRRFreeOutputInfo(output);
    }
  }
  XRRFreeScreenResources(resources);
  return xwayland;
}

bool IsXwayland() {
  XConnection x = OpenXConnection();
  return x && IsXwayland(x.get());
}

}  // namespace win16::host
