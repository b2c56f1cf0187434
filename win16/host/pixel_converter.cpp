#include "win16/host/pixel_converter.h"

#include <bit>
#include <cstring>

namespace win16::host {

static_assert(std::endian::native == std::endian::little,
              "the pair table reads two source bytes as one little-endian index");

PixelConverter::PixelConverter() : pairs_(65536, 0) {}

void PixelConverter::SetColours(const std::array<uint32_t, 256>& colours) {
  colours_ = colours;
  uint64_t* pair = pairs_.data();
  for (uint32_t second = 0; second < 256; ++second) {
    uint64_t high = uint64_t{colours[second]} << 32;
    for (uint32_t first = 0; first < 256; ++first) *pair++ = high | colours[first];
  }
}

void PixelConverter::Convert(const uint8_t* source, size_t sourcePitch, uint8_t* target,
                             size_t targetPitch, const RECT& area) const {
  if (area.right <= area.left || area.bottom <= area.top) return;
  const size_t width = static_cast<size_t>(area.right - area.left);
  const uint64_t* pairs = pairs_.data();

  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = source + static_cast<size_t>(y) * sourcePitch + area.left;
    uint8_t* out = target + static_cast<size_t>(y) * targetPitch + size_t(area.left) * 4;
    size_t x = 0;
    // Eight pixels a step: one 8-byte load, four pair look-ups, four 8-byte stores.
    for (; x + 8 <= width; x += 8) {
      uint64_t indices;
      std::memcpy(&indices, in + x, 8);
      uint64_t quad[4] = {pairs[indices & 0xFFFF], pairs[(indices >> 16) & 0xFFFF],
                          pairs[(indices >> 32) & 0xFFFF], pairs[indices >> 48]};
      std::memcpy(out + x * 4, quad, sizeof quad);
    }
    for (; x < width; ++x) std::memcpy(out + x * 4, &colours_[in[x]], 4);
  }
}

}  // namespace win16::host
