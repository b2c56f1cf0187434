// A set of pixels on the screen as disjoint rectangles (screen coordinates, right and bottom
// exclusive).  Used for visible regions of windows, update regions and clipping.
#pragma once

#include <win16/win16.h>

#include <vector>

namespace win16::gdi {

struct Region {
  std::vector<RECT> rects;  // disjoint, none empty

  static Region FromRect(const RECT& r);
  bool Empty() const { return rects.empty(); }
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  void Add(const RECT& r);
  void Add(const Region& other);
  void Subtract(const RECT& r);
  void Subtract(const Region& other);
  void Intersect(const RECT& r);
  void Intersect(const Region& other);
  void Offset(int dx, int dy);
};

}  // namespace win16::gdi
