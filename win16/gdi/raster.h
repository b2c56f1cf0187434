// Painting pixels of the screen within a clip region.  Coordinates are screen coordinates in
// plain int: a logical 16-bit coordinate plus a window's origin may lie outside 16 bits.
#pragma once

#include "win16/gdi/region.h"
#include "win16/gdi/screen.h"

#include <cstdint>

namespace win16::gdi {

// What painting does to a pixel: set it to `value`, or with `invert` XOR it with `value`.
struct Ink {
  uint8_t value = 0;
  bool invert = false;
};

struct Vertex {
  int x;
  int y;
};

// Every operation paints only pixels inside `clip` and marks what it painted dirty.

// The pixels [left, right) x [top, bottom).
void PaintRect(Screen& screen, const Region& clip, int left, int top, int right, int bottom,
               Ink ink);

// The interior of the closed polygon: the pixels whose centres lie inside it by the fill mode
// (ALTERNATE or WINDING).  A centre exactly on an edge belongs to the polygon on the edge's
// right, so polygons that share an edge never both paint a pixel.
void PaintPolygon(Screen& screen, const Region& clip, const Vertex* vertices, int count,
                  INT fillMode, Ink ink);

// A one-pixel line from `from` to `to`, `to` itself not painted, in the pen's style.
void PaintLine(Screen& screen, const Region& clip, Vertex from, Vertex to, INT penStyle,
               uint8_t index);

}  // namespace win16::gdi
