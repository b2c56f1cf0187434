// Turns the screen's 8-bit palette indices into a display's 32-bit pixels.
#pragma once

#include <win16/win16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16::host {

// Where a display's 32-bit pixel keeps its channels; the `other` bits are set in every pixel (an
// alpha channel's, so that it is opaque).
struct PixelLayout {
  uint32_t red, green, blue, other;
};

// The display pixel of each palette entry, every 8-bit channel scaled to its mask's width.
std::array<uint32_t, 256> PixelsOf(const std::array<PALETTEENTRY, 256>& palette,
                                   const PixelLayout& layout);
// Entry i as the grey (i, i, i): pixels that show their own index, for a colormap to colour.
std::array<PALETTEENTRY, 256> GreyRamp();

class PixelConverter {
 public:
  // Conversions larger than the processor's own (level 2) cache write around the cache.
  PixelConverter();
  // Conversions of more than `streamAbove` bytes of display pixels write around the cache, where
  // the processor can.
  explicit PixelConverter(size_t streamAbove);

  // The display's pixel value for each palette index.
  void SetColours(const std::array<uint32_t, 256>& colours);

  // Converts the pixels of `area` (right and bottom exclusive, already within both images) from
  // `source` (one byte per pixel, `sourcePitch` bytes per row) to `target` (`targetPitch` bytes
  // per row); both images have their (0, 0) at the given pointers.
  void Convert(const uint8_t* source, size_t sourcePitch, uint8_t* target, size_t targetPitch,
               const RECT& area) const;

 private:
  std::array<uint32_t, 256> colours_{};
  // Two neighbouring pixels at once: the entry for the index pair as it lies in memory (a 16-bit
  // load of two source bytes) holds both display pixels as they lie in memory.
  std::vector<uint64_t> pairs_;
  // A frame larger than the cache, written through it, only evicts the pair table and the source
  // for pixels that the display reads once, later; above this size the stores bypass the cache.
  size_t streamAbove_;
};

}  // namespace win16::host
