// Where windows lie and what of them shows on the screen, and their z-order.
#pragma once

#include "win16/gdi/dc.h"
#include "win16/gdi/region.h"
#include "win16/user/window.h"

#include <win16/win16.h>

#include <optional>
#include <vector>

namespace win16::user {

// Geometry -------------------------------------------------------------------------------------

POINT ClientOrigin(const Window& w);  // screen position of the client area's (0, 0)
// The window's rectangle, frame and all, and its client area's, in screen coordinates.
RECT WindowScreenRect(const Window& w);
RECT ClientScreenRect(const Window& w);
// WS_VISIBLE on the window and all its ancestors.
bool Shows(const Window& w);
// What of the window (or its client area) is on the screen: within its ancestors' client areas,
// minus the windows above it and, with WS_CLIPCHILDREN, minus its children.
const gdi::Region& VisibleRegion(Window& w, bool client);
// Where the window's drawing lands in saved pixels: of the part that top-level windows above
// its own hide, each pixel belongs to the lowest of them that covers it, and lands in that
// window's saved pixels where they hold it (else nowhere).
const std::vector<gdi::SavedPixels>& HiddenSavedPixels(Window& w, bool client);
// What of the screen the window and its descendants cover.
gdi::Region CoveredRegion(HWND hwnd);
// Every change of position, size, visibility, style or z-order calls this, and every change of
// saved pixels.
void GeometryChanged();

// The window under a screen point as input finds it: the top-most visible window, then its
// visible children down to the deepest one; a disabled child hands the point to its parent, a
// disabled top-level window gives NULL_HANDLE (it swallows input).  Windows in `skip` are looked
// through.
HWND WindowAtPoint(POINT pt, const std::vector<HWND>& skip = {});

// Z-order --------------------------------------------------------------------------------------

// Moves a window to the top of its band among its siblings (the topmost band for WS_EX_TOPMOST
// windows), or places it just below `after`.
void PlaceInZOrder(HWND hwnd, std::optional<HWND> after);
void PlaceAtBottom(HWND hwnd);
// Brings a window to the top of its band and invalidates what of it comes into view.
void RaiseWindow(HWND hwnd);

}  // namespace win16::user
