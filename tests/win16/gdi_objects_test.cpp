// Device contexts, their capabilities, stock objects and the rules of selecting and deleting.

#include "gdi_fixture.h"
#include "win16/gdi/dc.h"

#include <set>

namespace gdi_test {
namespace {

// Checks which handles the GDI calls accept, what they return, and when an object may be selected
// or deleted. The tests read DC state through returned values, since selecting or moving reports
// what was there before, and judge brushes and pens by the pixels they leave. The fixture gives
// each test a freshly booted 16 x 12 black screen and a screen DC in `dc`. A test that reboots or
// releases that DC stores a new one in `dc`, because TearDown releases whatever it then holds. The
// window DC test takes its geometry from file-level variables read by `Provider`.
class ObjectsTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    // Must follow the base SetUp, which shuts the platform down and boots it again.
    dc = GetDC(NULL_HANDLE);
  }
  void TearDown() override {
    ReleaseDC(NULL_HANDLE, dc);
    GdiTest::TearDown();
  }

  // What a 1 x 1 PATCOPY with `brush` leaves on the screen.
  COLORREF PaintedBy(HBRUSH brush) {
    // Starts from black, so a brush that paints nothing reads back as RGB(0, 0, 0).
    PatBlt(dc, 0, 0, 1, 1, BLACKNESS);
    const HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
    // Without this the helper would leave `brush` selected, and a later DeleteObject on it would
    // be refused.
    SelectObject(dc, old);
    return GetPixel(dc, 0, 0);
  }

  HDC dc = NULL_HANDLE;
};

TEST_F(ObjectsTest, NewDcHasTheDefaultAttributes) {
  const HDC other = GetDC(NULL_HANDLE);
  ASSERT_NE(other, NULL_HANDLE);
  EXPECT_NE(other, dc);
  // Each default is read by replacing it, as the call returns the object selected before.
  EXPECT_EQ(SelectObject(other, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(other, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(other, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectPalette(other, GetStockObject(DEFAULT_PALETTE), FALSE),
            GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetPolyFillMode(other), ALTERNATE);
  EXPECT_EQ(MoveTo(other, 5, 7), DWORD(MAKELONG(0, 0)));
  // The previous position comes back packed, x in the low word and y in the high one: (5, 7) is
  // 0x00070005.
  EXPECT_EQ(MoveTo(other, 0, 0), DWORD(MAKELONG(5, 7)));
  EXPECT_EQ(ReleaseDC(NULL_HANDLE, other), 1);
  EXPECT_EQ(ReleaseDC(NULL_HANDLE, other), 0);
  EXPECT_EQ(GetPolyFillMode(other), 0);  // no longer a DC
}

TEST_F(ObjectsTest, StockObjects) {
  struct Brush {
    INT index;
    COLORREF painted;
  };
  for (const Brush& b :
       {Brush{WHITE_BRUSH, RGB(255, 255, 255)}, Brush{LTGRAY_BRUSH, RGB(192, 192, 192)},
        Brush{GRAY_BRUSH, RGB(128, 128, 128)}, Brush{BLACK_BRUSH, RGB(0, 0, 0)},
        Brush{NULL_BRUSH, RGB(0, 0, 0)}}) {
    EXPECT_EQ(PaintedBy(GetStockObject(b.index)), b.painted) << "brush " << b.index;
  }
  // Only selection is checked here, not the painted colour.
  EXPECT_NE(SelectObject(dc, GetStockObject(DKGRAY_BRUSH)), NULL_HANDLE);

  struct Pen {
    INT index;
    int pixels;
  };
  for (const Pen& p : {Pen{WHITE_PEN, 4}, Pen{NULL_PEN, 0}}) {
    PatBlt(dc, 0, 0, 16, 12, BLACKNESS);
    SelectObject(dc, GetStockObject(p.index));
    // LineTo moves the current position, so without this the second pass would start at (4, 0),
    // where the first one ended.
    MoveTo(dc, 0, 0);
    LineTo(dc, 4, 0);
    // The end point is left out: a line from (0, 0) to (4, 0) covers x = 0 to 3, four pixels.
    EXPECT_EQ(CountPixels(255), p.pixels) << "pen " << p.index;
  }
  // A black line can only be counted on a screen that is not black.
  PatBlt(dc, 0, 0, 16, 12, WHITENESS);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveTo(dc, 0, 0);
  LineTo(dc, 0, 3);
  EXPECT_EQ(CountPixels(0), 3);

  PALETTEENTRY entries[21];
  // Asks for one entry more than the palette has; the count is cut to the 20 that exist.
  EXPECT_EQ(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 21, entries), 20u);
  EXPECT_EQ(ToRgb(entries[0]), RGB(0, 0, 0));
  EXPECT_EQ(ToRgb(entries[19]), RGB(255, 255, 255));

  // Each stock object is one handle of its own; unknown indices have none.
  std::set<HGDIOBJ> handles;
  for (INT i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 15}) handles.insert(GetStockObject(i));
  EXPECT_EQ(handles.size(), 11u);
  // The size check alone would still pass if one of the eleven handles were null.
  EXPECT_EQ(handles.count(NULL_HANDLE), 0u);
  for (INT i : {-1, 9, 10, 12, 14, 16, 100}) EXPECT_EQ(GetStockObject(i), NULL_HANDLE) << i;
}

TEST_F(ObjectsTest, SelectObjectReturnsThePreviousOfItsKind) {
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  const HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
  ASSERT_NE(brush, NULL_HANDLE);
  ASSERT_NE(pen, NULL_HANDLE);
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  // Pens and brushes are held separately: the brush selected just before is not what comes back.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);

  const HPALETTE palette = MakePalette(4, 0);
  EXPECT_EQ(SelectObject(dc, palette), NULL_HANDLE);  // palettes go through SelectPalette
  EXPECT_EQ(SelectObject(dc, 0x7777), NULL_HANDLE);
  EXPECT_EQ(SelectObject(dc, dc), NULL_HANDLE);
  EXPECT_EQ(SelectObject(0x7777, brush), NULL_HANDLE);
  // Getting NULL_BRUSH back shows that the refused selections above left the DC's brush alone.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(SelectPalette(dc, brush, FALSE), NULL_HANDLE);
  EXPECT_EQ(SelectPalette(0x7777, palette, FALSE), NULL_HANDLE);
}

TEST_F(ObjectsTest, CreatePenStyles) {
  for (INT style : {PS_SOLID, PS_DASH, PS_DOT, PS_NULL}) {
    EXPECT_NE(CreatePen(style, 1, 0), NULL_HANDLE) << style;
  }
  EXPECT_EQ(CreatePen(42, 1, 0), NULL_HANDLE);

  // A wide pen draws one pixel wide.
  const HPEN wide = CreatePen(PS_SOLID, 5, RGB(255, 255, 255));
  SelectObject(dc, wide);
  MoveTo(dc, 1, 5);
  LineTo(dc, 9, 5);
  // x runs from 1 to 8 on a single row, so 8 pixels; a pen five pixels wide would cover several
  // rows.
  EXPECT_EQ(CountPixels(255), 8);
}

TEST_F(ObjectsTest, DeleteObjectRules) {
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HPALETTE palette = MakePalette(8, PC_RESERVED);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  // Selecting the palette is enough to block its deletion below; it is never realized here.
  SelectPalette(dc, palette, FALSE);

  // Stock objects: TRUE, and they stay as they were.
  for (INT i : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
    EXPECT_TRUE(DeleteObject(GetStockObject(i))) << i;
  }
  EXPECT_EQ(PaintedBy(GetStockObject(WHITE_BRUSH)), RGB(255, 255, 255));

  // Selected into a live DC: refused, and still usable.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(palette));
  // `brush` is already the selected one, so the helper puts the same brush back and it stays in
  // use.
  EXPECT_EQ(PaintedBy(brush), RGB(255, 0, 0));

  // Deselected: freed, and the handle is dead.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(dc, brush), NULL_HANDLE);

  // Releasing the DC lets go of what it held.
  const HDC other = GetDC(NULL_HANDLE);
  SelectObject(other, pen);
  // `pen` is in both DCs and `palette` only in this one, so the palette becomes deletable now and
  // the pen only after `other` is released too.
  ReleaseDC(NULL_HANDLE, dc);
  EXPECT_FALSE(DeleteObject(pen));  // still in `other`
  EXPECT_TRUE(DeleteObject(palette));
  ReleaseDC(NULL_HANDLE, other);
  EXPECT_TRUE(DeleteObject(pen));

  EXPECT_FALSE(DeleteObject(NULL_HANDLE));
  EXPECT_FALSE(DeleteObject(0x7777));
  dc = GetDC(NULL_HANDLE);
  EXPECT_FALSE(DeleteObject(dc));  // a DC is released, not deleted
  // A dead handle would give 0, so this shows that the refused deletion left the DC working.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
}

TEST_F(ObjectsTest, UnrealizeObjectByKind) {
  EXPECT_TRUE(UnrealizeObject(CreateSolidBrush(0)));
  // Stock brushes and palettes are accepted like created ones; pens and unknown handles are not.
  EXPECT_TRUE(UnrealizeObject(GetStockObject(GRAY_BRUSH)));
  EXPECT_TRUE(UnrealizeObject(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_TRUE(UnrealizeObject(MakePalette(3, 0)));
  EXPECT_FALSE(UnrealizeObject(GetStockObject(BLACK_PEN)));
  EXPECT_FALSE(UnrealizeObject(0x7777));
}

TEST_F(ObjectsTest, DeviceCaps) {
  struct Cap {
    INT index;
    INT at640;
    INT at1920;
  };
  // HORZSIZE and VERTSIZE are millimetres at 96 pixels per inch, rounded to nearest: 640 / 96 *
  // 25.4 = 169.3 gives 169, and 1080 / 96 * 25.4 = 285.75 gives 286.
  const Cap caps[] = {
      {HORZRES, 640, 1920},    {VERTRES, 480, 1080},  {BITSPIXEL, 8, 8},
      {PLANES, 1, 1},          {NUMCOLORS, 20, 20},   {RASTERCAPS, 0x0101, 0x0101},
      {SIZEPALETTE, 256, 256}, {NUMRESERVED, 20, 20}, {COLORRES, 18, 18},
      {LOGPIXELSX, 96, 96},    {LOGPIXELSY, 96, 96},  {TECHNOLOGY, DT_RASDISPLAY, DT_RASDISPLAY},
      {HORZSIZE, 169, 508},    {VERTSIZE, 127, 286},
  };
  for (int size = 0; size < 2; ++size) {
    // Released before ResetTo, which shuts down the platform the handle belongs to.
    ReleaseDC(NULL_HANDLE, dc);
    if (size == 0)
      ResetTo(640, 480);
    else
      ResetTo(1920, 1080);
    dc = GetDC(NULL_HANDLE);
    for (const Cap& c : caps) {
      EXPECT_EQ(GetDeviceCaps(dc, c.index), size == 0 ? c.at640 : c.at1920) << c.index;
    }
  }
  EXPECT_EQ(GetDeviceCaps(0x7777, HORZRES), 0);
}

TEST_F(ObjectsTest, ReportedDepth) {
  struct Depth {
    INT bits, planes;
    bool palette;
  };
  for (const Depth& d : {Depth{4, 1, false}, Depth{1, 4, false}, Depth{16, 1, false},
                         Depth{24, 1, false}, Depth{8, 1, true}}) {
    win16::gdi::SetDisplayDepth(d.bits, d.planes);
    // The DC was opened before the depth changed, so the capabilities are looked up at each call.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), d.bits);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), d.planes);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, d.palette ? RC_PALETTE : 0)
        << d.bits << "x" << d.planes;
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, RC_BITBLT);
  }
  // The loop ends at depth 8, so another depth is set first; the 8 read below can then only come
  // from the reboot.
  win16::gdi::SetDisplayDepth(24, 1);
  ResetTo(16, 12);
  dc = GetDC(NULL_HANDLE);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
}

win16::gdi::DcGeometry geometry;
HWND existing = 0;
int asked = 0;
// Counts every query, refused ones included, and fills `out` only for the window in `existing`.
// Returning false makes GetDC fail for that window.
bool Provider(HWND hwnd, bool, win16::gdi::DcGeometry& out) {
  ++asked;
  if (hwnd != existing) return false;
  out = geometry;
  return true;
}

TEST_F(ObjectsTest, WindowDcs) {
  EXPECT_EQ(GetDC(0x5000), NULL_HANDLE);  // no provider: no window DCs

  win16::gdi::SetGeometryProvider(Provider);
  existing = 0x5000;
  geometry.origin = POINT{4, 3};
  // Screen coordinates with right and bottom excluded: columns 4 to 9 and rows 3 to 7.
  geometry.visible = win16::gdi::Region::FromRect(RECT{4, 3, 10, 8});
  EXPECT_EQ(GetDC(0x5001), NULL_HANDLE);
  const HDC window = GetDC(0x5000);
  ASSERT_NE(window, NULL_HANDLE);
  EXPECT_EQ(win16::gdi::DcWindow(window), 0x5000);
  EXPECT_EQ(win16::gdi::DcWindow(dc), NULL_HANDLE);

  // Logical (0, 0) is the window's origin; the visible part is asked for at every call.
  asked = 0;
  EXPECT_EQ(SetPixel(window, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(4, 3), 255);
  // Logical x = 6 is screen x = 4 + 6 = 10, the first column past the visible part.
  EXPECT_EQ(SetPixel(window, 6, 0, RGB(255, 255, 255)), 0xFFFFFFFF);  // outside the window
  EXPECT_EQ(GetPixel(window, -1, 0), 0xFFFFFFFF);
  // One query per pixel call, also for the two that fell outside; `Pixel` reads the screen's
  // memory directly and adds none.
  EXPECT_EQ(asked, 3);

  const HDC whole = win16::gdi::OpenDc(0x5000, false);
  ASSERT_NE(whole, NULL_HANDLE);
  // The refused release leaves the DC open, so the next one, with the right window, succeeds.
  EXPECT_EQ(ReleaseDC(0x5001, window), 0);  // not that window's DC
  EXPECT_EQ(ReleaseDC(0x5000, window), 1);
  EXPECT_EQ(ReleaseDC(0x5000, whole), 1);
}

}  // namespace
}  // namespace gdi_test
