#include "win16/gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win16::gdi {

namespace {

// The smallest rectangle around what was painted on the screen; marked dirty once at the end.
class Painted {
 public:
  explicit Painted(const Surface& surface) : marks_(surface.marksDirty) {}
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;
  ~Painted() {
    if (marks_ && left_ < right_) MarkDirty(RECT{INT(left_), INT(top_), INT(right_), INT(bottom_)});
  }
  void Add(int left, int top, int right, int bottom) {
    left_ = std::min(left_, left), top_ = std::min(top_, top);
    right_ = std::max(right_, right), bottom_ = std::max(bottom_, bottom);
  }

 private:
  bool marks_;
  int left_ = INT_MAX, top_ = INT_MAX, right_ = INT_MIN, bottom_ = INT_MIN;
};

void PaintRow(const Surface& surface, int y, int left, int right, const Ink& ink) {
  uint8_t* row = surface.At(left, y);
  if (ink.patterned) {
    const uint8_t bits = ink.pattern[size_t(y & 7)];
    for (int x = left; x < right; ++x) {
      const uint8_t value = (bits >> (7 - (x & 7))) & 1 ? ink.background : ink.value;
      uint8_t& pixel = row[x - left];
      pixel = ink.invert ? uint8_t(pixel ^ value) : value;
    }
  } else if (!ink.invert) {
    std::memset(row, ink.value, size_t(right - left));
  } else {
    for (int i = 0; i < right - left; ++i) row[i] ^= ink.value;
  }
}

// [left, right) of row y, cut to each clip rectangle that holds the row.
void PaintSpan(const Surface& surface, const Region& clip, int y, int left, int right, Ink ink,
               Painted& painted) {
  for (const RECT& r : clip.rects) {
    if (y < r.top || y >= r.bottom) continue;
    const int a = std::max(left, int(r.left)), b = std::min(right, int(r.right));
    if (a >= b) continue;
    PaintRow(surface, y, a, b, ink);
    painted.Add(a, y, b, y + 1);
  }
}

// An edge that is not horizontal, from its upper end (x0, y0) down by (dx, dy), dy > 0.  It
// crosses the rows y0 .. y0 + dy - 1 (at their centres y + 0.5).
struct Edge {
  int x0, y0, dx, dy;
  int direction;  // +1 when the polygon runs downwards along it
};

// An edge while the scan crosses it.  At row y it crosses the row's centre at
// x0 + (num / den + 1/2), num = (2(y - y0) + 1) dx - dy and den = 2 dy; the first pixel whose
// centre lies at or right of that is x0 + ceil(num / den).  num is kept as q den + r with
// 0 <= r < den and grows by 2 dx per row, so the scan needs no division per row.  Only num
// itself needs 64 bits: with coordinates within 2^17, q, r and the steps fit in 32.
struct ActiveEdge {
  int endRow;  // first row it no longer crosses
  int direction;
  int x0, q, r, den, stepQ, stepR;

  void Start(const Edge& e, int row) {
    endRow = e.y0 + e.dy, direction = e.direction, x0 = e.x0, den = 2 * e.dy;
    FloorDivide((2 * int64_t(row - e.y0) + 1) * e.dx - e.dy, q, r);
    FloorDivide(2 * int64_t(e.dx), stepQ, stepR);
  }
  int Crossing() const { return x0 + q + (r != 0); }
  void NextRow() {
    q += stepQ, r += stepR;
    if (r >= den) r -= den, ++q;
  }

 private:
  void FloorDivide(int64_t num, int& quotient, int& remainder) const {
    int64_t qq = num / den, rr = num % den;
    if (rr < 0) rr += den, --qq;
    quotient = int(qq), remainder = int(rr);
  }
};

struct Crossing {
  int x;  // first pixel whose centre lies at or right of the crossing
  int direction;
};

}  // namespace

void PaintRect(const Surface& surface, const Region& clip, int left, int top, int right, int bottom,
               Ink ink) {
  Painted painted(surface);
  for (const RECT& r : clip.rects) {
    const int l = std::max(left, int(r.left)), t = std::max(top, int(r.top));
    const int rr = std::min(right, int(r.right)), b = std::min(bottom, int(r.bottom));
    if (l >= rr || t >= b) continue;
    for (int y = t; y < b; ++y) PaintRow(surface, y, l, rr, ink);
    painted.Add(l, t, rr, b);
  }
}

// Scan conversion row by row, only over the rows of the clip: each row's crossings with the
// edges, ordered, give the spans inside the polygon by the fill mode.
void PaintPolygon(const Surface& surface, const Region& clip, const Vertex* vertices, int count,
                  INT fillMode, Ink ink) {
  if (clip.Empty() || count < 3) return;
  const RECT bounds = clip.Bounds();
  static std::vector<Edge> edges;
  static std::vector<ActiveEdge> active;
  static std::vector<Crossing> crossings;
  edges.clear();

  int firstRow = INT_MAX, endRow = INT_MIN;
  for (int i = 0; i < count; ++i) {
    const Vertex a = vertices[i], b = vertices[i + 1 < count ? i + 1 : 0];
    if (a.y == b.y) continue;
    const Vertex& top = a.y < b.y ? a : b;
    const Vertex& bottom = a.y < b.y ? b : a;
    if (bottom.y <= bounds.top || top.y >= bounds.bottom) continue;
    edges.push_back(Edge{top.x, top.y, bottom.x - top.x, bottom.y - top.y, a.y < b.y ? 1 : -1});
    firstRow = std::min(firstRow, top.y);
    endRow = std::max(endRow, bottom.y);
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  firstRow = std::max(firstRow, int(bounds.top));
  endRow = std::min(endRow, int(bounds.bottom));

  // The row loop works on plain arrays: at most every edge is active at once.
  const size_t edgeCount = edges.size();
  active.resize(edgeCount);
  crossings.resize(edgeCount);
  const Edge* pending = edges.data();
  ActiveEdge* live = active.data();
  Crossing* cross = crossings.data();
  size_t next = 0, liveCount = 0;

  Painted painted(surface);
  for (int y = firstRow; y < endRow; ++y) {
    while (next < edgeCount && pending[next].y0 <= y) live[liveCount++].Start(pending[next++], y);
    size_t kept = 0;
    for (size_t k = 0; k < liveCount; ++k) {
      if (live[k].endRow <= y) continue;
      if (kept != k) live[kept] = live[k];
      ++kept;
    }
    liveCount = kept;

    // Each crossing goes into its place among those before it; clamping keeps the order and
    // cuts spans to the clip's columns.
    for (size_t k = 0; k < liveCount; ++k) {
      const int x = std::clamp(live[k].Crossing(), int(bounds.left), int(bounds.right));
      const int direction = live[k].direction;
      live[k].NextRow();
      size_t at = k;
      for (; at > 0 && cross[at - 1].x > x; --at) cross[at] = cross[at - 1];
      cross[at] = Crossing{x, direction};
    }

    int winding = 0, start = 0;
    for (size_t k = 0; k < liveCount; ++k) {
      const Crossing& c = cross[k];
      const bool wasInside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      winding += fillMode == WINDING ? c.direction : 1;
      const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      if (!wasInside && inside) {
        start = c.x;
      } else if (wasInside && !inside && start < c.x) {
        PaintSpan(surface, clip, y, start, c.x, ink, painted);
      }
    }
  }
}

void PaintLine(const Surface& surface, const Region& clip, Vertex from, Vertex to, INT penStyle,
               uint8_t index) {
  const RECT bounds = clip.Bounds();
  Painted painted(surface);
  const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
  const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
  int err = dx + dy;
  int x = from.x, y = from.y;
  for (unsigned step = 0; x != to.x || y != to.y; ++step) {
    const bool on = penStyle == PS_DASH ? step % 8 < 6 : penStyle == PS_DOT ? step % 2 == 0 : true;
    if (on && x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom &&
        clip.Contains(x, y)) {
      *surface.At(x, y) = index;
      painted.Add(x, y, x + 1, y + 1);
    }
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

}  // namespace win16::gdi
