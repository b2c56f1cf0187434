// A fresh platform per test with a small screen, and helpers to look at its pixels.
#pragma once

#include "win16/gdi/screen.h"
#include "win16/platform.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gdi_test {

class GdiTest : public ::testing::Test {
 protected:
  // The desktop's paint is wiped: every test starts on a black screen.
  void ResetTo(INT width, INT height) {
    win16::Shutdown();
    win16::Boot({.screenWidth = width, .screenHeight = height});
    auto& pixels = win16::gdi::TheScreen().pixels;
    std::fill(pixels.begin(), pixels.end(), 0);
  }
  void SetUp() override { ResetTo(16, 12); }
  void TearDown() override { win16::Shutdown(); }

  static uint8_t Pixel(int x, int y) {
    const auto& s = win16::gdi::TheScreen();
    return s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
  }

  // The top-left `width` x `height` pixels, one string per row: '.' for hardware entry 0, the
  // legend's character for its entries, '?' for anything else.
  static std::vector<std::string> Picture(int width, int height,
                                          const std::map<uint8_t, char>& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const uint8_t p = Pixel(x, y);
        const auto it = legend.find(p);
        row += p == 0 ? '.' : it != legend.end() ? it->second : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  static int CountPixels(uint8_t value) {
    int n = 0;
    for (uint8_t p : win16::gdi::TheScreen().pixels) n += p == value;
    return n;
  }

  static PALETTEENTRY HardwareEntry(int index) { return win16::gdi::TheScreen().palette[index]; }
};

inline COLORREF ToRgb(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// A logical palette of `count` entries with the given flags; entry i has colour (i, 2i, 3i).
inline HPALETTE MakePalette(int count, BYTE flags) {
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  PALETTEENTRY* e = &lp->palPalEntry[0];
  for (int i = 0; i < count; ++i) e[i] = PALETTEENTRY{BYTE(i), BYTE(2 * i), BYTE(3 * i), flags};
  return CreatePalette(lp);
}

}  // namespace gdi_test
