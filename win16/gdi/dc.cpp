// Device contexts: the whole screen, or a window whose place and visible part USER reports.

#include "win16/gdi/dc.h"

#include "win16/gdi/screen.h"
#include "win16/gdi/state.h"

#include <cmath>
#include <utility>

namespace win16::gdi {

// Must be set before a window's DC is opened: without a provider OpenDc fails for every window,
// and only the screen DC can be made.
void SetGeometryProvider(GeometryProvider provider) { TheGdi().provider = provider; }

HDC OpenDc(HWND hwnd, bool client) {
  Gdi& gdi = TheGdi();
  if (hwnd != NULL_HANDLE) {
    // Asked only to learn whether the window exists. The geometry is dropped, and the DC keeps
    // just the handle and the client flag, so a window that moves later leaves no stale position
    // in it.
    DcGeometry geometry;
    if (!gdi.provider || !gdi.provider(hwnd, client, geometry)) return NULL_HANDLE;
  }
  const auto& stock = TheObjects().stock;
  DeviceContext dc;
  dc.hwnd = hwnd;
  dc.client = client;
  dc.brush = stock[WHITE_BRUSH];
  dc.pen = stock[BLACK_PEN];
  dc.font = stock[SYSTEM_FONT];
  dc.palette = stock[DEFAULT_PALETTE];
  return AddObject(std::move(dc));
}

// Replaces any earlier extra region rather than intersecting with it. The separate flag lets an
// empty region differ from having none.
void SetExtraClip(HDC hdc, const Region& region) {
  if (DeviceContext* dc = Find<DeviceContext>(hdc)) {
    dc->hasExtraClip = true;
    dc->extraClip = region;
  }
}

HWND DcWindow(HDC hdc) {
  const DeviceContext* dc = Find<DeviceContext>(hdc);
  // NULL_HANDLE stands both for a screen DC and for a handle that is no DC.
  return dc ? dc->hwnd : NULL_HANDLE;
}

void SetDisplayDepth(INT bitsPerPixel, INT planes) {
  TheGdi().bitsPerPixel = bitsPerPixel;
  TheGdi().planes = planes;
}

}  // namespace win16::gdi

using namespace win16::gdi;

HDC WINAPI GetDC(HWND hWnd) { return OpenDc(hWnd, true); }

INT WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  // The window must be the one that the DC was opened for, so a screen DC is released with
  // NULL_HANDLE.
  if (!dc || dc->hwnd != hWnd) return 0;
  RemoveObject(hDC);
  return 1;
}

INT WINAPI GetDeviceCaps(HDC hDC, INT nIndex) {
  if (!Find<DeviceContext>(hDC)) return 0;
  const Gdi& gdi = TheGdi();
  const Screen& screen = TheScreen();
  const bool palette = gdi.bitsPerPixel == 8 && gdi.planes == 1;
  const int depth = gdi.bitsPerPixel * gdi.planes;
  // Assumes 96 pixels per inch, as LOGPIXELSX reports: 640 pixels are 640 * 25.4 / 96 = 169.3, so
  // 169 mm.
  auto millimetres = [](int pixels) { return INT(std::lround(pixels * 25.4 / 96.0)); };
  switch (nIndex) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return millimetres(screen.width);
    case VERTSIZE: return millimetres(screen.height);
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return gdi.bitsPerPixel;
    case PLANES: return gdi.planes;
    // With a palette only the static colours count. Otherwise 1 bit in 4 planes gives 1 << 4 = 16
    // colours, and depths from 15 up report -1.
    case NUMCOLORS: return palette ? 20 : depth < 15 ? INT(1 << depth) : INT(-1);
    case RASTERCAPS: return RC_BITBLT | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 0;
    default: return 0;
  }
}
