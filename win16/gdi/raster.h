// Painting pixels within a clip region, onto the screen or onto pixels kept for a part of it.
// Coordinates are screen coordinates in plain int: a logical 16-bit coordinate plus a window's
// origin may lie outside 16 bits.
#pragma once

#include "win16/gdi/region.h"
#include "win16/gdi/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace win16::gdi {

// Pixels that painting writes: the screen itself, or pixels that stand for a rectangle of it
// (those a window saved of what lies below it).
struct Surface {
  uint8_t* pixels = nullptr;  // rect's pixels, row by row
  RECT rect{};                // the screen rectangle they hold
  bool marksDirty = false;    // painting them changes what the screen shows

  static Surface Of(Screen& screen) {
    return Surface{screen.pixels.data(), RECT{0, 0, screen.width, screen.height}, true};
  }
  // The pixel at screen (x, y), which must lie in rect.
  uint8_t* At(int x, int y) const {
    const size_t width = size_t(rect.right - rect.left);
    return pixels + size_t(y - rect.top) * width + size_t(x - rect.left);
  }
};

// What painting does to a pixel: set it to `value`, or with `invert` XOR it with `value`.  A
// patterned ink takes `background` instead of `value` where the bit of its 8 x 8 pattern (rows
// of bits, bit 7 leftmost, aligned to the screen's origin) is set.
struct Ink {
  uint8_t value = 0;
  bool invert = false;
  bool patterned = false;
  uint8_t background = 0;
  std::array<uint8_t, 8> pattern{};
};

struct Vertex {
  int x;
  int y;
};

// Every operation paints only pixels inside `clip`, which lies within the surface's rectangle,
// and marks what it painted dirty when the surface is the screen.

// The pixels [left, right) x [top, bottom).
void PaintRect(const Surface& surface, const Region& clip, int left, int top, int right, int bottom,
               Ink ink);

// The interior of the closed polygon: the pixels whose centres lie inside it by the fill mode
// (ALTERNATE or WINDING).  A centre exactly on an edge belongs to the polygon on the edge's
// right, so polygons that share an edge never both paint a pixel.
void PaintPolygon(const Surface& surface, const Region& clip, const Vertex* vertices, int count,
                  INT fillMode, Ink ink);

// A one-pixel line from `from` to `to`, `to` itself not painted, in the pen's style.
void PaintLine(const Surface& surface, const Region& clip, Vertex from, Vertex to, INT penStyle,
               uint8_t index);

}  // namespace win16::gdi
