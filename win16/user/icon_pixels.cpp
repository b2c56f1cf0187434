// An icon is 32 text rows of 32 pixels, each a hexadecimal digit that names one of the sixteen VGA
// colours (black, dark red, dark green, dark yellow, dark blue, dark magenta, dark cyan, light
// grey, dark grey, red, green, yellow, blue, magenta, cyan, white), or '.' where the icon is
// transparent.  A row that ends early is transparent from there on.

#include "win16/user/icon_pixels.h"

#include <array>

namespace win16::user {

namespace {

constexpr std::array<COLORREF, 16> kVgaColors = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

}  // namespace

std::optional<COLORREF> IconPixelColor(char pixel) {
  if (pixel >= '0' && pixel <= '9') return kVgaColors[size_t(pixel - '0')];
  if (pixel >= 'A' && pixel <= 'F') return kVgaColors[size_t(pixel - 'A' + 10)];
  if (pixel >= 'a' && pixel <= 'f') return kVgaColors[size_t(pixel - 'a' + 10)];
  return std::nullopt;
}

const ICONRESOURCE* ProgramIcon(const MODULEDEFINITION& module) {
  return module.icons && module.iconCount > 0 ? &module.icons[0] : nullptr;
}

std::vector<uint32_t> IconArgb(const ICONRESOURCE& icon) {
  std::vector<uint32_t> argb(size_t(kIconSize) * kIconSize, 0);
  for (INT row = 0; row < kIconSize && icon.rows; ++row) {
    const char* pixels = icon.rows[row];
    for (INT col = 0; col < kIconSize && pixels && pixels[col]; ++col) {
      if (const std::optional<COLORREF> color = IconPixelColor(pixels[col])) {
        argb[size_t(row) * kIconSize + size_t(col)] =
            0xFF000000u | uint32_t(GetRValue(*color)) << 16 | uint32_t(GetGValue(*color)) << 8 |
            uint32_t(GetBValue(*color));
      }
    }
  }
  return argb;
}

}  // namespace win16::user
