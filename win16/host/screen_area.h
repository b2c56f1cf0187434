// A rectangle of the desktop, in the display's own pixels: a monitor, or where a window lies.
#pragma once

namespace win16::host {

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace win16::host
