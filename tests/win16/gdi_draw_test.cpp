// PatBlt, FillRect, Rectangle, lines, pixels, and what they report to the host as changed.

#include "gdi_fixture.h"

namespace gdi_test {
namespace {

using Rows = std::vector<std::string>;
constexpr uint8_t kRed = 249, kBlue = 252;

class DrawTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    dc = GetDC(NULL_HANDLE);
    red = CreateSolidBrush(RGB(255, 0, 0));
  }
  Rows Screen(int width, int height) {
    return Picture(width, height, {{kRed, '#'}, {kBlue, 'b'}, {255, 'W'}});
  }
  HDC dc = NULL_HANDLE;
  HBRUSH red = NULL_HANDLE;
};

TEST_F(DrawTest, PatBltRasterOperations) {
  struct Case {
    DWORD rop;
    uint8_t before;
    uint8_t after;
  };
  // The brush is red (entry 249 = 0xF9).
  const Case cases[] = {
      {BLACKNESS, 7, 0},   {WHITENESS, 7, 255},     {PATCOPY, 7, kRed},
      {DSTINVERT, 0, 255}, {DSTINVERT, 255, 0},     {DSTINVERT, 1, 254},
      {DSTINVERT, 9, 246}, {PATINVERT, 0xF0, 0x09}, {PATINVERT, kRed, 0},
  };
  SelectObject(dc, red);
  for (const Case& c : cases) {
    win16::gdi::TheScreen().pixels.assign(16 * 12, c.before);
    EXPECT_TRUE(PatBlt(dc, 2, 3, 4, 5, c.rop));
    EXPECT_EQ(Pixel(2, 3), c.after) << std::hex << c.rop;
    EXPECT_EQ(Pixel(5, 7), c.after) << std::hex << c.rop;
    EXPECT_EQ(Pixel(6, 7), c.before) << std::hex << c.rop;
    EXPECT_EQ(Pixel(5, 8), c.before) << std::hex << c.rop;
    EXPECT_EQ(CountPixels(c.after), 20) << std::hex << c.rop;
  }
  EXPECT_FALSE(PatBlt(dc, 0, 0, 2, 2, 0x00CC0020));  // a raster operation that needs a source
  EXPECT_FALSE(PatBlt(0x7777, 0, 0, 2, 2, BLACKNESS));
}

TEST_F(DrawTest, PatBltRectangles) {
  SelectObject(dc, red);
  PatBlt(dc, 6, 4, -3, -2, PATCOPY);    // reaches left and up
  PatBlt(dc, 14, 10, 10, 10, PATCOPY);  // cut at the screen's edge
  PatBlt(dc, -5, -5, 6, 6, PATCOPY);
  EXPECT_EQ(Screen(16, 12),
            (Rows{"#...............", "................", "...###..........", "...###..........",
                  "................", "................", "................", "................",
                  "................", "................", "..............##", "..............##"}));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 16, 12, PATCOPY));  // a hollow brush paints nothing
  EXPECT_EQ(CountPixels(kRed), 11);
}

// A pattern brush paints its set bits in the DC's background colour and its clear ones in its text
// colour, aligned to the screen whatever the rectangle; with PATINVERT, twice leaves the screen
// as it was.  It keeps its pattern after its bitmap is deleted.
TEST_F(DrawTest, PatternBrushTilesFromTheScreenOrigin) {
  // A checkerboard, a WORD per row: bits 7..0 of the first byte are pixels 0..7.
  const uint8_t bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits);
  ASSERT_NE(bitmap, NULL_HANDLE);
  const HBRUSH brush = CreatePatternBrush(bitmap);
  ASSERT_NE(brush, NULL_HANDLE);
  EXPECT_TRUE(DeleteObject(bitmap));
  SelectObject(dc, brush);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(255, 0, 0));
  EXPECT_TRUE(PatBlt(dc, 1, 1, 5, 3, PATCOPY));
  EXPECT_EQ(Screen(7, 5), (Rows{".......", ".#b#b#.", ".b#b#b.", ".#b#b#.", "......."}));

  win16::gdi::TheScreen().pixels.assign(16 * 12, 0);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 2, PATINVERT));
  EXPECT_EQ(Screen(5, 3), (Rows{"W.W..", ".W.W.", "....."}));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 2, PATINVERT));
  EXPECT_EQ(CountPixels(0), 16 * 12);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DrawTest, OnlyMonochromeBitmapsOfAFullPatternMakeBrushes) {
  EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), NULL_HANDLE);
  EXPECT_EQ(CreateBitmap(8, 8, 4, 1, nullptr), NULL_HANDLE);
  EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), NULL_HANDLE);
  const HBITMAP small = CreateBitmap(4, 8, 1, 1, nullptr);
  ASSERT_NE(small, NULL_HANDLE);
  EXPECT_EQ(CreatePatternBrush(small), NULL_HANDLE);
  EXPECT_EQ(CreatePatternBrush(red), NULL_HANDLE);  // not a bitmap
  DeleteObject(small);
}

TEST_F(DrawTest, FillRectExcludesRightAndBottom) {
  const RECT r{1, 1, 4, 3};
  EXPECT_NE(FillRect(dc, &r, red), 0);
  const RECT empty{5, 5, 5, 9}, inverted{9, 3, 7, 1};
  FillRect(dc, &empty, red);
  FillRect(dc, &inverted, red);
  EXPECT_EQ(Screen(6, 4), (Rows{"......", ".###..", ".###..", "......"}));
  EXPECT_EQ(CountPixels(kRed), 6);
  EXPECT_EQ(FillRect(dc, &r, 0x7777), 0);
  EXPECT_EQ(FillRect(dc, nullptr, red), 0);
}

TEST_F(DrawTest, RectangleOutlineAndInterior) {
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  EXPECT_TRUE(Rectangle(dc, 1, 1, 6, 5));
  SelectObject(dc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(Rectangle(dc, 8, 1, 12, 5));  // without a pen: one pixel narrower and lower
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(WHITE_PEN));
  EXPECT_TRUE(Rectangle(dc, 13, 1, 16, 4));
  Rectangle(dc, 1, 7, 2, 8);  // one pixel
  EXPECT_EQ(Screen(16, 9), (Rows{"................", ".WWWWW..###..WWW", ".W###W..###..W.W",
                                 ".W###W..###..WWW", ".WWWWW..........", "................",
                                 "................", ".W..............", "................"}));
}

TEST_F(DrawTest, LinesLeaveOutTheirLastPixel) {
  SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveTo(dc, 1, 1);
  EXPECT_TRUE(LineTo(dc, 5, 1));
  EXPECT_TRUE(LineTo(dc, 5, 4));
  EXPECT_TRUE(LineTo(dc, 2, 7));
  EXPECT_EQ(MoveTo(dc, 0, 0), DWORD(MAKELONG(2, 7)));
  EXPECT_EQ(Screen(8, 8), (Rows{"........", ".WWWWW..", ".....W..", ".....W..", ".....W..",
                                "....W...", "...W....", "........"}));

  // Styled pens.
  ResetTo(16, 12);
  dc = GetDC(NULL_HANDLE);
  SelectObject(dc, CreatePen(PS_DOT, 1, RGB(255, 255, 255)));
  MoveTo(dc, 0, 0);
  LineTo(dc, 8, 0);
  SelectObject(dc, CreatePen(PS_DASH, 1, RGB(255, 255, 255)));
  MoveTo(dc, 0, 1);
  LineTo(dc, 16, 1);
  EXPECT_EQ(Screen(16, 2), (Rows{"W.W.W.W.........", "WWWWWW..WWWWWW.."}));

  // A line from far outside draws only its part on the screen.
  ResetTo(16, 12);
  dc = GetDC(NULL_HANDLE);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveTo(dc, -32768, 5);
  LineTo(dc, 32767, 5);
  EXPECT_EQ(CountPixels(255), 16);
}

TEST_F(DrawTest, SetAndGetPixel) {
  EXPECT_EQ(SetPixel(dc, 3, 4, RGB(250, 5, 5)), RGB(255, 0, 0));  // the colour actually set
  EXPECT_EQ(Pixel(3, 4), kRed);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  for (POINT p : {POINT{-1, 0}, POINT{16, 0}, POINT{0, 12}, POINT{0, -1}}) {
    EXPECT_EQ(GetPixel(dc, p.x, p.y), 0xFFFFFFFFu);
    EXPECT_EQ(SetPixel(dc, p.x, p.y, 0), 0xFFFFFFFFu);
  }
  EXPECT_EQ(GetPixel(0x7777, 0, 0), 0xFFFFFFFFu);
}

TEST_F(DrawTest, ChangesAreReportedToTheHost) {
  auto& screen = win16::gdi::TheScreen();
  EXPECT_TRUE(screen.paletteChanged);  // a new screen: all of it
  EXPECT_EQ(screen.dirty.right, 16);
  EXPECT_EQ(screen.dirty.bottom, 12);
  win16::gdi::ClearChanges();
  EXPECT_FALSE(screen.paletteChanged);
  EXPECT_EQ(screen.dirty.right - screen.dirty.left, 0);

  SelectObject(dc, red);
  PatBlt(dc, 2, 3, 2, 2, PATCOPY);
  SetPixel(dc, 9, 1, 0);
  const POINT triangle[] = {{5, 5}, {8, 5}, {5, 9}};
  SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, triangle, 3);
  EXPECT_EQ(screen.dirty.left, 2);
  EXPECT_EQ(screen.dirty.top, 1);
  EXPECT_EQ(screen.dirty.right, 10);
  EXPECT_EQ(screen.dirty.bottom, 8);  // the triangle's row 8 holds no pixel centre
  EXPECT_FALSE(screen.paletteChanged);

  win16::gdi::ClearChanges();
  PatBlt(dc, 20, 20, 5, 5, PATCOPY);  // off the screen: nothing changes
  EXPECT_EQ(screen.dirty.right - screen.dirty.left, 0);
  const HPALETTE palette = MakePalette(4, PC_RESERVED);
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  EXPECT_TRUE(screen.paletteChanged);
}

}  // namespace
}  // namespace gdi_test
