#include "win16/gdi/region.h"

#include <algorithm>
#include <limits>

namespace win16::gdi {

namespace {

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

INT Shifted(INT v, int d) {
  return INT(std::clamp(int(v) + d, int(std::numeric_limits<INT>::min()),
                        int(std::numeric_limits<INT>::max())));
}

}  // namespace

Region Region::FromRect(const RECT& r) {
  Region region;
  if (!IsEmpty(r)) region.rects.push_back(r);
  return region;
}

RECT Region::Bounds() const {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects.front();
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

void Region::Add(const RECT& r) {
  if (IsEmpty(r)) return;
  Subtract(r);
  rects.push_back(r);
}

void Region::Add(const Region& other) {
  if (&other == this) return;
  for (const RECT& r : other.rects) Add(r);
}

// Every rectangle that overlaps `r` is replaced by the up to four pieces of it outside `r`: the
// bands above and below, and the parts left and right of `r` between them.
void Region::Subtract(const RECT& r) {
  if (IsEmpty(r)) return;
  std::vector<RECT> result;
  result.reserve(rects.size() + 4);
  for (const RECT& a : rects) {
    if (IsEmpty(Intersection(a, r))) {
      result.push_back(a);
      continue;
    }
    const INT top = std::max(a.top, r.top), bottom = std::min(a.bottom, r.bottom);
    if (a.top < r.top) result.push_back(RECT{a.left, a.top, a.right, r.top});
    if (r.bottom < a.bottom) result.push_back(RECT{a.left, r.bottom, a.right, a.bottom});
    if (a.left < r.left) result.push_back(RECT{a.left, top, r.left, bottom});
    if (r.right < a.right) result.push_back(RECT{r.right, top, a.right, bottom});
  }
  rects = std::move(result);
}

void Region::Subtract(const Region& other) {
  if (&other == this) {
    rects.clear();
    return;
  }
  for (const RECT& r : other.rects) Subtract(r);
}

void Region::Intersect(const RECT& r) {
  size_t kept = 0;
  for (const RECT& a : rects) {
    const RECT i = Intersection(a, r);
    if (!IsEmpty(i)) rects[kept++] = i;
  }
  rects.resize(kept);
}

// Both sides are disjoint, so the pairwise intersections are too.
void Region::Intersect(const Region& other) {
  if (&other == this) return;
  std::vector<RECT> result;
  for (const RECT& a : rects) {
    for (const RECT& b : other.rects) {
      const RECT i = Intersection(a, b);
      if (!IsEmpty(i)) result.push_back(i);
    }
  }
  rects = std::move(result);
}

// Coordinates that would leave the 16-bit range stop at its end; what is pushed out entirely is
// dropped.
void Region::Offset(int dx, int dy) {
  std::vector<RECT> result;
  result.reserve(rects.size());
  for (const RECT& a : rects) {
    const RECT moved{Shifted(a.left, dx), Shifted(a.top, dy), Shifted(a.right, dx),
                     Shifted(a.bottom, dy)};
    if (!IsEmpty(moved)) result.push_back(moved);
  }
  rects = std::move(result);
}

}  // namespace win16::gdi
