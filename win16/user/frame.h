// The non-client frame that a window's styles give it.
#pragma once

#include <win16/win16.h>

namespace win16::user {

struct Frame {
  INT border = 0;   // on every side
  INT caption = 0;  // below the top border
};
Frame FrameOf(DWORD style, DWORD exStyle);
RECT ClientFromWindow(DWORD style, DWORD exStyle, RECT window);

}  // namespace win16::user
