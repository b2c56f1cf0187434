// Regions: sets of pixels kept as disjoint rectangles.

#include "win16/gdi/region.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using win16::gdi::Region;

// The region's pixels in a 10 x 6 window, and whether its rectangles overlap anywhere.
std::string Pixels(const Region& r) {
  std::string s;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      int covering = 0;
      for (const RECT& rc : r.rects) {
        // Each true test adds 1, so this counts the rectangles over the pixel. Right and bottom
        // edges are outside: RECT{1, 1, 6, 4} covers columns 1 to 5 and rows 1 to 3.
        covering += x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
      }
      // '2' means two or more. The expected pictures hold only '.' and '#', so a region whose
      // rectangles overlap within the window cannot match them.
      s += covering == 0 ? '.' : covering == 1 ? '#' : '2';
      EXPECT_EQ(r.Contains(x, y), covering > 0);
    }
    s += '\n';
  }
  // An empty or inverted rectangle covers no pixel and would not show in the picture, so it is
  // looked for here.
  for (const RECT& rc : r.rects) EXPECT_TRUE(rc.left < rc.right && rc.top < rc.bottom);
  return s;
}

TEST(RegionTest, Operations) {
  Region a = Region::FromRect(RECT{1, 1, 6, 4});
  a.Add(RECT{4, 2, 9, 5});  // overlapping
  EXPECT_EQ(Pixels(a),
            "..........\n"
            ".#####....\n"
            ".########.\n"
            ".########.\n"
            "....#####.\n"
            "..........\n");
  EXPECT_EQ(a.Bounds().left, 1);
  EXPECT_EQ(a.Bounds().top, 1);
  EXPECT_EQ(a.Bounds().right, 9);
  EXPECT_EQ(a.Bounds().bottom, 5);

  Region holed = a;
  holed.Subtract(RECT{2, 2, 7, 4});
  EXPECT_EQ(Pixels(holed),
            "..........\n"
            ".#####....\n"
            ".#.....##.\n"
            ".#.....##.\n"
            "....#####.\n"
            "..........\n");

  Region cut = a;
  cut.Intersect(RECT{0, 0, 5, 3});
  EXPECT_EQ(Pixels(cut),
            "..........\n"
            ".####.....\n"
            ".####.....\n"
            "..........\n"
            "..........\n"
            "..........\n");

  Region both = holed;
  Region other = Region::FromRect(RECT{0, 2, 3, 6});
  other.Add(RECT{7, 0, 10, 3});
  // Both sides have several rectangles. Row 2 keeps columns 1, 7 and 8; row 3 keeps only column 1,
  // since the right-hand part of `other` ends above it.
  both.Intersect(other);
  EXPECT_EQ(Pixels(both),
            "..........\n"
            "..........\n"
            ".#.....##.\n"
            ".#........\n"
            "..........\n"
            "..........\n");

  Region joined = holed;
  joined.Add(other);
  joined.Subtract(cut);
  EXPECT_EQ(Pixels(joined),
            ".......###\n"
            ".....#.###\n"
            "#......###\n"
            "###....##.\n"
            "###.#####.\n"
            "###.......\n");

  // The region is its own argument here, so Subtract must not lose track of what to remove while
  // it changes its rectangles.
  holed.Subtract(holed);
  EXPECT_TRUE(holed.Empty());
}

TEST(RegionTest, EmptyRectanglesAndOffsets) {
  EXPECT_TRUE(Region::FromRect(RECT{3, 3, 3, 8}).Empty());
  EXPECT_TRUE(Region::FromRect(RECT{5, 1, 2, 4}).Empty());
  Region r;
  r.Add(RECT{4, 4, 2, 6});
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(r.Bounds().right, 0);

  r = Region::FromRect(RECT{0, 0, 3, 2});
  r.Offset(2, 3);
  EXPECT_EQ(Pixels(r),
            "..........\n"
            "..........\n"
            "..........\n"
            "..###.....\n"
            "..###.....\n"
            "..........\n");
  // Past the 16-bit range a rectangle stops at its end, or goes when nothing is left.
  r = Region::FromRect(RECT{32000, 0, 32700, 5});
  r.Add(RECT{0, 0, 10, 5});
  // 32000 + 32760 lies past 32767, so the first rectangle goes; the second becomes 32760 to 32770
  // and is cut at 32767.
  r.Offset(32760, 0);
  ASSERT_EQ(r.rects.size(), 1u);
  EXPECT_EQ(r.rects[0].left, 32760);
  EXPECT_EQ(r.rects[0].right, 32767);
  r = Region::FromRect(RECT{-32768, -32768, 32767, 32767});
  // Left would be -32778 and bottom 32777, so both stop at the range's ends, while right and top
  // move by the full 10.
  r.Offset(-10, 10);
  EXPECT_EQ(r.Bounds().left, -32768);
  EXPECT_EQ(r.Bounds().right, 32757);
  EXPECT_EQ(r.Bounds().top, -32758);
  EXPECT_EQ(r.Bounds().bottom, 32767);
}

}  // namespace
