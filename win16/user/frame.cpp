// The frame that a window's styles give it, from the system metrics.

#include "win16/user/frame.h"

#include <algorithm>

namespace win16::user {

// A frame: a thick frame, else a dialog frame, else a one-pixel border; a caption lies below
// the top edge, its bottom line the client area's top neighbour.
Frame FrameOf(DWORD style, DWORD exStyle) {
  Frame f;
  if (style & WS_THICKFRAME) {
    f.border = INT(GetSystemMetrics(SM_CXFRAME));
  } else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) {
    f.border = INT(GetSystemMetrics(SM_CXDLGFRAME));
  } else if (style & WS_BORDER) {
    f.border = INT(GetSystemMetrics(SM_CXBORDER));
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = INT(GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER));
  }
  return f;
}

RECT ClientFromWindow(DWORD style, DWORD exStyle, RECT r) {
  const Frame f = FrameOf(style, exStyle);
  r.left = INT(r.left + f.border);
  r.right = INT(std::max<int>(r.left, r.right - f.border));
  r.top = INT(r.top + f.border + f.caption);
  r.bottom = INT(std::max<int>(r.top, r.bottom - f.border));
  return r;
}

}  // namespace win16::user
