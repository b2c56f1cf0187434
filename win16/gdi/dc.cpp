// Device contexts: the whole screen, or a window whose place and visible part USER reports.

#include "win16/gdi/dc.h"

#include "win16/gdi/caps.h"
#include "win16/gdi/screen.h"
#include "win16/gdi/state.h"
#include "win16/gdi/target.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win16::gdi {

void SetGeometryProvider(GeometryProvider provider) { TheGdi().provider = provider; }

HDC OpenDc(HWND hwnd, bool client) {
  Gdi& gdi = TheGdi();
  if (hwnd != NULL_HANDLE) {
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

void SetExtraClip(HDC hdc, const Region& region) {
  if (DeviceContext* dc = Find<DeviceContext>(hdc)) {
    dc->hasExtraClip = true;
    dc->extraClip = region;
  }
}

HWND DcWindow(HDC hdc) {
  const DeviceContext* dc = Find<DeviceContext>(hdc);
  return dc ? dc->hwnd : NULL_HANDLE;
}

void SetDisplayDepth(INT bitsPerPixel, INT planes) {
  TheGdi().bitsPerPixel = bitsPerPixel;
  TheGdi().planes = planes;
}

namespace {

INT ToInt16(int v) { return INT(std::clamp(v, -32768, 32767)); }

}  // namespace

bool GetTarget(HDC hdc, Target& out, const RECT* clipRect) {
  // Kept between calls so that their rectangles keep their room.
  static DcGeometry geometry;
  static std::vector<Layer> layers;
  DeviceContext* dc = Find<DeviceContext>(hdc);
  if (!dc) return false;
  Screen& screen = TheScreen();
  const RECT whole{0, 0, screen.width, screen.height};
  geometry.saved.clear();
  if (dc->hwnd == NULL_HANDLE) {
    geometry.origin = POINT{0, 0};
    geometry.visible.rects.assign(1, whole);
  } else {
    const GeometryProvider provider = TheGdi().provider;
    geometry.visible.rects.clear();
    if (!provider || !provider(dc->hwnd, dc->client, geometry)) return false;
    geometry.visible.Intersect(whole);
  }
  const int x = geometry.origin.x, y = geometry.origin.y;
  auto narrow = [&](Region& clip) {
    if (dc->hasExtraClip) clip.Intersect(dc->extraClip);
    if (clipRect) {
      clip.Intersect(RECT{ToInt16(clipRect->left + x), ToInt16(clipRect->top + y),
                          ToInt16(clipRect->right + x), ToInt16(clipRect->bottom + y)});
    }
  };
  narrow(geometry.visible);
  layers.clear();
  layers.push_back(Layer{Surface::Of(screen), &geometry.visible});
  for (SavedPixels& s : geometry.saved) {
    s.clip.Intersect(s.rect);
    narrow(s.clip);
    if (!s.clip.Empty()) layers.push_back(Layer{Surface{s.pixels, s.rect, false}, &s.clip});
  }
  out.dc = dc;
  out.originX = x;
  out.originY = y;
  out.clip = &geometry.visible;
  out.layers = layers;
  return true;
}

}  // namespace win16::gdi

using namespace win16::gdi;

HDC WINAPI GetDC(HWND hWnd) { return OpenDc(hWnd, true); }

INT WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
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
  auto millimetres = [](int pixels) { return INT(std::lround(pixels * 25.4 / 96.0)); };
  switch (nIndex) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return millimetres(screen.width);
    case VERTSIZE: return millimetres(screen.height);
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return gdi.bitsPerPixel;
    case PLANES: return gdi.planes;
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
