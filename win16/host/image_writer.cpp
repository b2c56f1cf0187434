/*
 * Limits a frame's change to what an image has room for, then paints that part of the screen, each
 * emulated pixel as a square of scale by scale image pixels. Areas stay in screen pixels until
 * Write multiplies them, so both functions need the same scale. Images of 4 bytes a pixel go
 * through the converter's colours; images of 1 byte take the indices as they are.
 */
#include "win16/host/image_writer.h"

#include <algorithm>
#include <cstring>

namespace win16::host {

RECT PresentedArea(const Frame& frame, int width, int height, int scale, bool all) {
  const gdi::Screen& screen = frame.screen;
  const RECT whole{0, 0, static_cast<INT>(std::min(static_cast<int>(screen.width), width / scale)),
                   static_cast<INT>(std::min(static_cast<int>(screen.height), height / scale))};
  if (all) return whole;
  // A change outside the room comes out with right <= left or bottom <= top, which Write takes as
  // nothing to do.
  const RECT& c = frame.changed;
  return RECT{std::max(c.left, whole.left), std::max(c.top, whole.top),
              std::min(c.right, whole.right), std::min(c.bottom, whole.bottom)};
}

void ImageWriter::Write(const gdi::Screen& screen, const RECT& area, int scale, uint8_t* pixels,
                        size_t pitch, size_t bytes) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  const size_t source = static_cast<size_t>(screen.width);
  if (scale == 1 && bytes == 4) {
    converter_.Convert(screen.pixels.data(), source, pixels, pitch, area);
    return;
  }
  // Each row widened n times as indices (straight into an image of indices), converted once, then
  // copied to the n - 1 rows below.  The converter's rectangles have 16-bit sides: a wide row goes
  // in pieces.
  constexpr size_t kPiece = 16384;
  const size_t n = static_cast<size_t>(scale);
  const size_t left = static_cast<size_t>(area.left) * n;
  const size_t width = static_cast<size_t>(area.right - area.left) * n;
  if (bytes == 4) row_.resize(width);
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = screen.pixels.data() + static_cast<size_t>(y) * source;
    // With y 5, area.left 10, n 3 and 4 bytes a pixel, the row starts at 15 * pitch + 120.
    uint8_t* out = pixels + static_cast<size_t>(y) * n * pitch + left * bytes;
    uint8_t* widened = bytes == 1 ? out : row_.data();
    if (n == 1) {
      std::memcpy(widened, in + area.left, width);
    } else {
      for (int x = area.left; x < area.right; ++x) {
        std::memset(widened + static_cast<size_t>(x - area.left) * n, in[x], n);
      }
    }
    if (bytes == 4) {
      // A widened row of 40000 goes as 16384, 16384 and 7232.
      for (size_t done = 0; done < width; done += kPiece) {
        const RECT piece{0, 0, static_cast<INT>(std::min(kPiece, width - done)), 1};
        converter_.Convert(row_.data() + done, width, out + done * 4, pitch, piece);
      }
    }
    for (size_t copy = 1; copy < n; ++copy) std::memcpy(out + copy * pitch, out, width * bytes);
  }
}

}  // namespace win16::host
