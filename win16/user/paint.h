// Update regions, the desktop's own painting, and the screen under CS_SAVEBITS windows: the
// window core reaches them through the Painting (window.h) that StartPaint installs.  While a
// CS_SAVEBITS window shows, drawing below it lands in its saved pixels (HiddenSavedPixels).
#pragma once

#include "win16/gdi/region.h"
#include "win16/user/queue.h"
#include "win16/user/window.h"

namespace win16::user {

// The window draws anew within `area` (screen coordinates), also where windows above hide it:
// the pixels that windows above it saved there no longer hold what lies below them.
void NoteRepainted(HWND target, const gdi::Region& area);
// The first shown window (top-level windows from the top, parents before children) with
// something to paint.
bool FindPaintMessage(const Filter& filter, MSG& msg);

// Installs painting's part in showing, hiding, moving and destroying windows (Boot, after the
// window records start).
void StartPaint();

}  // namespace win16::user
