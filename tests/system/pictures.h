// Picture tests: a window as the screen shows it, compared pixel for pixel with a reviewed
// reference image, an 8-bit GIF kept in the tests.  A mismatch writes the actual picture and a
// diff (mismatched pixels red over a grey copy of the actual picture) next to the build and says
// where; GYRELL_UPDATE_PICTURES=1 writes the references instead.
#pragma once

#include "win16/gdi/screen.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <win16/win16.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gyrell::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row

  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// What the screen shows of `window`, its frame included, clipped to the screen.
inline Picture PictureOf(HWND window) {
  const win16::gdi::Screen& screen = win16::gdi::TheScreen();
  RECT r;
  GetWindowRect(window, &r);
  const int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  const int right = std::min<int>(r.right, screen.width),
            bottom = std::min<int>(r.bottom, screen.height);
  Picture p;
  if (right <= left || bottom <= top) return p;
  p.width = right - left, p.height = bottom - top;
  for (int y = top; y < bottom; y++) {
    for (int x = left; x < right; x++) {
      const PALETTEENTRY& e =
          screen.palette[screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)]];
      p.rgb.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
    }
  }
  return p;
}

// Writes `p` as a GIF of one frame; false when it cannot (or has more than 256 colours).
inline bool WriteGif(const Picture& p, const std::string& path) {
  std::map<uint32_t, int> index;
  for (uint32_t c : p.rgb) index.emplace(c, 0);
  if (index.size() > 256 || p.width == 0) return false;
  std::vector<GifColorType> colours;
  for (auto& [c, i] : index) {
    i = int(colours.size());
    colours.push_back(GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
  }
  colours.resize(256);
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map && EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> row(size_t(p.width));
  for (int y = 0; ok && y < p.height; y++) {
    for (int x = 0; x < p.width; x++) row[size_t(x)] = GifPixelType(index[p.At(x, y)]);
    ok = EGifPutLine(gif, row.data(), p.width) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

// The first frame of a GIF, or nothing when it cannot be read.
inline std::optional<Picture> ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return std::nullopt;
  std::optional<Picture> p;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map && image.ImageDesc.Width == gif->SWidth && image.ImageDesc.Height == gif->SHeight) {
      p.emplace();
      p->width = gif->SWidth, p->height = gif->SHeight;
      for (int i = 0; i < p->width * p->height; i++) {
        const GifPixelType k = image.RasterBits[i];
        const GifColorType c = k < map->ColorCount ? map->Colors[k] : GifColorType{0, 0, 0};
        p->rgb.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
      }
    }
  }
  DGifCloseFile(gif, &error);
  return p;
}

// Mismatched pixels red, the others the actual picture's grey level; as large as both.
inline Picture DiffOf(const Picture& actual, const Picture& reference) {
  Picture d;
  d.width = std::max(actual.width, reference.width),
  d.height = std::max(actual.height, reference.height);
  for (int y = 0; y < d.height; y++) {
    for (int x = 0; x < d.width; x++) {
      const bool inActual = x < actual.width && y < actual.height;
      const bool inReference = x < reference.width && y < reference.height;
      if (!inActual || !inReference || actual.At(x, y) != reference.At(x, y)) {
        d.rgb.push_back(0xFF0000);
        continue;
      }
      const uint32_t c = actual.At(x, y);
      const uint32_t grey =
          (((c >> 16 & 0xFF) * 3 + (c >> 8 & 0xFF) * 6 + (c & 0xFF)) / 10) / 2 + 128;
      d.rgb.push_back(grey << 16 | grey << 8 | grey);
    }
  }
  return d;
}

// Compares what the screen shows of `window` with the reference picture `name`.
inline void ExpectPicture(HWND window, const std::string& name) {
  const Picture actual = PictureOf(window);
  ASSERT_GT(actual.width, 0) << name << ": the window is not on the screen";
  const std::string reference = std::string(GYRELL_PICTURES_DIR) + "/" + name + ".gif";
  const char* update = std::getenv("GYRELL_UPDATE_PICTURES");
  if (update && std::string(update) == "1") {
    EXPECT_TRUE(WriteGif(actual, reference)) << "cannot write " << reference;
    return;
  }
  const std::optional<Picture> expected = ReadGif(reference);
  if (expected && expected->width == actual.width && expected->height == actual.height &&
      expected->rgb == actual.rgb) {
    return;
  }
  std::filesystem::create_directories(GYRELL_PICTURES_OUT);
  const std::string out = std::string(GYRELL_PICTURES_OUT) + "/" + name;
  WriteGif(actual, out + ".gif");
  std::string what = "no readable reference " + reference;
  if (expected) {
    WriteGif(DiffOf(actual, *expected), out + ".diff.gif");
    size_t differ = 0;
    std::string first;
    for (int y = 0; y < std::min(actual.height, expected->height); y++) {
      for (int x = 0; x < std::min(actual.width, expected->width); x++) {
        if (actual.At(x, y) == expected->At(x, y)) continue;
        if (differ++ == 0) first = ", the first at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
    what = std::to_string(differ) + " pixels differ" + first + " from " + reference + " (" +
           std::to_string(expected->width) + " x " + std::to_string(expected->height) +
           "); diff: " + out + ".diff.gif";
  }
  ADD_FAILURE() << name << ": the picture (" << actual.width << " x " << actual.height
                << ", written to " << out << ".gif) does not match: " << what
                << "\nIf the change is meant, review it and rewrite the references with "
                   "GYRELL_UPDATE_PICTURES=1.";
}

}  // namespace gyrell::test
