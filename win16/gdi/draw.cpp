// The drawing calls: logical coordinates of the DC map to the screen by the DC's origin, and
// every call paints each of the DC's surfaces (the screen, saved pixels of windows above) only
// within its clip region.

#include "win16/gdi/colors.h"
#include "win16/gdi/palette.h"
#include "win16/gdi/raster.h"
#include "win16/gdi/screen.h"
#include "win16/gdi/state.h"
#include "win16/gdi/target.h"

#include <utility>
#include <vector>

using namespace win16::gdi;

namespace {

constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

Vertex ToScreen(const Target& t, int x, int y) { return Vertex{x + t.originX, y + t.originY}; }

// The brush's ink, or false for a hollow (or missing) brush, which paints nothing.
bool BrushInk(const Target& t, HBRUSH handle, Ink& ink) {
  const Brush* brush = Find<Brush>(handle);
  if (!brush || brush->hollow) return false;
  if (brush->patterned) {
    ink = Ink{ResolveColor(*t.dc, t.dc->textColor), false, true, ResolveColor(*t.dc, t.dc->bkColor),
              brush->pattern};
  } else {
    ink = Ink{ResolveColor(*t.dc, brush->color), false};
  }
  return true;
}

// The selected pen, or nullptr when it draws nothing.
const Pen* VisiblePen(const Target& t) {
  const Pen* pen = Find<Pen>(t.dc->pen);
  return pen && pen->style != PS_NULL ? pen : nullptr;
}

COLORREF EntryColor(uint8_t index) { return ToColorRef(TheScreen().palette[index]); }

}  // namespace

BOOL WINAPI Polygon(HDC hDC, const POINT* lpPoints, INT nCount) {
  Target t;
  if (!lpPoints || nCount < 2 || !GetTarget(hDC, t)) return FALSE;
  static std::vector<Vertex> vertices;
  vertices.resize(size_t(nCount));
  for (INT i = 0; i < nCount; ++i) vertices[i] = ToScreen(t, lpPoints[i].x, lpPoints[i].y);
  Ink ink;
  const bool filled = BrushInk(t, t.dc->brush, ink);
  const Pen* pen = VisiblePen(t);
  const uint8_t index = pen ? ResolveColor(*t.dc, pen->color) : 0;
  for (const Layer& layer : t.layers) {
    if (filled) {
      PaintPolygon(layer.surface, *layer.clip, vertices.data(), nCount, t.dc->fillMode, ink);
    }
    for (INT i = 0; pen && i < nCount; ++i) {
      PaintLine(layer.surface, *layer.clip, vertices[i], vertices[(i + 1) % nCount], pen->style,
                index);
    }
  }
  return TRUE;
}

INT WINAPI SetPolyFillMode(HDC hDC, INT fnMode) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  if (!dc || (fnMode != ALTERNATE && fnMode != WINDING)) return 0;
  return std::exchange(dc->fillMode, fnMode);
}

INT WINAPI GetPolyFillMode(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? dc->fillMode : 0;
}

// A negative width or height reaches to the left of x or above y.
BOOL WINAPI PatBlt(HDC hDC, INT x, INT y, INT width, INT height, DWORD dwRop) {
  Target t;
  if (!GetTarget(hDC, t)) return FALSE;
  Ink ink;
  switch (dwRop) {
    case BLACKNESS: ink = Ink{0, false}; break;
    case WHITENESS: ink = Ink{255, false}; break;
    case DSTINVERT: ink = Ink{0xFF, true}; break;
    case PATCOPY:
    case PATINVERT:
      if (!BrushInk(t, t.dc->brush, ink)) return TRUE;
      ink.invert = dwRop == PATINVERT;
      break;
    default: return FALSE;
  }
  int left = x, top = y, right = int(x) + width, bottom = int(y) + height;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const Vertex a = ToScreen(t, left, top), b = ToScreen(t, right, bottom);
  for (const Layer& layer : t.layers) {
    PaintRect(layer.surface, *layer.clip, a.x, a.y, b.x, b.y, ink);
  }
  return TRUE;
}

INT WINAPI FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr) {
  Target t;
  if (!lprc || !GetTarget(hDC, t) || !Find<Brush>(hbr)) return 0;
  Ink ink;
  if (BrushInk(t, hbr, ink)) {
    const Vertex a = ToScreen(t, lprc->left, lprc->top);
    const Vertex b = ToScreen(t, lprc->right, lprc->bottom);
    for (const Layer& layer : t.layers) {
      PaintRect(layer.surface, *layer.clip, a.x, a.y, b.x, b.y, ink);
    }
  }
  return 1;
}

// The pen draws the outermost ring of [left, right) x [top, bottom), the brush the inside.
// Without a pen the filled part is one pixel narrower and lower, as the platform does it.
BOOL WINAPI Rectangle(HDC hDC, INT left, INT top, INT right, INT bottom) {
  Target t;
  if (!GetTarget(hDC, t)) return FALSE;
  Vertex a = ToScreen(t, left, top), b = ToScreen(t, right, bottom);
  if (b.x < a.x) std::swap(a.x, b.x);
  if (b.y < a.y) std::swap(a.y, b.y);
  const Pen* pen = VisiblePen(t);
  Ink ink;
  const bool filled = BrushInk(t, t.dc->brush, ink);
  const bool outlined = pen && a.x < b.x && a.y < b.y;
  const uint8_t index = pen ? ResolveColor(*t.dc, pen->color) : 0;
  const Vertex corners[4] = {a, {b.x - 1, a.y}, {b.x - 1, b.y - 1}, {a.x, b.y - 1}};
  for (const Layer& layer : t.layers) {
    const Surface& surface = layer.surface;
    const Region& clip = *layer.clip;
    if (filled) {
      const int inset = pen ? 1 : 0;
      PaintRect(surface, clip, a.x + inset, a.y + inset, b.x - 1, b.y - 1, ink);
    }
    if (!outlined) continue;
    for (int i = 0; i < 4; ++i) {
      PaintLine(surface, clip, corners[i], corners[(i + 1) % 4], pen->style, index);
    }
    if (a.x + 1 == b.x && a.y + 1 == b.y) {  // a single pixel: every side has length 0
      PaintRect(surface, clip, a.x, a.y, b.x, b.y, Ink{index, false});
    }
  }
  return TRUE;
}

DWORD WINAPI MoveTo(HDC hDC, INT x, INT y) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  if (!dc) return 0;
  const POINT previous = std::exchange(dc->position, POINT{x, y});
  return DWORD(MAKELONG(previous.x, previous.y));
}

BOOL WINAPI LineTo(HDC hDC, INT x, INT y) {
  Target t;
  if (!GetTarget(hDC, t)) return FALSE;
  if (const Pen* pen = VisiblePen(t)) {
    const Vertex from = ToScreen(t, t.dc->position.x, t.dc->position.y), to = ToScreen(t, x, y);
    const uint8_t index = ResolveColor(*t.dc, pen->color);
    for (const Layer& layer : t.layers) {
      PaintLine(layer.surface, *layer.clip, from, to, pen->style, index);
    }
  }
  t.dc->position = POINT{x, y};
  return TRUE;
}

// The colour set, or none when the pixel lies outside what the DC may touch.
COLORREF WINAPI SetPixel(HDC hDC, INT x, INT y, COLORREF crColor) {
  Target t;
  if (!GetTarget(hDC, t)) return kInvalidColor;
  const Vertex p = ToScreen(t, x, y);
  const uint8_t index = ResolveColor(*t.dc, crColor);
  bool set = false;
  for (const Layer& layer : t.layers) {
    if (!layer.clip->Contains(p.x, p.y)) continue;
    PaintRect(layer.surface, *layer.clip, p.x, p.y, p.x + 1, p.y + 1, Ink{index, false});
    set = true;
  }
  return set ? EntryColor(index) : kInvalidColor;
}

// The screen's pixel: saved pixels are not read.
COLORREF WINAPI GetPixel(HDC hDC, INT x, INT y) {
  Target t;
  if (!GetTarget(hDC, t)) return kInvalidColor;
  const Vertex p = ToScreen(t, x, y);
  if (!t.clip->Contains(p.x, p.y)) return kInvalidColor;
  const Screen& screen = TheScreen();
  return EntryColor(screen.pixels[size_t(p.y) * size_t(screen.width) + size_t(p.x)]);
}

COLORREF WINAPI GetNearestColor(HDC hDC, COLORREF crColor) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? EntryColor(ResolveColor(*dc, crColor)) : kInvalidColor;
}
