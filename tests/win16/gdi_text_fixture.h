// Text on a fresh screen: a screen DC with the 8-point dialog font selected, white text on a
// yellow background, and ways to compare what two ways of drawing put on the screen.
#pragma once

#include "gdi_fixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace gdi_test {

using Rows = std::vector<std::string>;

constexpr uint8_t kWhite = 255, kYellow = 251;
constexpr int kWidth = 240, kHeight = 60;

// The 8-point dialog font of the templates, by one of its face names.
inline HFONT DialogFont(LPCSTR face = "MS Sans Serif") {
  return CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                    face);
}

class TextTest : public GdiTest {
 protected:
  void SetUp() override {
    ResetTo(kWidth, kHeight);
    dc = GetDC(NULL_HANDLE);
    font = DialogFont();
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(255, 255, 0));
    ASSERT_TRUE(GetTextMetrics(dc, &tm)) << "no font can be loaded";
  }

  // The whole screen, '#' for text, 'o' for background colour, '.' for untouched pixels.
  static Rows Shot() { return Picture(kWidth, kHeight, {{kWhite, '#'}, {kYellow, 'o'}}); }

  // What `draw` paints on a cleared screen.
  static Rows Render(const std::function<void()>& draw) {
    win16::gdi::TheScreen().pixels.assign(size_t(kWidth) * kHeight, 0);
    draw();
    return Shot();
  }

  int Width(const char* text) const {
    return LOWORD(GetTextExtent(dc, text, INT(std::strlen(text))));
  }
  int Advance(char c) const {
    INT w = 0;
    GetCharWidth(dc, uint8_t(c), uint8_t(c), &w);
    return w;
  }

  HDC dc = NULL_HANDLE;
  HFONT font = NULL_HANDLE;
  TEXTMETRIC tm{};
};

}  // namespace gdi_test
