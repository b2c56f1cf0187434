#include "win16/host/kit/pixel_converter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace win16::host {
namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

std::array<uint32_t, 256> DistinctColours(uint32_t salt) {
  std::array<uint32_t, 256> colours;
  for (uint32_t i = 0; i < 256; ++i) colours[i] = (i + 1) * 0x01000193u ^ salt;
  return colours;
}

// Every index in every row, at a different alignment from row to row, so that both pixels of a
// pair and every lane of an eight-pixel step see every palette entry.
struct Images {
  static constexpr int kWidth = 263, kHeight = 9;
  static constexpr size_t kSourcePitch = 272, kTargetPitch = kWidth * 4 + 20;
  std::vector<uint8_t> source = std::vector<uint8_t>(kSourcePitch * kHeight, 0);
  std::vector<uint8_t> target = std::vector<uint8_t>(kTargetPitch * kHeight, 0);

  Images() {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) source[y * kSourcePitch + x] = uint8_t(x + 67 * y);
    }
    for (size_t i = 0; i < target.size(); i += 4) std::memcpy(&target[i], &kUntouched, 4);
  }
  uint32_t At(int x, int y) const {
    uint32_t pixel;
    std::memcpy(&pixel, &target[y * kTargetPitch + x * 4], 4);
    return pixel;
  }
};

void ExpectConverted(const Images& images, const std::array<uint32_t, 256>& colours,
                     const RECT& area) {
  for (int y = 0; y < Images::kHeight; ++y) {
    for (int x = 0; x < Images::kWidth; ++x) {
      bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      uint8_t index = images.source[y * Images::kSourcePitch + x];
      ASSERT_EQ(images.At(x, y), inside ? colours[index] : kUntouched)
          << "pixel " << x << "," << y << " of area " << area.left << "," << area.top << "-"
          << area.right << "," << area.bottom;
    }
  }
}

TEST(HostPixelConverter, GivesEachPaletteEntrysColourAtEveryAlignment) {
  const auto colours = DistinctColours(0);
  PixelConverter converter;
  converter.SetColours(colours);
  const RECT areas[] = {
      {0, 0, Images::kWidth, Images::kHeight},  // everything
      {1, 1, 262, 8},                           // odd start and end
      {5, 2, 6, 3},                             // one pixel
      {3, 0, 10, 9},                            // shorter than one step
      {7, 4, 7 + 16 + 5, 6},                    // two steps and a tail
      {9, 3, 9, 9},                             // empty
  };
  for (const RECT& area : areas) {
    Images images;
    converter.Convert(images.source.data(), Images::kSourcePitch, images.target.data(),
                      Images::kTargetPitch, area);
    ExpectConverted(images, colours, area);
  }
}

TEST(HostPixelConverter, NewColoursReplaceTheOld) {
  PixelConverter converter;
  converter.SetColours(DistinctColours(0));
  const auto colours = DistinctColours(0x5A5A5A5A);
  converter.SetColours(colours);
  Images images;
  const RECT whole{0, 0, Images::kWidth, Images::kHeight};
  converter.Convert(images.source.data(), Images::kSourcePitch, images.target.data(),
                    Images::kTargetPitch, whole);
  ExpectConverted(images, colours, whole);
}

// Written around the cache, as large frames are, every row comes out as through the cache: rows
// of every length around the eight-pixel step, starting at every byte alignment of the target
// (4-byte misaligned ones included), and nothing beside them changes.
TEST(HostPixelConverter, StoresAroundTheCacheGiveTheSamePixelsAtEveryAlignment) {
  const auto colours = DistinctColours(0);
  PixelConverter around(0), through(SIZE_MAX);
  around.SetColours(colours);
  through.SetColours(colours);
  // Rows one pixel longer than a multiple of 16 bytes, so each row starts at another alignment.
  constexpr int kWidth = 64, kHeight = 4;
  constexpr size_t kSourcePitch = kWidth, kTargetPitch = kWidth * 4 + 4;
  std::vector<uint8_t> source(kSourcePitch * kHeight);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 37 + 11);

  for (size_t shift = 0; shift < 16; ++shift) {
    for (int left : {0, 1, 3}) {
      for (int width : {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 57}) {
        const RECT area{INT(left), 1, INT(left + width), kHeight};
        std::vector<uint8_t> expected(kTargetPitch * kHeight + 32, 0xA5);
        std::vector<uint8_t> actual = expected;
        through.Convert(source.data(), kSourcePitch, expected.data() + shift, kTargetPitch, area);
        around.Convert(source.data(), kSourcePitch, actual.data() + shift, kTargetPitch, area);
        ASSERT_EQ(actual, expected)
            << "target shifted by " << shift << ", pixels " << left << " to " << left + width;
      }
    }
  }
}

TEST(HostPixelsOf, ScalesEachChannelToItsMaskAndSetsTheOtherBits) {
  struct Case {
    const char* what;
    PixelLayout layout;
    PALETTEENTRY entry;
    uint32_t pixel;
  };
  const Case cases[] = {
      {"XRGB, 8 bits a channel", {0xFF0000, 0xFF00, 0xFF, 0}, {0x12, 0x34, 0x56, 0}, 0x123456},
      {"ARGB: alpha opaque", {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 9}, 0xFF010203},
      {"BGRX", {0xFF00, 0xFF0000, 0xFF000000, 0}, {0x12, 0x34, 0x56, 0}, 0x56341200},
      {"10 bits a channel, white", {0x3FF00000, 0xFFC00, 0x3FF, 0}, {255, 255, 255, 0}, 0x3FFFFFFF},
      {"10 bits a channel, rounded",
       {0x3FF00000, 0xFFC00, 0x3FF, 0},
       {128, 1, 0, 0},
       (514u << 20) | (4u << 10)},
      {"5-6-5", {0xF800, 0x7E0, 0x1F, 0}, {255, 128, 0, 0}, 0xF800 | (32u << 5)},
  };
  for (const Case& c : cases) {
    std::array<PALETTEENTRY, 256> palette{};
    palette[7] = c.entry;
    const std::array<uint32_t, 256> pixels = PixelsOf(palette, c.layout);
    EXPECT_EQ(pixels[7], c.pixel) << c.what;
    EXPECT_EQ(pixels[0], c.layout.other) << c.what;
  }
  const std::array<uint32_t, 256> greys = PixelsOf(GreyRamp(), {0xFF0000, 0xFF00, 0xFF, 0});
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(greys[i], i * 0x010101u);
}

}  // namespace
}  // namespace win16::host
