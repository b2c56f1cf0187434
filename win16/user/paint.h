// Update regions, the desktop's own painting, and the screen under CS_SAVEBITS windows.
#pragma once

#include "win16/gdi/region.h"
#include "win16/user/queue.h"
#include "win16/user/window.h"

namespace win16::user {

// Adds the part of `area` (screen coordinates) that lies in the window's client area to its
// update region.  Windows that are not shown collect nothing.
void InvalidateClient(Window& w, const gdi::Region& area, bool erase);
// The window and, through it, its descendants need painting within `area` (a window just
// shown, moved or raised).
void InvalidateSubtree(HWND hwnd, const gdi::Region& area);
// The window draws anew within `area` (screen coordinates), also where windows above hide it:
// the pixels that windows above it saved there no longer hold what lies below them.
void NoteRepainted(HWND target, const gdi::Region& area);
// The window's saved pixels within `area` (screen coordinates) no longer hold what lies below it.
void DropSavedBits(Window& w, const gdi::Region& area);
// A window no longer covers `area`: whatever shows there now is invalidated with erase.
void Uncover(const gdi::Region& area);
// The desktop paints itself at once whenever it has something to paint.
void PaintDesktop();
// The first shown window (top-level windows from the top, parents before children) with
// something to paint.
bool FindPaintMessage(const Filter& filter, MSG& msg);

// CS_SAVEBITS: keeps the screen under a window that is being shown; puts back, within `area`,
// what is still valid of it and returns that part.  While the window shows, drawing below it
// lands in its saved pixels (HiddenSavedPixels), so they keep what lies below it.
void SaveBitsUnder(Window& w);
gdi::Region RestoreBits(Window& w, const gdi::Region& area);

// Installs painting's part in showing, hiding, moving and destroying windows (Boot, after the
// window records start).
void StartPaint();

}  // namespace win16::user
