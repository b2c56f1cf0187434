// Polygon: which pixels a fill covers, in both fill modes, clipped, at any coordinates.

#include "gdi_fixture.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/raster.h"
#include "win16/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace gdi_test {
namespace {

using win16::gdi::Region;
using win16::gdi::Vertex;

constexpr uint8_t kRed = 249;  // the static entry of RGB(255, 0, 0)

// Whether the centre of pixel (x, y) lies inside the polygon, straight from the rule: count the
// edges that cross the pixel's row left of its centre or through it (an edge through the centre
// is the left edge of the polygon right of it) with the polygon's direction along them.
bool CentreInside(const std::vector<Vertex>& v, int64_t x, int64_t y, INT mode) {
  const int64_t cx2 = 2 * x + 1, cy2 = 2 * y + 1;  // the centre, doubled
  int winding = 0, crossings = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vertex a = v[i], b = v[(i + 1) % v.size()];
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    if (cy2 < 2 * int64_t(std::min(a.y, b.y)) || cy2 > 2 * int64_t(std::max(a.y, b.y))) continue;
    // Crossing at x = a.x + (cy - a.y) (b.x - a.x) / (b.y - a.y); it counts when x <= cx.
    const int64_t dy = b.y - a.y;
    const int64_t lhs = 2 * int64_t(a.x) * dy + (cy2 - 2 * int64_t(a.y)) * (b.x - a.x);
    const bool left = dy > 0 ? lhs <= cx2 * dy : lhs >= cx2 * dy;
    if (left) winding += down ? 1 : -1, ++crossings;
  }
  return mode == WINDING ? winding != 0 : (crossings & 1) != 0;
}

class PolygonTest : public GdiTest {
 protected:
  // Fills the polygon with red, no outline, on a black screen; returns the screen's picture.
  std::vector<std::string> Fill(const std::vector<POINT>& points, INT mode = ALTERNATE,
                                HDC dc = NULL_HANDLE) {
    ClearScreen();
    const bool own = dc == NULL_HANDLE;
    if (own) dc = GetDC(NULL_HANDLE);
    SelectObject(dc, GetStockObject(NULL_PEN));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, brush);
    SetPolyFillMode(dc, mode);
    EXPECT_TRUE(Polygon(dc, points.data(), INT(points.size())));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    if (own) ReleaseDC(NULL_HANDLE, dc);
    return Screen();
  }

  static void ClearScreen() {
    const HDC screen = GetDC(NULL_HANDLE);
    PatBlt(screen, 0, 0, 2000, 2000, BLACKNESS);
    ReleaseDC(NULL_HANDLE, screen);
  }

  static std::vector<std::string> Screen() {
    const auto& s = win16::gdi::TheScreen();
    return Picture(s.width, s.height, {{kRed, '#'}});
  }

  // What the rule gives for `points` moved by (dx, dy), within `visible` (screen coordinates).
  static std::vector<std::string> Expected(const std::vector<POINT>& points, INT mode, int dx = 0,
                                           int dy = 0, const Region* visible = nullptr) {
    std::vector<Vertex> v;
    for (const POINT& p : points) v.push_back(Vertex{p.x + dx, p.y + dy});
    const auto& s = win16::gdi::TheScreen();
    std::vector<std::string> rows;
    for (int y = 0; y < s.height; ++y) {
      std::string row;
      for (int x = 0; x < s.width; ++x) {
        const bool in = CentreInside(v, x, y, mode) && (!visible || visible->Contains(x, y));
        row += in ? '#' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

using Rows = std::vector<std::string>;

std::vector<std::string> Top(const std::vector<std::string>& rows, size_t width, size_t height) {
  std::vector<std::string> out;
  for (size_t y = 0; y < height; ++y) out.push_back(rows[y].substr(0, width));
  return out;
}

TEST_F(PolygonTest, FillsPixelsWhoseCentresAreInside) {
  struct Case {
    const char* name;
    std::vector<POINT> points;
    Rows picture;
  };
  const Case cases[] = {
      {"square fills 0..9 x 0..9",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {"##########..", "##########..", "##########..", "##########..", "##########..",
        "##########..", "##########..", "##########..", "##########..", "##########..",
        "............", "............"}},
      {"rectangle, either orientation",
       {{2, 1}, {2, 4}, {6, 4}, {6, 1}},
       {"........", "..####..", "..####..", "..####..", "........"}},
      {"centres on a right edge stay outside",
       {{0, 0}, {8, 0}, {0, 8}},
       {"#######..", "######...", "#####....", "####.....", "###......", "##.......", "#........",
        ".........", "........."}},
      {"centres on a left edge are inside",
       {{0, 0}, {8, 8}, {8, 0}},
       {"########.", ".#######.", "..######.", "...#####.", "....####.", ".....###.", "......##.",
        ".......#.", "........."}},
      {"a band one pixel high paints each column once",
       {{0, 0}, {12, 3}, {12, 4}, {0, 1}},
       {"##..........", "..####......", "......####..", "..........##", "............"}},
      {"a sliver narrower than a pixel reaches a centre only where it is wide enough",
       {{3, 0}, {4, 12}, {3, 12}},
       {"......", "......", "......", "......", "......", "......", "...#..", "...#..", "...#..",
        "...#..", "...#..", "...#.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTo(16, 12);
    const Rows all = Fill(c.points);
    EXPECT_EQ(Top(all, c.picture[0].size(), c.picture.size()), c.picture);
    EXPECT_EQ(all, Expected(c.points, ALTERNATE));
  }
}

TEST_F(PolygonTest, SelfIntersectingStarByFillMode) {
  ResetTo(13, 12);
  const std::vector<POINT> star = {{6, 0}, {10, 11}, {0, 4}, {12, 4}, {2, 11}};
  const Rows alternate = Fill(star, ALTERNATE);
  const Rows winding = Fill(star, WINDING);
  EXPECT_EQ(alternate, Expected(star, ALTERNATE));
  EXPECT_EQ(winding, Expected(star, WINDING));
  // The middle pentagon is wound twice: only WINDING fills it.
  EXPECT_EQ(alternate[6][6], '.');
  EXPECT_EQ(winding[6][6], '#');
  EXPECT_EQ(alternate[1][6], '#');
  EXPECT_EQ(winding[1][6], '#');
}

TEST_F(PolygonTest, FillModeIsKeptPerDc) {
  const HDC a = GetDC(NULL_HANDLE), b = GetDC(NULL_HANDLE);
  EXPECT_EQ(GetPolyFillMode(a), ALTERNATE);
  EXPECT_EQ(SetPolyFillMode(a, WINDING), ALTERNATE);
  EXPECT_EQ(SetPolyFillMode(a, 3), 0);  // no such mode: unchanged
  EXPECT_EQ(GetPolyFillMode(a), WINDING);
  EXPECT_EQ(GetPolyFillMode(b), ALTERNATE);
  ReleaseDC(NULL_HANDLE, a);
  ReleaseDC(NULL_HANDLE, b);
}

// Tiles that share edges paint every pixel of their union exactly once.
TEST_F(PolygonTest, AdjacentPolygonsPaintSharedEdgesOnce) {
  ResetTo(64, 64);
  struct Tiling {
    const char* name;
    std::vector<std::vector<POINT>> tiles;
  };
  std::vector<Tiling> tilings = {
      {"two quads on a slanted edge",
       {{{1, 1}, {27, 5}, {19, 41}, {0, 33}}, {{27, 5}, {60, 2}, {63, 50}, {19, 41}}}},
      {"two triangles of a square", {{{4, 4}, {40, 4}, {4, 30}}, {{40, 4}, {40, 30}, {4, 30}}}},
      {"a fan of triangles", {}},
      {"a ring of thin quads", {}},
  };
  for (int i = 0; i < 12; ++i) {  // around (32, 32), corners on a square
    const POINT corners[] = {{2, 2}, {62, 2}, {62, 62}, {2, 62}};
    const POINT a = corners[i / 3], b = corners[(i / 3 + 1) % 4];
    auto along = [&](int k) {
      return POINT{INT(a.x + (b.x - a.x) * k / 3), INT(a.y + (b.y - a.y) * k / 3)};
    };
    tilings[2].tiles.push_back({{32, 31}, along(i % 3), along(i % 3 + 1)});
  }
  const int n = 40;
  auto ring = [&](double r, int k) {
    const double t = 6.283185307 * k / n;
    return POINT{INT(32 + std::lround(std::sin(t) * r)), INT(32 + std::lround(std::cos(t) * r))};
  };
  for (int k = 0; k < n; ++k) {
    tilings[3].tiles.push_back({ring(30, k), ring(30, k + 1), ring(25, k + 1), ring(25, k)});
  }

  for (const Tiling& t : tilings) {
    SCOPED_TRACE(t.name);
    std::vector<int> times(64 * 64, 0);
    for (const auto& tile : t.tiles) {
      const Rows picture = Fill(tile);
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) times[y * 64 + x] += picture[y][x] == '#';
      }
    }
    EXPECT_EQ(*std::max_element(times.begin(), times.end()), 1);
    int painted = 0;
    for (int v : times) painted += v;
    EXPECT_GT(painted, 50);
  }
}

TEST_F(PolygonTest, DegeneratePolygonsFillNothing) {
  const std::vector<std::vector<POINT>> cases = {
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}},    // one point
      {{1, 3}, {9, 3}, {4, 3}, {2, 3}},    // on one row
      {{4, 1}, {4, 9}, {4, 5}, {4, 2}},    // on one column
      {{0, 0}, {10, 10}, {5, 5}, {2, 2}},  // on a diagonal
      {{2, 1}, {2, 1}, {8, 9}, {8, 9}},    // there and back: the one-point ring of the saver
      {{3, 3}, {7, 3}},                    // two points
  };
  for (const auto& points : cases) {
    for (INT mode : {ALTERNATE, WINDING}) {
      Fill(points, mode);
      EXPECT_EQ(CountPixels(kRed), 0) << points.size() << " points, mode " << mode;
    }
  }
}

TEST_F(PolygonTest, CoordinatesAnywhereInSixteenBits) {
  const INT lo = -32768, hi = 32767;
  const std::vector<std::vector<POINT>> cases = {
      {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}},            // covers everything
      {{lo, lo}, {hi, 5}, {lo, hi}},                       // a huge triangle ending on screen
      {{-20000, 3}, {30000, 7}, {30000, 9}, {-20000, 5}},  // a long thin band across
      {{hi, hi}, {hi, lo}, {5, 6}},
      {{lo, lo}, {-100, lo}, {-100, -100}, {lo, -100}},  // all off screen
      {{20000, 20000}, {32767, 20000}, {32767, 32767}},
  };
  for (const auto& points : cases) {
    for (INT mode : {ALTERNATE, WINDING}) {
      EXPECT_EQ(Fill(points, mode), Expected(points, mode)) << points[0].x << "," << points[0].y;
    }
  }
  Fill(cases[0]);
  EXPECT_EQ(CountPixels(kRed), 16 * 12);
}

TEST_F(PolygonTest, MatchesTheRuleOnRandomPolygons) {
  ResetTo(24, 20);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-6, 30), count(3, 7);
  for (int i = 0; i < 300; ++i) {
    std::vector<POINT> points(size_t(count(random)));
    for (POINT& p : points) p = POINT{INT(coordinate(random)), INT(coordinate(random))};
    const INT mode = i % 2 ? WINDING : ALTERNATE;
    ASSERT_EQ(Fill(points, mode), Expected(points, mode)) << "polygon " << i;
  }
}

// A window DC: the provider says where the window lies and what of it shows.
win16::gdi::DcGeometry windowGeometry;
bool windowExists = true;
bool TestGeometry(HWND hwnd, bool, win16::gdi::DcGeometry& out) {
  if (hwnd != 0x4242 || !windowExists) return false;
  out = windowGeometry;
  return true;
}

TEST_F(PolygonTest, ClipsToTheWindowsVisibleRegion) {
  ResetTo(20, 16);
  windowExists = true;
  windowGeometry.origin = POINT{3, 2};
  // The window covers (3, 2)..(17, 14); another window hides its middle.
  windowGeometry.visible = Region::FromRect(RECT{3, 2, 17, 14});
  windowGeometry.visible.Subtract(RECT{8, 5, 12, 9});
  win16::gdi::SetGeometryProvider(TestGeometry);
  const HDC dc = GetDC(0x4242);
  ASSERT_NE(dc, NULL_HANDLE);

  const std::vector<POINT> triangle = {{-5, -4}, {20, 1}, {4, 30}};
  EXPECT_EQ(Fill(triangle, ALTERNATE, dc),
            Expected(triangle, ALTERNATE, 3, 2, &windowGeometry.visible));

  // The window moves: the next call follows it.
  windowGeometry.origin = POINT{0, 0};
  windowGeometry.visible = Region::FromRect(RECT{0, 0, 10, 10});
  EXPECT_EQ(Fill(triangle, ALTERNATE, dc),
            Expected(triangle, ALTERNATE, 0, 0, &windowGeometry.visible));

  // A paint's extra clip narrows it further.
  Region update = Region::FromRect(RECT{2, 2, 6, 20});
  win16::gdi::SetExtraClip(dc, update);
  update.Intersect(windowGeometry.visible);
  EXPECT_EQ(Fill(triangle, ALTERNATE, dc), Expected(triangle, ALTERNATE, 0, 0, &update));

  // Gone: nothing is drawn.
  windowExists = false;
  ClearScreen();
  EXPECT_FALSE(Polygon(dc, triangle.data(), 3));
  EXPECT_EQ(CountPixels(kRed), 0);
}

TEST_F(PolygonTest, FarOriginsDoNotOverflow) {
  ResetTo(20, 16);
  windowExists = true;
  win16::gdi::SetGeometryProvider(TestGeometry);
  const HDC dc = GetDC(0x4242);
  const std::vector<POINT> points = {{-32768, -32768}, {32767, -30000}, {-32000, 32767}};
  for (POINT origin : {POINT{30000, 30000}, POINT{-30000, 20000}, POINT{32767, -32768}}) {
    windowGeometry.origin = origin;
    windowGeometry.visible = Region::FromRect(RECT{0, 0, 20, 16});
    EXPECT_EQ(Fill(points, WINDING, dc),
              Expected(points, WINDING, origin.x, origin.y, &windowGeometry.visible));
  }
}

TEST_F(PolygonTest, OutlineWithThePen) {
  const HDC dc = GetDC(NULL_HANDLE);
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, brush);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  const POINT box[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
  EXPECT_TRUE(Polygon(dc, box, 4));
  EXPECT_EQ(
      Picture(8, 7, {{kRed, '#'}, {255, 'W'}}),
      (Rows{"........", ".WWWWWW.", ".W####W.", ".W####W.", ".W####W.", ".WWWWWW.", "........"}));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  DeleteObject(brush);
  ReleaseDC(NULL_HANDLE, dc);
}

}  // namespace
}  // namespace gdi_test
