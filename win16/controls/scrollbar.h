// The boxes that the "SCROLLBAR" control draws its arrows in, which the combo box's drop-down
// button shares.
#pragma once

#include <win16/win16.h>

namespace win16::controls {

// DownOverBar is the drop-down button's: a down arrow over a bar as wide as the arrow.
enum class ArrowDirection { Left, Right, Up, Down, DownOverBar };

// A raised box with a black frame and a black (or, disabled, grey) triangle in it; pressed, the
// box is flat and the triangle moves one pixel down and right.
void DrawArrowBox(HDC hdc, RECT box, ArrowDirection direction, bool pressed, bool enabled);
// A raised box with a black frame, the face of a button.
void DrawRaisedBox(HDC hdc, RECT box);

}  // namespace win16::controls
