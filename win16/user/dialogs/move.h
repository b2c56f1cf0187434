// Moving a window by its caption or from its system menu: the loop DefWindowProc runs for SC_MOVE.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// Tracks an outline of the window until the move is taken (button released, Enter) or dropped
// (Escape), then moves the window there.  `byMouse`: the caption was pressed at `pressed`
// (screen coordinates) and the outline follows the mouse until the button comes up; else the
// cursor goes to the caption's middle and the arrow keys or the mouse move the outline.
void TrackMove(HWND hwnd, bool byMouse, POINT pressed);

}  // namespace win16::user
