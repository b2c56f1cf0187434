// Logical palettes: realization into the hardware palette, PALETTEINDEX colours, animation.

#include "gdi_fixture.h"
#include "win16/gdi/state.h"

namespace gdi_test {
namespace {

class PaletteTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    dc = GetDC(NULL_HANDLE);
  }

  // The hardware entry that a brush of `color` paints with in `in`, resolved when it draws.
  uint8_t Painted(COLORREF color, HDC in = NULL_HANDLE) {
    if (in == NULL_HANDLE) in = dc;
    const HBRUSH brush = CreateSolidBrush(color);
    SelectObject(in, brush);
    PatBlt(in, 0, 0, 1, 1, PATCOPY);
    SelectObject(in, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    return Pixel(0, 0);
  }

  static int HeldEntries() {
    int n = 0;
    for (HPALETTE h : win16::gdi::TheGdi().holder) n += h != NULL_HANDLE;
    return n;
  }

  HDC dc = NULL_HANDLE;
};

TEST_F(PaletteTest, HardwarePaletteStartsWithTheStaticColours) {
  struct Static {
    int index;
    COLORREF color;
  };
  const Static statics[] = {
      {0, RGB(0, 0, 0)},         {1, RGB(128, 0, 0)},       {2, RGB(0, 128, 0)},
      {3, RGB(128, 128, 0)},     {4, RGB(0, 0, 128)},       {5, RGB(128, 0, 128)},
      {6, RGB(0, 128, 128)},     {7, RGB(192, 192, 192)},   {8, RGB(192, 220, 192)},
      {9, RGB(166, 202, 240)},   {246, RGB(255, 251, 240)}, {247, RGB(160, 160, 164)},
      {248, RGB(128, 128, 128)}, {249, RGB(255, 0, 0)},     {250, RGB(0, 255, 0)},
      {251, RGB(255, 255, 0)},   {252, RGB(0, 0, 255)},     {253, RGB(255, 0, 255)},
      {254, RGB(0, 255, 255)},   {255, RGB(255, 255, 255)},
  };
  PALETTEENTRY hw[256];
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, hw), 256u);
  for (const Static& s : statics) EXPECT_EQ(ToRgb(hw[s.index]), s.color) << s.index;
  for (int i = 10; i <= 245; ++i) EXPECT_EQ(ToRgb(hw[i]), RGB(0, 0, 0)) << i;

  // The default palette lists them in that order.
  PALETTEENTRY def[20];
  ASSERT_EQ(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 20, def), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ToRgb(def[i]), statics[i].color) << i;

  EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 10, hw), 6u);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 256, 1, hw), 0u);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 1, nullptr), 256u);
  EXPECT_EQ(GetSystemPaletteEntries(0x7777, 0, 1, hw), 0u);
}

TEST_F(PaletteTest, CreatePaletteChecksTheHeader) {
  struct Case {
    WORD version, count;
    bool made;
  };
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 257 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  for (const Case& c : {Case{0x300, 1, true}, Case{0x300, 256, true}, Case{0x300, 0, false},
                        Case{0x300, 257, false}, Case{0x200, 8, false}, Case{0x301, 8, false}}) {
    lp->palVersion = c.version;
    lp->palNumEntries = c.count;
    EXPECT_EQ(CreatePalette(lp) != NULL_HANDLE, c.made) << c.version << " " << c.count;
  }
  EXPECT_EQ(CreatePalette(nullptr), NULL_HANDLE);

  // The palette is a copy: the block may change or go afterwards.
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
  const HPALETTE p = CreatePalette(lp);
  lp->palPalEntry[0] = PALETTEENTRY{9, 9, 9, 0};
  PALETTEENTRY e;
  ASSERT_EQ(GetPaletteEntries(p, 0, 1, &e), 1u);
  EXPECT_EQ(ToRgb(e), RGB(1, 2, 3));
  EXPECT_EQ(e.peFlags, PC_RESERVED);
}

TEST_F(PaletteTest, PaletteIndexBeforeAndAfterRealize) {
  // The default palette: its 20 entries are the static colours in order.
  for (auto [i, entry] : {std::pair{0, 0}, {7, 7}, {9, 9}, {10, 246}, {19, 255}, {20, 0}}) {
    EXPECT_EQ(Painted(PALETTEINDEX(i)), entry) << "default palette, index " << i;
  }

  const HPALETTE palette = MakePalette(235, PC_RESERVED);
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  const HBRUSH early = CreateSolidBrush(PALETTEINDEX(100));
  // Not realized yet: the same fallback.
  for (auto [i, entry] : {std::pair{3, 3}, {12, 248}, {100, 0}, {235, 0}}) {
    EXPECT_EQ(Painted(PALETTEINDEX(i)), entry) << "before realize, index " << i;
  }

  EXPECT_EQ(RealizePalette(dc), 235u);
  for (auto [i, entry] : {std::pair{0, 10}, {3, 13}, {100, 110}, {234, 244}, {235, 0}, {999, 0}}) {
    EXPECT_EQ(Painted(PALETTEINDEX(i)), entry) << "after realize, index " << i;
  }
  // A brush made before the realization paints with the mapping at the time it draws.
  SelectObject(dc, early);
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(Pixel(0, 0), 110);

  // Another DC with the default palette still sees the static colours.
  const HDC other = GetDC(NULL_HANDLE);
  EXPECT_EQ(Painted(PALETTEINDEX(3), other), 3);
}

TEST_F(PaletteTest, ReservedEntriesTakeFreeHardwareEntries) {
  struct Case {
    int count;
    UINT changed;
    int lastMapsTo;
  };
  // 236 entries are free; reserved entries past them fall back to the nearest colour.
  for (const Case& c : {Case{235, 235, 244}, Case{236, 236, 245}, Case{240, 236, 246}}) {
    ResetTo(16, 12);
    dc = GetDC(NULL_HANDLE);
    const HPALETTE palette = MakePalette(c.count, PC_RESERVED);
    SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(dc), c.changed) << c.count;
    EXPECT_EQ(HeldEntries(), int(c.changed));
    // Each reserved entry with an entry of its own shows its colour there.
    for (int i = 0; i < int(c.changed); ++i) {
      ASSERT_EQ(ToRgb(HardwareEntry(10 + i)), RGB(i, 2 * i, 3 * i)) << i;
    }
    EXPECT_EQ(Painted(PALETTEINDEX(c.count - 1)), c.lastMapsTo) << c.count;
    // One without an entry of its own does not animate the entry it borrowed.
    const PALETTEENTRY black{0, 0, 0, PC_RESERVED};
    AnimatePalette(palette, UINT(c.count - 1), 1, &black);
    EXPECT_EQ(ToRgb(HardwareEntry(c.lastMapsTo)) == RGB(0, 0, 0), c.count <= 236) << c.count;
  }
}

TEST_F(PaletteTest, AnimationRecoloursWhatWasDrawn) {
  const HPALETTE palette = MakePalette(235, PC_RESERVED);
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(5));
  SelectObject(dc, brush);
  PatBlt(dc, 2, 2, 6, 4, PATCOPY);
  ASSERT_EQ(CountPixels(15), 24);
  const std::vector<uint8_t> before = win16::gdi::TheScreen().pixels;
  win16::gdi::ClearChanges();

  const PALETTEENTRY colour{200, 100, 50, PC_RESERVED};
  AnimatePalette(palette, 5, 1, &colour);
  const auto& screen = win16::gdi::TheScreen();
  EXPECT_EQ(screen.pixels, before);
  EXPECT_EQ(ToRgb(HardwareEntry(15)), RGB(200, 100, 50));
  EXPECT_TRUE(screen.paletteChanged);
  EXPECT_EQ(screen.dirty.right - screen.dirty.left, 0);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 100, 50));
  PALETTEENTRY logical;
  GetPaletteEntries(palette, 5, 1, &logical);
  EXPECT_EQ(ToRgb(logical), RGB(200, 100, 50));

  // All 235 at once, as the saver does; a range past the end stops at the end.
  std::vector<PALETTEENTRY> ramp(240);
  for (int i = 0; i < 240; ++i) ramp[i] = PALETTEENTRY{BYTE(255 - i), 7, 9, PC_RESERVED};
  AnimatePalette(palette, 0, 240, ramp.data());
  for (int i = 0; i < 235; ++i) ASSERT_EQ(ToRgb(HardwareEntry(10 + i)), RGB(255 - i, 7, 9));
  EXPECT_EQ(ToRgb(HardwareEntry(245)), RGB(0, 0, 0));
  EXPECT_EQ(screen.pixels, before);

  // Entries that are not PC_RESERVED do not animate.
  const HPALETTE plain = MakePalette(30, 0);
  const HDC other = GetDC(NULL_HANDLE);
  SelectPalette(other, plain, FALSE);
  RealizePalette(other);
  const uint8_t entry = Painted(PALETTEINDEX(20), other);
  const PALETTEENTRY old = HardwareEntry(entry);
  AnimatePalette(plain, 20, 1, &colour);
  EXPECT_EQ(ToRgb(HardwareEntry(entry)), ToRgb(old));
  GetPaletteEntries(plain, 20, 1, &logical);
  EXPECT_EQ(ToRgb(logical), RGB(20, 40, 60));
}

TEST_F(PaletteTest, TheSaversPaletteFromStartToEnd) {
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 235 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 235;
  for (int i = 0; i < 235; ++i) (&lp->palPalEntry[0])[i] = PALETTEENTRY{0, 0, 0, PC_RESERVED};
  const HPALETTE animated = CreatePalette(lp);
  const HPALETTE previous = SelectPalette(dc, animated, FALSE);
  EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 235u);
  EXPECT_EQ(RealizePalette(dc), 0u);  // again: nothing changes
  EXPECT_EQ(Painted(PALETTEINDEX(17)), 27);

  EXPECT_TRUE(UnrealizeObject(previous));
  EXPECT_EQ(SelectPalette(dc, previous, FALSE), animated);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_TRUE(DeleteObject(animated));
  EXPECT_EQ(HeldEntries(), 0);                // its hardware entries are free again
  EXPECT_EQ(Painted(PALETTEINDEX(17)), 253);  // the default palette's static colour
  EXPECT_EQ(GetPaletteEntries(animated, 0, 1, nullptr), 0u);
}

TEST_F(PaletteTest, TheLastRealizedPaletteTakesOver) {
  const HPALETTE first = MakePalette(10, PC_RESERVED);
  SelectPalette(dc, first, FALSE);
  EXPECT_EQ(RealizePalette(dc), 10u);

  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 10 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 10;
  for (int i = 0; i < 10; ++i)
    (&lp->palPalEntry[0])[i] = PALETTEENTRY{90, 90, BYTE(i), PC_RESERVED};
  const HPALETTE second = CreatePalette(lp);
  const HDC other = GetDC(NULL_HANDLE);
  SelectPalette(other, second, FALSE);
  EXPECT_EQ(RealizePalette(other), 10u);
  EXPECT_EQ(ToRgb(HardwareEntry(10)), RGB(90, 90, 0));
  EXPECT_EQ(Painted(PALETTEINDEX(4), other), 14);

  // The first gave its entries up: it falls back, and animating it touches no hardware entry.
  EXPECT_EQ(Painted(PALETTEINDEX(4)), 4);
  const PALETTEENTRY red{255, 0, 0, PC_RESERVED};
  AnimatePalette(first, 0, 1, &red);
  EXPECT_EQ(ToRgb(HardwareEntry(10)), RGB(90, 90, 0));

  // Realized again, it takes the entries back with its current colours.
  EXPECT_EQ(RealizePalette(dc), 10u);
  EXPECT_EQ(ToRgb(HardwareEntry(10)), RGB(255, 0, 0));
  EXPECT_EQ(Painted(PALETTEINDEX(4), other), 4);

  // UnrealizeObject forgets the mapping; the next realization maps it anew.
  EXPECT_TRUE(UnrealizeObject(first));
  EXPECT_EQ(Painted(PALETTEINDEX(4)), 4);
  EXPECT_EQ(RealizePalette(dc), 10u);
  EXPECT_EQ(Painted(PALETTEINDEX(4)), 14);
}

TEST_F(PaletteTest, EntriesMapByTheirFlags) {
  const PALETTEENTRY entries[] = {
      {255, 0, 0, 0},              // a static colour: reused
      {255, 0, 0, PC_NOCOLLAPSE},  // takes a free entry all the same
      {1, 2, 3, 0},                // takes a free entry
      {1, 2, 3, 0},                // shares it
      {7, 0, 0, PC_EXPLICIT},      // hardware entry 7
      {250, 0, 0, PC_EXPLICIT},    // hardware entry 250
      {1, 2, 3, PC_RESERVED},      // an entry of its own
      {1, 2, 3, 0},                // shares the first, not the reserved one
  };
  const int expected[] = {249, 10, 11, 11, 7, 250, 12, 11};
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof entries);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 8;
  std::copy(std::begin(entries), std::end(entries), &lp->palPalEntry[0]);
  SelectPalette(dc, CreatePalette(lp), FALSE);
  EXPECT_EQ(RealizePalette(dc), 3u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Painted(PALETTEINDEX(i)), expected[i]) << i;
}

TEST_F(PaletteTest, PaletteRgbAndPlainRgb) {
  const HPALETTE palette = MakePalette(40, 0);
  SelectPalette(dc, palette, FALSE);
  // Before realization PALETTERGB matches the static colours.
  EXPECT_EQ(GetNearestColor(dc, PALETTERGB(10, 20, 30)), RGB(0, 0, 0));
  RealizePalette(dc);
  struct Case {
    COLORREF asked, got;
  };
  for (const Case& c :
       {Case{PALETTERGB(10, 20, 30), RGB(10, 20, 30)},
        Case{PALETTERGB(11, 21, 32), RGB(11, 22, 33)}, Case{RGB(10, 20, 30), RGB(0, 0, 0)},
        Case{RGB(200, 200, 200), RGB(192, 192, 192)}, Case{RGB(250, 10, 5), RGB(255, 0, 0)},
        Case{PALETTEINDEX(39), RGB(39, 78, 117)}}) {
    EXPECT_EQ(GetNearestColor(dc, c.asked), c.got) << std::hex << c.asked;
  }
  EXPECT_EQ(GetNearestColor(0x7777, 0), 0xFFFFFFFFu);
}

TEST_F(PaletteTest, GetAndSetPaletteEntries) {
  const HPALETTE palette = MakePalette(10, 0);
  PALETTEENTRY e[12];
  struct Range {
    UINT start, count, got;
  };
  for (const Range& r :
       {Range{0, 10, 10}, Range{0, 12, 10}, Range{8, 5, 2}, Range{10, 1, 0}, Range{3, 0, 0}}) {
    EXPECT_EQ(GetPaletteEntries(palette, r.start, r.count, e), r.got) << r.start;
    EXPECT_EQ(SetPaletteEntries(palette, r.start, r.count, e), r.got) << r.start;
  }
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 10u);
  EXPECT_EQ(GetPaletteEntries(0x7777, 0, 1, e), 0u);
  EXPECT_EQ(SetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 1, e), 0u);

  // New entries take effect at the next realization.
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  const PALETTEENTRY pink{255, 0, 255, 0}, reserved{70, 80, 90, PC_RESERVED};
  EXPECT_EQ(SetPaletteEntries(palette, 2, 1, &pink), 1u);
  EXPECT_EQ(SetPaletteEntries(palette, 3, 1, &reserved), 1u);
  EXPECT_EQ(Painted(PALETTEINDEX(2)), 11);
  RealizePalette(dc);
  EXPECT_EQ(Painted(PALETTEINDEX(2)), 253);
  EXPECT_EQ(ToRgb(HardwareEntry(Painted(PALETTEINDEX(3)))), RGB(70, 80, 90));
}

}  // namespace
}  // namespace gdi_test
