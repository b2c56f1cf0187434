// GDI objects: stock objects, brushes, pens, bitmaps for patterns, and the rules for selecting
// and deleting them.

#include "win16/gdi/objects.h"

#include "win16/gdi/font.h"
#include "win16/gdi/object_store.h"
#include "win16/gdi/palette.h"

#include <cstring>
#include <utility>

namespace win16::gdi {

namespace {

bool SelectedInSomeDc(HANDLE handle) {
  for (const auto& [h, object] : TheObjects().objects) {
    const auto* dc = std::get_if<DeviceContext>(&object);
    if (dc &&
        (dc->brush == handle || dc->pen == handle || dc->font == handle || dc->palette == handle)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// In the order of their indices.
void MakeStockObjects() {
  ObjectStore& store = TheObjects();
  auto stock = [&](int index, Object object) { store.stock[index] = AddObject(std::move(object)); };
  stock(WHITE_BRUSH, Brush{RGB(255, 255, 255), false});
  stock(LTGRAY_BRUSH, Brush{RGB(192, 192, 192), false});
  stock(GRAY_BRUSH, Brush{RGB(128, 128, 128), false});
  stock(DKGRAY_BRUSH, Brush{RGB(64, 64, 64), false});
  stock(BLACK_BRUSH, Brush{RGB(0, 0, 0), false});
  stock(NULL_BRUSH, Brush{0, true});
  stock(WHITE_PEN, Pen{PS_SOLID, RGB(255, 255, 255)});
  stock(BLACK_PEN, Pen{PS_SOLID, RGB(0, 0, 0)});
  stock(NULL_PEN, Pen{PS_NULL, 0});
  stock(SYSTEM_FONT, Font{SystemLogFont()});
  stock(DEFAULT_PALETTE, MakeDefaultPalette());
}

}  // namespace win16::gdi

using namespace win16::gdi;

HGDIOBJ WINAPI GetStockObject(INT fnObject) {
  const auto& stock = TheObjects().stock;
  return fnObject >= 0 && size_t(fnObject) < stock.size() ? stock[fnObject] : NULL_HANDLE;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF crColor) { return AddObject(Brush{crColor, false}); }

HBITMAP WINAPI CreateBitmap(INT nWidth, INT nHeight, UINT cPlanes, UINT cBitsPerPel,
                            const void* lpvBits) {
  if (nWidth <= 0 || nHeight <= 0 || cPlanes != 1 || cBitsPerPel != 1) return NULL_HANDLE;
  const size_t stride = (size_t(nWidth) + 15) / 16 * 2;
  Bitmap bitmap{nWidth, nHeight, std::vector<uint8_t>(stride * size_t(nHeight))};
  if (lpvBits) std::memcpy(bitmap.bits.data(), lpvBits, bitmap.bits.size());
  return AddObject(std::move(bitmap));
}

// The brush keeps its own copy of the pattern: the bitmap may be deleted at once.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbmp) {
  const Bitmap* bitmap = Find<Bitmap>(hbmp);
  if (!bitmap || bitmap->width < 8 || bitmap->height < 8) return NULL_HANDLE;
  Brush brush{0, false, true};
  const size_t stride = (size_t(bitmap->width) + 15) / 16 * 2;
  for (size_t row = 0; row < brush.pattern.size(); ++row)
    brush.pattern[row] = bitmap->bits[row * stride];
  return AddObject(brush);
}

// Pens draw one pixel wide whatever their width.
HPEN WINAPI CreatePen(INT fnPenStyle, INT /*nWidth*/, COLORREF crColor) {
  switch (fnPenStyle) {
    case PS_SOLID:
    case PS_DASH:
    case PS_DOT:
    case PS_NULL: return AddObject(Pen{fnPenStyle, crColor});
    default: return NULL_HANDLE;
  }
}

// Palettes are selected with SelectPalette, not here.
HGDIOBJ WINAPI SelectObject(HDC hDC, HGDIOBJ hObject) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  if (!dc) return NULL_HANDLE;
  HANDLE* slot = nullptr;
  if (Find<Brush>(hObject)) {
    slot = &dc->brush;
  } else if (Find<Pen>(hObject)) {
    slot = &dc->pen;
  } else if (Find<Font>(hObject)) {
    slot = &dc->font;
  }
  return slot ? std::exchange(*slot, hObject) : NULL_HANDLE;
}

BOOL WINAPI DeleteObject(HGDIOBJ hObject) {
  ObjectStore& store = TheObjects();
  auto it = store.objects.find(hObject);
  if (it == store.objects.end() || std::holds_alternative<DeviceContext>(it->second)) return FALSE;
  if (IsStock(hObject)) return TRUE;
  if (SelectedInSomeDc(hObject)) return FALSE;
  if (auto* palette = std::get_if<Palette>(&it->second)) UnmapPalette(hObject, *palette);
  RemoveObject(hObject);
  return TRUE;
}

// A palette forgets its mapping, so that the next RealizePalette maps it anew.  Brushes have
// nothing to forget here (patterns keep to the screen's origin).
BOOL WINAPI UnrealizeObject(HGDIOBJ hObject) {
  if (auto* palette = Find<Palette>(hObject)) {
    UnmapPalette(hObject, *palette);
    return TRUE;
  }
  return Find<Brush>(hObject) ? TRUE : FALSE;
}
