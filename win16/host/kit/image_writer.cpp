/*
 * Works out which part of an image must be redrawn for a frame and paints it there at a whole
 * scale. ShownArea keeps, for each screen row, the span holding pixels of animatable colours,
 * along with the palette last shown, so a palette animation redraws only the box around those
 * spans and the frame's own change. The area it returns is in screen pixels, which Write paints
 * and Scaled turns into image coordinates. Changes have to pass through Of frame by frame, because
 * it rescans only the changed rows.
 */
#include "win16/host/kit/image_writer.h"

#include <algorithm>
#include <cstring>

namespace win16::host {

// Division drops a partial pixel at the edge: an image 1000 wide at scale 3 has room for 333
// screen pixels, fewer if the screen is narrower.
RECT RoomFor(const gdi::Screen& screen, int width, int height, int scale) {
  return RECT{0, 0, static_cast<INT>(std::min(static_cast<int>(screen.width), width / scale)),
              static_cast<INT>(std::min(static_cast<int>(screen.height), height / scale))};
}

// The result is a position and a size, not two corners: {10, 5, 20, 8} at scale 2 becomes 20, 10,
// 20, 6.
ImageArea Scaled(const RECT& area, int scale) {
  return ImageArea{area.left * scale, area.top * scale, (area.right - area.left) * scale,
                   (area.bottom - area.top) * scale};
}

void ImageWriter::Write(const gdi::Screen& screen, const RECT& area, int scale, uint8_t* pixels,
                        size_t pitch, size_t bytes) {
  // Intersect can return an empty or inverted area; the unsigned widths below would wrap on it.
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
      for (size_t done = 0; done < width; done += kPiece) {
        const RECT piece{0, 0, static_cast<INT>(std::min(kPiece, width - done)), 1};
        // The pointers are already advanced to the piece, so its rectangle starts at 0, 0.
        converter_.Convert(row_.data() + done, width, out + done * 4, pitch, piece);
      }
    }
    // Only the area's own bytes are copied, leaving the image on either side as it was.
    for (size_t copy = 1; copy < n; ++copy) std::memcpy(out + copy * pitch, out, width * bytes);
  }
}

namespace {

// The entries a palette can animate: all but the ten static colours at each end.
constexpr bool Animatable(uint8_t index) { return index >= 10 && index < 246; }

// Compares entries 0 to 9 and 246 to 255 by colour alone; peFlags plays no part.
bool SameStaticColours(const std::array<PALETTEENTRY, 256>& a,
                       const std::array<PALETTEENTRY, 256>& b) {
  auto same = [](const PALETTEENTRY& x, const PALETTEENTRY& y) {
    return x.peRed == y.peRed && x.peGreen == y.peGreen && x.peBlue == y.peBlue;
  };
  for (int i = 0; i < 256; ++i) {
    if (!Animatable(static_cast<uint8_t>(i)) && !same(a[i], b[i])) return false;
  }
  return true;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

// Finds each row's first and last animatable pixel. A 16-pixel row of zeros with 50 at 10 and 60
// at 13 gives the span 10 to 14, right exclusive; a row without any ends with left == right, an
// empty span.
void ShownArea::Rescan(const gdi::Screen& screen, int top, int bottom) {
  const size_t width = static_cast<size_t>(screen.width);
  for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(screen.height)); ++y) {
    const uint8_t* row = screen.pixels.data() + static_cast<size_t>(y) * width;
    // Runs of entry 0, the black a figure is drawn on, go eight pixels at a time.
    size_t left = 0, right = width;
    uint64_t chunk;
    while (left + 8 <= width && (std::memcpy(&chunk, row + left, 8), chunk == 0)) left += 8;
    while (left < width && !Animatable(row[left])) ++left;
    while (right >= left + 8 && (std::memcpy(&chunk, row + right - 8, 8), chunk == 0)) right -= 8;
    while (right > left && !Animatable(row[right - 1])) --right;
    rows_[static_cast<size_t>(y)] = Span{static_cast<int>(left), static_cast<int>(right)};
  }
}

RECT ShownArea::Of(const ScreenChanges& frame, const RECT& room, bool all) {
  const gdi::Screen& screen = frame.screen;
  // The sizes differ on the first call, after OfIndices or when the screen's height changes; then
  // the whole screen is scanned.
  if (rows_.size() != static_cast<size_t>(screen.height)) {
    rows_.assign(static_cast<size_t>(screen.height), Span{});
    Rescan(screen, 0, screen.height);
  } else if (frame.changed.right > frame.changed.left) {
    Rescan(screen, frame.changed.top, frame.changed.bottom);
  }
  // Must be decided before palette_ is overwritten below. With no palette shown yet it is false,
  // so a first palette change redraws the whole room.
  const bool recolouredOnly = shown_ && SameStaticColours(palette_, screen.palette);
  if (frame.paletteChanged || all) {
    palette_ = screen.palette;
    shown_ = true;
  }
  if (all || (frame.paletteChanged && !recolouredOnly)) return room;
  RECT area = frame.changed;
  if (frame.paletteChanged) {
    for (size_t y = 0; y < rows_.size(); ++y) {
      const Span& span = rows_[y];
      if (span.right <= span.left) continue;
      const INT row = static_cast<INT>(y);
      // An empty change must not join the box, or its meaningless corner would stretch it; the
      // first span found starts the box instead.
      if (area.right <= area.left) {
        area = RECT{static_cast<INT>(span.left), row, static_cast<INT>(span.right), row};
      }
      area.left = std::min(area.left, static_cast<INT>(span.left));
      area.right = std::max(area.right, static_cast<INT>(span.right));
      area.top = std::min(area.top, row);
      // A change of {0, 0, 10, 10} and a span 100 to 200 on row 50 give {0, 0, 200, 51}.
      area.bottom = std::max(area.bottom, static_cast<INT>(row + 1));
    }
  }
  return Intersect(area, room);
}

// For an image of indices a palette change alone moves no pixel, so paletteChanged is not
// consulted.
RECT ShownArea::OfIndices(const ScreenChanges& frame, const RECT& room, bool all) {
  // The rows' spans are not followed meanwhile: pixels of colour, shown again, start anew.
  rows_.clear();
  // Together with the emptied rows, this makes the next Of rescan the screen and treat its next
  // palette change as a full redraw.
  shown_ = false;
  return all ? room : Intersect(frame.changed, room);
}

}  // namespace win16::host
