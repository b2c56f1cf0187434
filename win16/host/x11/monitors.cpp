#include "win16/host/x11/monitors.h"

#include "win16/host/x11/connection.h"

#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <climits>

namespace win16::host {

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
  if (monitors.empty()) {
    Screen* screen = DefaultScreenOfDisplay(display);
    monitors.push_back({0, 0, WidthOfScreen(screen), HeightOfScreen(screen)});
  }
  return monitors;
}

ScreenArea UnionOf(const std::vector<ScreenArea>& monitors) {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const ScreenArea& m : monitors) {
    left = std::min(left, m.x), top = std::min(top, m.y);
    right = std::max(right, m.x + m.width), bottom = std::max(bottom, m.y + m.height);
  }
  return ScreenArea{left, top, right - left, bottom - top};
}

std::optional<ScreenArea> MonitorUnion() {
  XConnection x = OpenXConnection();
  if (!x) return std::nullopt;
  return UnionOf(Monitors(x.get()));
}

}  // namespace win16::host
