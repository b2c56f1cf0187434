// The screen written into a display's own image at a whole scale: every emulated pixel as n x n
// image pixels, either display pixels of 4 bytes (through the colours given) or the palette
// indices themselves (1 byte, for an image whose colormap keeps the palette).
#pragma once

#include "win16/host/kit/pixel_converter.h"
#include "win16/host/screen_changes.h"

#include <win16/win16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16::host {

// The part of the screen, in screen pixels, that an image of `width` x `height` has room for at
// `scale`.
RECT RoomFor(const gdi::Screen& screen, int width, int height, int scale);
// A rectangle of a display's image, in its pixels (wider than the screen's 16-bit sides).
struct ImageArea {
  int x, y, width, height;
};
// `area` of the screen in image pixels at `scale`.
ImageArea Scaled(const RECT& area, int scale);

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

// Which part of the screen a frame shows anew.  A palette step recolours only the pixels of the
// entries it changed: when it leaves the static colours as they were, that is the box around the
// pixels that hold any other entry, which this keeps, row by row, from the rectangles that each
// frame changed.  So a figure in the middle of a black screen costs its own size, not the
// screen's, at every palette step.
class ShownArea {
 public:
  // The part of `room` (screen pixels) to show for `frame` in pixels of colour; all of it when
  // `all`.
  RECT Of(const ScreenChanges& frame, const RECT& room, bool all);
  // The same in pixels that hold palette indices, which a palette step leaves as they are: the
  // frame's change within `room`.
  RECT OfIndices(const ScreenChanges& frame, const RECT& room, bool all);

 private:
  void Rescan(const gdi::Screen& screen, int top, int bottom);

  struct Span {
    int left = 0, right = 0;  // the row's first pixel of a non-static entry, and one past its last
  };
  std::vector<Span> rows_;
  std::array<PALETTEENTRY, 256> palette_{};  // as last shown
  bool shown_ = false;                       // a palette has been shown
};

}  // namespace win16::host
