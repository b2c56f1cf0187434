// Where a drawing call paints: the DC's screen or window, as USER reports it at every call.

#include "win16/gdi/target.h"

#include "win16/gdi/screen.h"

#include <algorithm>
#include <vector>

namespace win16::gdi {

namespace {

// RECT holds 16-bit fields, so a sum such as 32760 + 100 stops at 32767 instead of wrapping to a
// negative coordinate.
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
  // Cleared before the branch because a screen DC fills in no saved pixels; those of an earlier
  // window would otherwise be painted too.
  geometry.saved.clear();
  if (dc->hwnd == NULL_HANDLE) {
    geometry.origin = POINT{0, 0};
    geometry.visible.rects.assign(1, whole);
  } else {
    const GeometryProvider provider = TheGdi().provider;
    geometry.visible.rects.clear();
    if (!provider || !provider(dc->hwnd, dc->client, geometry)) return false;
    // Surface::At checks no bounds, so the clip has to be cut to the screen before anything paints
    // through it.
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
  // Each layer keeps a pointer to the clip inside geometry.saved, so that vector must not grow or
  // move once this loop has begun.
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
