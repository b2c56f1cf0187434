// Fonts: sizes and metrics, extents, dialog base units, MulDiv, and what text calls do when no
// font can be found at all.

#include "gdi_text_fixture.h"
#include "win16/gdi/font.h"
#include "win16/gdi/font_face.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gdi_test {
namespace {

using FontTest = TextTest;

TEST_F(FontTest, DialogFontMetricsAreThoseOfAnEightPointFont) {
  EXPECT_GE(tm.tmHeight, 11);
  EXPECT_LE(tm.tmHeight, 14);
  EXPECT_GE(tm.tmAveCharWidth, 5);
  EXPECT_LE(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);  // -MulDiv(8, 96, 72) is the character height
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

  // Every name the templates use, and an empty one, is the same face.
  const int width = Width("Old Password:");
  for (LPCSTR face : {"Helv", "System", "", "ms sans serif"}) {
    const HFONT other = DialogFont(face);
    SelectObject(dc, other);
    TEXTMETRIC m{};
    ASSERT_TRUE(GetTextMetrics(dc, &m)) << face;
    EXPECT_EQ(m.tmHeight, tm.tmHeight) << face;
    EXPECT_EQ(m.tmAveCharWidth, tm.tmAveCharWidth) << face;
    EXPECT_EQ(Width("Old Password:"), width) << face;
    SelectObject(dc, font);
    DeleteObject(other);
  }
}

TEST_F(FontTest, HeightsAreCellOrCharacterHeights) {
  for (INT height = 8; height <= 40; ++height) {
    const HFONT cell = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    const HFONT character = CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    TEXTMETRIC m{};
    SelectObject(dc, cell);
    ASSERT_TRUE(GetTextMetrics(dc, &m));
    EXPECT_LE(m.tmHeight, height);  // the largest size whose cell fits
    EXPECT_GE(m.tmHeight, height - 1);
    SelectObject(dc, character);
    ASSERT_TRUE(GetTextMetrics(dc, &m));
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, height);
    SelectObject(dc, font);
    DeleteObject(cell);
    DeleteObject(character);
  }
}

TEST_F(FontTest, LogicalFontAttributes) {
  LOGFONT lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "Helv");
  const HFONT bold = CreateFontIndirect(&lf);
  ASSERT_NE(bold, NULL_HANDLE);
  EXPECT_EQ(SelectObject(dc, bold), font);
  TEXTMETRIC m{};
  ASSERT_TRUE(GetTextMetrics(dc, &m));
  EXPECT_EQ(m.tmWeight, FW_BOLD);
  EXPECT_EQ(m.tmItalic, 1);
  EXPECT_EQ(m.tmUnderlined, 1);
  EXPECT_EQ(m.tmStruckOut, 1);
  EXPECT_EQ(CreateFontIndirect(nullptr), NULL_HANDLE);
}

// A fresh DC draws in the System font: the bitmap Helvetica Bold of 12 pixels in the period's
// System font cell of 16 rows (ascent 13, descent 3), 'x' 7 pixels wide, base units 8 x 16.
TEST_F(FontTest, StockSystemFont) {
  const HDC fresh = GetDC(NULL_HANDLE);
  TEXTMETRIC m{};
  ASSERT_TRUE(GetTextMetrics(fresh, &m));
  EXPECT_EQ(m.tmHeight, 16);
  EXPECT_EQ(m.tmAscent, 13);
  EXPECT_EQ(m.tmDescent, 3);
  EXPECT_EQ(m.tmInternalLeading, 4);  // the character height is 12
  EXPECT_EQ(m.tmAveCharWidth, 7);
  EXPECT_EQ(m.tmMaxCharWidth, 13);
  EXPECT_EQ(m.tmWeight, FW_BOLD);
  EXPECT_EQ(m.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0) << "not the bitmap face";
  EXPECT_EQ(GetDialogBaseUnits(), DWORD(MAKELONG(8, 16)));
  // Every character lies within the cell.
  const win16::gdi::FontFace* face = win16::gdi::FaceOfFont(GetStockObject(SYSTEM_FONT));
  ASSERT_NE(face, nullptr);
  for (int c = 0x20; c <= 0xFF; ++c) {
    const win16::gdi::Glyph& g = win16::gdi::GlyphOf(*face, uint8_t(c));
    EXPECT_LE(g.top, m.tmAscent) << c;
    EXPECT_LE(g.rows - g.top, m.tmDescent) << c;
  }
  EXPECT_EQ(SelectObject(fresh, font), GetStockObject(SYSTEM_FONT));
  ReleaseDC(NULL_HANDLE, fresh);
}

TEST_F(FontTest, ExtentIsTheSumOfAdvances) {
  for (const char* text :
       {"&Old Password:", "Generate Roduvodi", "\x80\x93\xC4\xE9\xFF", "i", ""}) {
    int sum = 0;
    for (const char* p = text; *p; ++p) sum += Advance(*p);
    const DWORD extent = GetTextExtent(dc, text, INT(std::strlen(text)));
    EXPECT_EQ(LOWORD(extent), sum) << text;
    EXPECT_EQ(HIWORD(extent), tm.tmHeight) << text;
  }
  EXPECT_GT(Width("W"), Width("i"));  // proportional
  EXPECT_EQ(GetTextExtent(0x7777, "a", 1), 0u);
  INT widths[3] = {};
  EXPECT_FALSE(GetCharWidth(dc, 0xFF, 0x100, widths));
  EXPECT_FALSE(GetCharWidth(dc, 'c', 'a', widths));
}

TEST_F(FontTest, DialogBaseUnits) {
  auto expected = [&](HDC in) {
    INT widths[26], lower[26];
    GetCharWidth(in, 'A', 'Z', widths);
    GetCharWidth(in, 'a', 'z', lower);
    int total = 0;
    for (int i = 0; i < 26; ++i) total += widths[i] + lower[i];
    TEXTMETRIC m{};
    GetTextMetrics(in, &m);
    return SIZE{INT((total / 26 + 1) / 2), m.tmHeight};
  };
  const SIZE units = win16::gdi::DialogBaseUnits(font);
  EXPECT_EQ(units.cx, expected(dc).cx);
  EXPECT_EQ(units.cy, expected(dc).cy);
  EXPECT_GE(units.cx, 5);
  EXPECT_LE(units.cx, 8);

  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const SIZE system = expected(dc);
  EXPECT_EQ(GetDialogBaseUnits(), DWORD(MAKELONG(system.cx, system.cy)));
  EXPECT_EQ(system.cy, 16);
}

TEST(MulDivTest, RoundsHalfAwayFromZero) {
  struct Case {
    INT number, numerator, denominator, result;
  };
  const Case cases[] = {
      {8, 96, 72, 11}, {-8, 96, 72, -11}, {10, 96, 72, 13},      {3, 1, 2, 2},
      {-3, 1, 2, -2},  {1, 1, -2, -1},    {300, 300, 3, 30000},  {-300, -300, 3, 30000},
      {7, 13, 4, 23},  {5, 2, 0, -32768}, {32767, 2, 1, -32768}, {-32768, 1, 1, -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

// Run in a process of its own, started afresh (fontconfig reads its configuration once): with a
// configuration that knows no fonts, text calls fail and say why once.
TEST(NoFontTest, TextCallsFailCleanlyAndSayWhyOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    const std::string config = ::testing::TempDir() + "gdi_text_no_fonts.conf";
    if (FILE* f = std::fopen(config.c_str(), "w")) {
      std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
      std::fclose(f);
    }
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    win16::Boot({.screenWidth = 20, .screenHeight = 20});
    auto& pixels = win16::gdi::TheScreen().pixels;
    std::fill(pixels.begin(), pixels.end(), 0);  // the desktop's paint
    const HDC dc = GetDC(NULL_HANDLE);
    const HFONT font = DialogFont();
    SelectObject(dc, font);
    TEXTMETRIC m{};
    RECT r{0, 0, 20, 20};
    const SIZE units = win16::gdi::DialogBaseUnits(font);
    const bool failed =
        !GetTextMetrics(dc, &m) && GetTextExtent(dc, "OK", 2) == 0 && !TextOut(dc, 0, 0, "OK", 2) &&
        !ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, "OK", 2, nullptr) &&
        DrawText(dc, "OK", -1, &r, DT_CALCRECT) == 0 && DrawText(dc, "OK", -1, &r, 0) == 0 &&
        units.cx == 8 && units.cy == 16 && GetDialogBaseUnits() == DWORD(MAKELONG(8, 16));
    int painted = 0;
    for (uint8_t p : win16::gdi::TheScreen().pixels) painted += p != 0;
    std::exit(failed && painted == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              "^win16: no font can be loaded for \"DejaVu Sans\" nor for sans-serif; text is "
              "not drawn\n$");
}

// Run in a process of its own, with a configuration of the DejaVu fonts and the 100 dpi bitmap
// fonts alone: no bitmap bold fits the System font's cell (of 100 dpi, the bold's cells are 13 and
// 17 rows), so the System font is DejaVu Sans Bold at that cell, the real bold face, while the
// dialog font is still the bitmap one.
TEST(NoBitmapSystemFontTest, SystemFontIsDejaVuSansBoldWhereNoBitmapBoldFits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    // The directories of the fonts kept, from the machine's own configuration.
    FcConfig* machine = FcInitLoadConfigAndFonts();
    std::string dejavu, bitmaps;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    FcConfigSubstitute(machine, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(machine, pattern, &result);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      dejavu = reinterpret_cast<const char*>(file);
      dejavu.erase(dejavu.find_last_of('/'));
    }
    FcStrList* dirs = FcConfigGetFontDirs(machine);
    while (FcChar8* dir = dirs ? FcStrListNext(dirs) : nullptr) {
      const std::string path = reinterpret_cast<const char*>(dir);
      if (bitmaps.empty() && path.size() > 7 && path.substr(path.size() - 7) == "/100dpi")
        bitmaps = path;
    }
    if (dirs) FcStrListDone(dirs);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(machine);
    if (dejavu.empty() || bitmaps.empty()) std::exit(2);

    const std::string config = ::testing::TempDir() + "gdi_text_no_bitmap_bold.conf";
    if (FILE* f = std::fopen(config.c_str(), "w")) {
      std::fprintf(f,
                   "<?xml version=\"1.0\"?>\n<fontconfig><dir>%s</dir><dir>%s</dir></fontconfig>\n",
                   dejavu.c_str(), bitmaps.c_str());
      std::fclose(f);
    }
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    win16::Boot({.screenWidth = 20, .screenHeight = 20});
    const HDC dc = GetDC(NULL_HANDLE);
    TEXTMETRIC system{}, dialog{};
    GetTextMetrics(dc, &system);
    SelectObject(dc, DialogFont());
    GetTextMetrics(dc, &dialog);
    const win16::gdi::FontFace* face = win16::gdi::FaceOfFont(GetStockObject(SYSTEM_FONT));
    const bool outline = system.tmHeight == 16 && system.tmWeight == FW_BOLD &&
                         (system.tmPitchAndFamily & TMPF_TRUETYPE) && face && !face->embolden;
    const bool bitmap = dialog.tmHeight == 13 && !(dialog.tmPitchAndFamily & TMPF_TRUETYPE);
    std::exit(outline && bitmap ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// Fontconfig belongs to the whole process: other libraries in it (the window decorations drawn
// through cairo and pango under Wayland) keep fonts of its caches until exit, when the platform's
// fonts are let go.
TEST(FontExitTest, FontsAreLetGoWhileOthersStillHoldFontconfigFonts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    win16::Boot({.screenWidth = 20, .screenHeight = 20});
    const HDC dc = GetDC(NULL_HANDLE);
    SelectObject(dc, DialogFont());
    TEXTMETRIC m{};
    const bool drawn = GetTextMetrics(dc, &m) && TextOut(dc, 0, 0, "OK", 2);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* held = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);  // kept to the end
    std::exit(drawn && held && held->nfont > 0 ? 0 : 1);
  };
  // What the stand-in holds stays to the end on purpose: the child makes no leak report.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string saved = asan ? asan : "";
  setenv("ASAN_OPTIONS", (saved + ":detect_leaks=0").c_str(), 1);
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
  if (asan) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}

}  // namespace
}  // namespace gdi_test
