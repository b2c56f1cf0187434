// Drawing text: TextOut and ExtTextOut with the DC's colours, modes and alignment, DrawText's
// layout, and clipping.  Layouts are checked against the same lines drawn one by one by TextOut.

#include "gdi_text_fixture.h"
#include "win16/gdi/dc.h"

#include <set>

namespace gdi_test {
namespace {

using win16::gdi::Region;
using TextDrawTest = TextTest;

// The opaque picture is the reference for the transparent one. The same glyphs are drawn twice at
// (5, 7), so a text pixel must stay a text pixel, and a background pixel must turn into an
// untouched one.
TEST_F(TextDrawTest, OpaqueFillsTheCellsTransparentLeavesThemAlone) {
  const char* text = "Points on edge";
  const int width = Width(text);
  const Rows opaque = Render([&] { EXPECT_TRUE(TextOut(dc, 5, 7, text, 14)); });
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  const Rows transparent = Render([&] { TextOut(dc, 5, 7, text, 14); });
  int ink = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool cell = x >= 5 && x < 5 + width && y >= 7 && y < 7 + tm.tmHeight;
      const char o = opaque[y][x], t = transparent[y][x];
      // In OPAQUE mode a pixel is untouched exactly when it lies outside the cell, which is the
      // text's extent wide and tmHeight rows high. A gap between characters or one row too many
      // fails here.
      ASSERT_EQ(o == '.', !cell) << x << "," << y;
      ASSERT_EQ(t, o == '#' ? '#' : '.') << x << "," << y;
      ink += o == '#';
    }
  }
  // Cells filled with background and no glyphs at all would satisfy the loop above. Asking for
  // more than 56 text pixels, four a character, rules that out.
  EXPECT_GT(ink, 14 * 4);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkMode(dc, 3), 0);  // not a mode
  EXPECT_FALSE(TextOut(dc, 0, 0, "x", -1));
}

// The bytes of the ANSI set draw the characters of Windows-1252: those of 0x80-0x9F and the
// accented letters each have a glyph of their own, not the one of a character the face lacks
// (0x81, unused in the set).
TEST_F(TextDrawTest, TheAnsiSetDrawsTheCharactersOfWindows1252) {
  // The DC is still in OPAQUE mode, so each picture holds the background cell as well as the ink.
  // Two glyphs therefore differ if their advances differ, even where their shapes agree.
  auto drawn = [&](const char* c) { return Render([&] { TextOut(dc, 2, 2, c, 1); }); };
  const Rows missing = drawn("\x81");
  std::set<Rows> seen;
  for (const char* c : {"\x80", "\x8A", "\x8C", "\x92", "\x93", "\x96", "\x9C", "\x9F", "\xA3",
                        "\xC4", "\xDF", "\xE4", "\xE9", "\xFC", "\xFF"}) {
    const Rows glyph = drawn(c);
    // The cast to uint8_t keeps a signed char from printing as a negative number's long hex form.
    EXPECT_NE(glyph, missing) << std::hex << int(uint8_t(*c));
    // insert reports false when an equal picture is already in the set, so this compares each
    // glyph with all those before it.
    EXPECT_TRUE(seen.insert(glyph).second) << std::hex << int(uint8_t(*c)) << " draws as another";
  }
}

// However the face is drawn, only the text and background entries appear: no grey levels.
TEST_F(TextDrawTest, OnlyTheTextAndBackgroundEntriesAppear) {
  // The range 0x20 to 0xFF is 224 characters, which the loop below takes as 28 strings of 8. A
  // range whose size is not a multiple of 8 would make the last TextOut read past the end.
  std::string all;
  for (int c = 0x20; c <= 0xFF; ++c) all += char(c);
  struct Case {
    INT height, weight;
    BYTE italic, underline;
  };
  const Case cases[] = {
      {-11, FW_NORMAL, 0, 0}, {16, FW_BOLD, 0, 0}, {-24, FW_NORMAL, 1, 0}, {13, FW_BOLD, 0, 1}};
  for (const Case& c : cases) {
    const HFONT f =
        CreateFont(c.height, 0, 0, 0, c.weight, c.italic, c.underline, 0, 0, 0, 0, 0, 0, "Helv");
    SelectObject(dc, f);
    std::set<uint8_t> seen;
    for (size_t at = 0; at < all.size(); at += 8) {
      Render([&] { TextOut(dc, 0, 0, all.data() + at, 8); });
      // The raw screen entries are collected over all 28 strings before the comparison. The set
      // must come out exactly: 0 from the cleared screen, and the two entries of the text and
      // background colours. A single blended pixel adds a fourth member.
      for (uint8_t p : win16::gdi::TheScreen().pixels) seen.insert(p);
    }
    EXPECT_EQ(seen, (std::set<uint8_t>{0, kWhite, kYellow})) << c.height;
    // The fixture's font goes back into the DC first, so that the font being deleted is no longer
    // selected.
    SelectObject(dc, font);
    DeleteObject(f);
  }
}

// Text colours resolve as brush colours do: RGB to the nearest static colour, PALETTEINDEX
// through the DC's palette.
TEST_F(TextDrawTest, TextColoursResolveAsBrushesDo) {
  const HPALETTE palette = MakePalette(40, PC_RESERVED);
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  SetBkMode(dc, TRANSPARENT);
  for (COLORREF color : {RGB(250, 10, 10), RGB(0, 0, 120), PALETTEINDEX(3), PALETTEINDEX(33)}) {
    // A one-pixel fill with a brush of the same colour finds the entry to expect. It has to be
    // read before Render, which clears the screen.
    const HBRUSH brush = CreateSolidBrush(color);
    const RECT one{0, 0, 1, 1};
    FillRect(dc, &one, brush);
    const uint8_t expected = Pixel(0, 0);
    DeleteObject(brush);
    SetTextColor(dc, color);
    EXPECT_EQ(GetTextColor(dc), color);
    Render([&] { TextOut(dc, 0, 0, "W", 1); });
    EXPECT_GT(CountPixels(expected), 5) << std::hex << color;
    // Every pixel is either cleared or of the expected entry. This needs colours that do not
    // resolve to entry 0, because the cleared pixels would then be counted twice.
    EXPECT_EQ(CountPixels(0) + CountPixels(expected), kWidth * kHeight) << std::hex << color;
  }
  // The setter returns the colour it replaces, here the yellow chosen in SetUp.
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(0x7777, 0), CLR_INVALID);
}

TEST_F(TextDrawTest, AlignmentPlacesTheCell) {
  const char* text = "Cancel";
  const int width = Width(text);
  struct Case {
    UINT align;
    int dx, dy;  // where the cell's top-left corner goes, from (x, y)
  };
  // Offsets lead from the reference point to the cell's corner. With TA_CENTER the halving drops
  // the remainder: a width of 35 gives -17, so 17 columns lie left of x and 18 from x on.
  const Case cases[] = {{TA_TOP | TA_LEFT, 0, 0},
                        {TA_BASELINE | TA_LEFT, 0, -tm.tmAscent},
                        {TA_BOTTOM | TA_RIGHT, -width, -tm.tmHeight},
                        {TA_TOP | TA_CENTER, -width / 2, 0}};
  for (const Case& c : cases) {
    // Each round starts from top-left again, both to draw the reference picture and to make the
    // old value returned by the next SetTextAlign known.
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    const Rows expected = Render([&] { TextOut(dc, INT(100 + c.dx), INT(30 + c.dy), text, 6); });
    EXPECT_EQ(SetTextAlign(dc, c.align), UINT(TA_TOP | TA_LEFT));
    EXPECT_EQ(GetTextAlign(dc), c.align);
    EXPECT_EQ(Render([&] { TextOut(dc, 100, 30, text, 6); }), expected) << c.align;
  }
}

TEST_F(TextDrawTest, ExtTextOutOptionsAndSpacing) {
  SetBkMode(dc, TRANSPARENT);
  const RECT box{10, 5, 40, 20};
  const Rows unclipped = Render([&] { TextOut(dc, 0, 5, "Password:", 9); });
  // ETO_OPAQUE paints the box in the background colour even though the mode is TRANSPARENT. The
  // text starts 10 pixels left of the box, so ETO_CLIPPED has something to cut off.
  const Rows boxed = Render(
      [&] { ExtTextOut(dc, 0, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "Password:", 9, nullptr); });
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      const char expected = !inside ? '.' : unclipped[y][x] == '#' ? '#' : 'o';
      ASSERT_EQ(boxed[y][x], expected) << x << "," << y;
    }
  }

  // Each character at the distance the caller gives.
  const INT dx[] = {20, 20};
  // The second character starts at 3 + 20 = 23, whatever the natural advance of "O" is. The mode
  // is still TRANSPARENT, so only ink is compared and not how the cells between are filled.
  const Rows spaced = Render([&] {
    TextOut(dc, 3, 3, "O", 1);
    TextOut(dc, 23, 3, "K", 1);
  });
  EXPECT_EQ(Render([&] { ExtTextOut(dc, 3, 3, 0, nullptr, "OK", 2, dx); }), spaced);
}

TEST_F(TextDrawTest, ClippedToTheVisibleRegion) {
  // Static, because the provider below captures nothing and can still name it, and because it then
  // outlives the test body.
  static win16::gdi::DcGeometry geometry;
  geometry.origin = POINT{30, 5};
  geometry.visible = Region::FromRect(RECT{30, 5, 200, 40});
  geometry.visible.Subtract(RECT{60, 0, 90, 60});  // another window covers this part
  win16::gdi::SetGeometryProvider([](HWND hwnd, bool, win16::gdi::DcGeometry& out) {
    out = geometry;
    return hwnd == 0x4242;
  });
  const HDC window = GetDC(0x4242);
  ASSERT_NE(window, NULL_HANDLE);
  // The window DC has attributes of its own. It needs the same font and colours as the screen DC,
  // or the two pictures could not be compared.
  SelectObject(window, font);
  SetTextColor(window, RGB(255, 255, 255));
  SetBkColor(window, RGB(255, 255, 0));
  const char* text = "The screen saver you are using is password protected.";
  const Rows whole = Render([&] { TextOut(dc, 20, 5, text, INT(std::strlen(text))); });
  // With the origin at (30, 5), the point (-10, 0) is (20, 5) on the screen, where the unclipped
  // reference was drawn. Columns 30 to 59 and 90 to 199 of it should remain.
  const Rows clipped = Render([&] { TextOut(window, -10, 0, text, INT(std::strlen(text))); });
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(clipped[y][x], geometry.visible.Contains(x, y) ? whole[y][x] : '.')
          << x << "," << y;
    }
  }
  // Guards against a loop that passes only because both pictures are blank.
  EXPECT_NE(clipped, Render([] {}));

  // A paint's update region narrows it further, for DrawText too.
  Region update = Region::FromRect(RECT{0, 0, 45, 60});
  win16::gdi::SetExtraClip(window, update);
  // The rectangle is relative to the window, so its corner is (20, 5) on the screen again and the
  // same reference serves. The update region is in screen coordinates and leaves columns 30 to 44.
  RECT r{-10, 0, 300, 40};
  const Rows painted = Render([&] { DrawText(window, text, -1, &r, DT_SINGLELINE); });
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(painted[y][x], x < 45 && geometry.visible.Contains(x, y) ? whole[y][x] : '.')
          << x << "," << y;
    }
  }
  ReleaseDC(0x4242, window);
}

// DrawText breaks and aligns lines as if each were drawn by TextOut on its own, and
// DT_CALCRECT reports their bounds without drawing.
TEST_F(TextDrawTest, DrawTextLines) {
  // `width` is that of the rectangle, and `lines` holds the characters expected on the screen:
  // "&&" has become "&", and line ends and blanks at a break are gone.
  struct Case {
    std::string text;
    int width;
    UINT format;
    std::vector<std::string> lines;
  };
  // One case below is exactly as wide as "Points". If "on edge" fitted there too, the expected
  // break between "on" and "edge" would be wrong.
  ASSERT_GT(Width("on edge"), Width("Points"));
  const int w = Advance('W');
  const Case cases[] = {
      {"Points on edge", Width("Points on") + 2, DT_WORDBREAK, {"Points on", "edge"}},
      {"Points on edge", 200, DT_WORDBREAK, {"Points on edge"}},
      {"Points on edge", Width("Points"), DT_WORDBREAK | DT_CENTER, {"Points", "on", "edge"}},
      // A word too long for the line is broken by character.
      {"WW WWW", 2 * w, DT_WORDBREAK, {"WW", "WW", "W"}},
      {"WWW", w - 1, DT_WORDBREAK | DT_NOCLIP, {"W", "W", "W"}},
      // Blanks at a break are dropped.
      {"ab   cd", Width("ab") + 1, DT_WORDBREAK | DT_RIGHT, {"ab", "cd"}},
      {"one\ntwo\r\nthree\rfour", 200, 0, {"one", "two", "three", "four"}},
      {"Incorrect password;\n\nCheck", 200, DT_WORDBREAK, {"Incorrect password;", "", "Check"}},
      {"line\n", 200, DT_RIGHT, {"line"}},
      {"one\ntwo", 200, DT_SINGLELINE, {"one\ntwo"}},
      {"Points on edge", 10, DT_NOCLIP, {"Points on edge"}},  // no DT_WORDBREAK: no breaking
      {"Save && Restore", 200, 0, {"Save & Restore"}},
      {"&Old&", 200, DT_NOPREFIX, {"&Old&"}},
      {"", 200, DT_WORDBREAK, {}},
  };
  constexpr int left = 4, top = 2;
  for (const Case& c : cases) {
    const RECT rect{left, top, INT(left + c.width), kHeight};
    const Rows expected = Render([&] {
      for (size_t i = 0; i < c.lines.size(); ++i) {
        const std::string& line = c.lines[i];
        const int width = LOWORD(GetTextExtent(dc, line.data(), INT(line.size())));
        // Each line is aligned by its own extent, so centred or right-aligned lines start at
        // different columns. Since the mode is OPAQUE, a blank wrongly kept at a break would also
        // show up as background.
        const int x = (c.format & DT_CENTER)  ? left + (c.width - width) / 2
                      : (c.format & DT_RIGHT) ? left + c.width - width
                                              : left;
        TextOut(dc, INT(x), INT(top + int(i) * tm.tmHeight), line.data(), INT(line.size()));
      }
    });
    RECT r = rect;
    // An empty line counts for a full row of text, a final newline adds none, and empty text gives
    // height 0.
    const int height = int(c.lines.size()) * tm.tmHeight;
    EXPECT_EQ(Render([&] { EXPECT_EQ(DrawText(dc, c.text.data(), -1, &r, c.format), height); }),
              expected)
        << c.text;

    // DT_CALCRECT sets the right edge from the widest line, not from the width passed in. It can
    // shrink the rectangle or widen it: "WWW" at width w - 1 comes back w wide. The left edge
    // stays put even for centred text.
    int widest = 0;
    for (const std::string& line : c.lines) {
      widest = std::max(widest, int(LOWORD(GetTextExtent(dc, line.data(), INT(line.size())))));
    }
    const Rows nothing = Render([&] {
      EXPECT_EQ(DrawText(dc, c.text.data(), INT(c.text.size()), &r, c.format | DT_CALCRECT),
                height);
    });
    EXPECT_EQ(nothing, Render([] {})) << c.text;
    EXPECT_EQ(r.left, left) << c.text;
    EXPECT_EQ(r.top, top) << c.text;
    EXPECT_EQ(r.right, left + widest) << c.text;
    EXPECT_EQ(r.bottom, top + height) << c.text;
  }
}

TEST_F(TextDrawTest, DrawTextPlacesASingleLine) {
  const RECT rect{20, 10, 120, 50};
  const int width = Width("Cancel");
  struct Case {
    UINT format;
    int x, y;
  };
  // The rectangle is 100 by 40. A font 13 rows high would be centred at 10 + (40 - 13) / 2 = 23
  // and, at the bottom, start at row 37.
  const Case cases[] = {
      {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20 + (100 - width) / 2, 10 + (40 - tm.tmHeight) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 120 - width, 50 - tm.tmHeight},
      {DT_VCENTER | DT_BOTTOM, 20, 10},  // vertical placement needs DT_SINGLELINE
  };
  for (const Case& c : cases) {
    RECT r = rect;
    const Rows expected = Render([&] { TextOut(dc, INT(c.x), INT(c.y), "Cancel", 6); });
    // The return value is the height of the line alone, wherever in the rectangle it is placed.
    EXPECT_EQ(Render([&] { EXPECT_EQ(DrawText(dc, "Cancel", 6, &r, c.format), tm.tmHeight); }),
              expected)
        << c.format;
  }
}

// "&x" underlines exactly x's columns, one row under the baseline.
TEST_F(TextDrawTest, MnemonicUnderline) {
  RECT r{6, 4, 200, 40};
  const Rows plain = Render([&] { TextOut(dc, 6, 4, "Old Password:", 13); });
  // The "&" takes no space: apart from the underline, the picture must equal that of the 13
  // characters without it.
  const Rows marked = Render([&] { DrawText(dc, "&Old Password:", -1, &r, DT_LEFT); });
  const int row = 4 + tm.tmAscent + 1;
  ASSERT_LT(row, 4 + tm.tmHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool underline = y == row && x >= 6 && x < 6 + Advance('O');
      ASSERT_EQ(marked[y][x], underline ? '#' : plain[y][x]) << x << "," << y;
    }
  }
  // The row under the "O" is pure background in the plain picture, so the text pixels found there
  // above can only be the underline.
  for (int x = 6; x < 6 + Advance('O'); ++x) EXPECT_EQ(plain[row][x], 'o');
}

TEST_F(TextDrawTest, DrawTextClipsToItsRectangleUnlessNoClip) {
  const char* text = "Retype New Password:";
  const Rows whole = Render([&] { TextOut(dc, 10, 10, text, 20); });
  // At 30 by 6 pixels the rectangle is smaller than the text both ways, so the right and bottom
  // edges both cut, through ink and background alike.
  RECT r{10, 10, 40, 16};
  const Rows clipped = Render([&] { DrawText(dc, text, -1, &r, DT_LEFT); });
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 10 && x < 40 && y >= 10 && y < 16;
      ASSERT_EQ(clipped[y][x], inside ? whole[y][x] : '.') << x << "," << y;
    }
  }
  EXPECT_EQ(Render([&] { DrawText(dc, text, -1, &r, DT_NOCLIP); }), whole);
}

TEST_F(TextDrawTest, TabsExpandToEveryEighthAverageWidth) {
  // Transparent, so that only ink is compared: the separate TextOut calls paint no background
  // across the gaps that tabs leave.
  SetBkMode(dc, TRANSPARENT);
  RECT r{2, 2, 230, 40};
  // Stops are counted from the rectangle's left edge, not from the screen's. With an average width
  // of 6 they lie 48 apart, at 50, 98 and 146.
  const int stop = 8 * tm.tmAveCharWidth;
  const Rows expanded = Render([&] {
    TextOut(dc, 2, 2, "a", 1);
    TextOut(dc, INT(2 + stop), 2, "b", 1);
    TextOut(dc, INT(2 + 2 * stop), 2, "c", 1);
  });
  // A tab moves to the next stop, even from a stop itself: after "b" the first tab reaches stop 2
  // and the second stop 3.
  EXPECT_EQ(Render([&] { DrawText(dc, "a\tb\t\tc", -1, &r, DT_EXPANDTABS); }), Render([&] {
              TextOut(dc, 2, 2, "a", 1);
              TextOut(dc, INT(2 + stop), 2, "b", 1);
              TextOut(dc, INT(2 + 3 * stop), 2, "c", 1);
            }));
  EXPECT_EQ(Render([&] { DrawText(dc, "a\tb\tc", -1, &r, DT_EXPANDTABS); }), expanded);
  // Without DT_EXPANDTABS the tab is an ordinary character, drawn as TextOut draws it.
  EXPECT_EQ(Render([&] { DrawText(dc, "a\tb", -1, &r, 0); }),
            Render([&] { TextOut(dc, 2, 2, "a\tb", 3); }));
}

}  // namespace
}  // namespace gdi_test
