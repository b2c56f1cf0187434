// The program's icon for the desktop: its pixels as the window manager takes them, and the icon
// theme's pictures written at build time, each a PNG of its size whose every pixel is the icon's
// pixel under its centre.

#include "win16/user/icon_pixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The icon's pixels, read from its rows here with the VGA colours written out.
std::vector<uint32_t> ExpectedArgb() {
  static const uint32_t vga[16] = {
      0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
      0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
      0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
  };
  std::vector<uint32_t> argb;
  for (int row = 0; row < 32; ++row) {
    for (const char* p = ModuleDefinition.icons[0].rows[row]; *p; ++p) {
      argb.push_back(*p == '.' ? 0 : vga[*p <= '9' ? *p - '0' : *p - 'A' + 10]);
    }
  }
  return argb;
}

TEST(ProgramIcon, IsTheIconGroupInArgb) {
  const ICONRESOURCE* icon = win16::user::ProgramIcon(ModuleDefinition);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->id, 102u);
  const std::vector<uint32_t> argb = win16::user::IconArgb(*icon);
  ASSERT_EQ(argb.size(), 32u * 32u);
  EXPECT_EQ(argb, ExpectedArgb());
  EXPECT_EQ(argb[0], 0u);                 // transparent corner
  EXPECT_EQ(argb[14], 0xFF000000u);       // the ring's black outline
  EXPECT_EQ(argb[32 + 17], 0xFF0000FFu);  // 'C', blue

  const MODULEDEFINITION none{"NONE", "", nullptr, 0, nullptr, 0, nullptr, 0};
  EXPECT_EQ(win16::user::ProgramIcon(none), nullptr);
  // A row that ends early is transparent from there on.
  const char* const shortRows[32] = {"0F"};
  const std::vector<uint32_t> cut = win16::user::IconArgb(ICONRESOURCE{1, shortRows});
  EXPECT_EQ(cut[0], 0xFF000000u);
  EXPECT_EQ(cut[1], 0xFFFFFFFFu);
  EXPECT_EQ(std::count(cut.begin() + 2, cut.end(), 0u), 32 * 32 - 2);
}

TEST(IconTheme, EverySizeIsAPngOfTheIconScaledByItsNearestPixels) {
  const std::vector<uint32_t> icon = ExpectedArgb();
  for (const int size : {16, 32, 48, 64, 128}) {
    const std::string file = std::string(GYRELL_ICON_DIR) + "/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/gyrell.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()))
        << file << ": " << image.message;
    EXPECT_EQ(image.width, png_uint_32(size)) << file;
    EXPECT_EQ(image.height, png_uint_32(size)) << file;
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << file;
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << file;
    if (image.width != png_uint_32(size) || image.height != png_uint_32(size)) continue;

    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const png_byte* p = &pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
        const uint32_t got =
            uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        const uint32_t want = icon[size_t((2 * y + 1) * 32 / (2 * size)) * 32 +
                                   size_t((2 * x + 1) * 32 / (2 * size))];
        const bool same = (got >> 24) == 0 ? want == 0 : got == want;
        if (!same && ++wrong <= 3) {
          ADD_FAILURE() << file << " at " << x << "," << y << ": " << std::hex << got << " not "
                        << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << file;
  }
}

}  // namespace
