// The screen written into a display's own image at a whole scale: every emulated pixel as n x n
// image pixels, either display pixels of 4 bytes (through the colours given) or the palette
// indices themselves (1 byte, for an image whose colormap keeps the palette).
#pragma once

#include "win16/host/frame.h"
#include "win16/host/pixel_converter.h"

#include <win16/win16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16::host {

// The part of the frame's change, in screen pixels, that an image of `width` x `height` has room
// for at `scale`; all of that room when `all`.
RECT PresentedArea(const Frame& frame, int width, int height, int scale, bool all);

class ImageWriter {
 public:
  // The display pixel of each palette index, for images of 4 bytes a pixel.
  void SetColours(const std::array<uint32_t, 256>& colours) { converter_.SetColours(colours); }

  // Writes `area` of the screen into the image whose (0, 0) is at `pixels`, `pitch` bytes a row,
  // `bytes` (4 or 1) a pixel.
  void Write(const gdi::Screen& screen, const RECT& area, int scale, uint8_t* pixels, size_t pitch,
             size_t bytes);

 private:
  PixelConverter converter_;
  std::vector<uint8_t> row_;  // one widened row of indices, when scaled
};

}  // namespace win16::host
