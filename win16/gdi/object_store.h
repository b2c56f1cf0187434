// GDI's objects and device contexts, kept by their 16-bit handles, and the stock objects among
// them.
#pragma once

#include "win16/gdi/region.h"

#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

namespace win16::gdi {

// The rows of an 8 x 8 monochrome pattern, bit 7 leftmost, aligned to the screen's origin.
using Pattern = std::array<uint8_t, 8>;

struct Brush {
  COLORREF color = 0;
  bool hollow = false;     // NULL_BRUSH: paints nothing
  bool patterned = false;  // a pattern brush: `pattern` in the DC's text and background colours
  Pattern pattern{};
};

// A monochrome bitmap: its rows, each padded to a WORD.
struct Bitmap {
  INT width = 0, height = 0;
  std::vector<uint8_t> bits;
};

struct Pen {
  INT style = PS_SOLID;  // PS_SOLID, PS_DASH, PS_DOT or PS_NULL
  COLORREF color = 0;
};

struct Font {
  LOGFONT logFont{};
};

struct Palette {
  std::vector<PALETTEENTRY> entries;
  // Set by RealizePalette, cleared when the palette gives its hardware entries up: the hardware
  // entry each logical entry maps to, and whether that entry is its own (a PC_RESERVED entry,
  // which AnimatePalette may recolour).
  bool mapped = false;
  std::vector<uint8_t> map;
  std::vector<bool> owns;
};

struct DeviceContext {
  HWND hwnd = NULL_HANDLE;  // NULL_HANDLE: the whole screen
  bool client = true;
  HBRUSH brush = NULL_HANDLE;
  HPEN pen = NULL_HANDLE;
  HFONT font = NULL_HANDLE;
  HPALETTE palette = NULL_HANDLE;
  INT fillMode = ALTERNATE;
  POINT position{0, 0};
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  INT bkMode = OPAQUE;
  UINT textAlign = TA_TOP | TA_LEFT;
  bool hasExtraClip = false;
  Region extraClip;  // screen coordinates
};

using Object = std::variant<Brush, Pen, Font, Palette, Bitmap, DeviceContext>;

struct ObjectStore {
  std::unordered_map<HANDLE, Object> objects;
  std::array<HANDLE, DEFAULT_PALETTE + 1> stock{};  // by GetStockObject index; 0: none
};

// The store as it stands.  GDI's boot starts it empty and fills in the stock objects.
ObjectStore& TheObjects();
void StartObjects();
void StopObjects();

// The object behind `handle` when it is of kind T, else nullptr.
template <class T>
T* Find(HANDLE handle) {
  ObjectStore& store = TheObjects();
  auto it = store.objects.find(handle);
  return it == store.objects.end() ? nullptr : std::get_if<T>(&it->second);
}

// Gives `object` a handle of its own; NULL_HANDLE when no handle is left.
HANDLE AddObject(Object object);
void RemoveObject(HANDLE handle);
bool IsStock(HANDLE handle);

}  // namespace win16::gdi
