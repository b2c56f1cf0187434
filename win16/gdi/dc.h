// Device contexts of windows.  USER tells GDI where a window lies, what of it is visible and
// which saved pixels stand for parts of it that windows above hide; GDI asks at every drawing
// call, so a DC always draws within the window's visible part and those saved pixels.
#pragma once

#include "win16/gdi/region.h"

#include <win16/win16.h>

#include <cstdint>
#include <vector>

namespace win16::gdi {

// The pixels that a window above keeps of what lies below it (CS_SAVEBITS), and where the DC's
// drawing lands in them rather than on the screen.
struct SavedPixels {
  uint8_t* pixels = nullptr;  // rect's pixels, row by row
  RECT rect{};                // the screen rectangle they hold
  Region clip;                // screen coordinates, within rect
};

struct DcGeometry {
  POINT origin;                    // screen position of the DC's (0, 0)
  Region visible;                  // what of the screen the DC may touch
  std::vector<SavedPixels> saved;  // apart from each other and from `visible`
};

// `client` selects the client area (GetDC, BeginPaint) rather than the whole window.  Returns
// false when the window does not exist.
using GeometryProvider = bool (*)(HWND hwnd, bool client, DcGeometry& out);
void SetGeometryProvider(GeometryProvider provider);

// GetDC(NULL_HANDLE) is the whole screen; GetDC(hwnd) asks the provider.  These let USER make
// the DCs of GetWindowDC and BeginPaint.
HDC OpenDc(HWND hwnd, bool client);
// Clips a DC further, to `region` in screen coordinates (BeginPaint's update region).
void SetExtraClip(HDC hdc, const Region& region);
HWND DcWindow(HDC hdc);

// The colour depth that GetDeviceCaps reports.  The surface stays 8 bits deep; a host or a test
// sets another depth to see how the program behaves on a display without a palette.  RASTERCAPS
// has RC_PALETTE only for 8 bits in 1 plane.  Boot sets the configured depth.
void SetDisplayDepth(INT bitsPerPixel, INT planes);

}  // namespace win16::gdi
