#include "win16/host/kit/pixel_converter.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace win16::host {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the pair table reads two source bytes as one little-endian index");

// The size of one core's own cache, where the system tells it; 1 MB where it does not.
size_t OwnCacheBytes() {
#if defined(_SC_LEVEL2_CACHE_SIZE)
  const long bytes = sysconf(_SC_LEVEL2_CACHE_SIZE);
  if (bytes > 0) return static_cast<size_t>(bytes);
#endif
  return size_t{1} << 20;
}

// Eight pixels a step: one 8-byte load, four pair look-ups, four 8-byte stores.
inline void ConvertEights(const uint8_t* in, uint8_t* out, const uint64_t* pairs, size_t& x,
                          size_t width) {
  for (; x + 8 <= width; x += 8) {
    uint64_t indices;
    std::memcpy(&indices, in + x, 8);
    uint64_t quad[4] = {pairs[indices & 0xFFFF], pairs[(indices >> 16) & 0xFFFF],
                        pairs[(indices >> 32) & 0xFFFF], pairs[indices >> 48]};
    std::memcpy(out + x * 4, quad, sizeof quad);
  }
}

#if defined(__SSE2__)
// The same with non-temporal stores, from the first pixel whose target is 16-byte aligned (none,
// for a target that is not 4-byte aligned); `x` ends where the plain conversion carries on.
inline void StreamEights(const uint8_t* in, uint8_t* out, const uint64_t* pairs,
                         const uint32_t* colours, size_t& x, size_t width) {
  for (; x < width && reinterpret_cast<uintptr_t>(out + x * 4) % 16 != 0; ++x) {
    std::memcpy(out + x * 4, &colours[in[x]], 4);
  }
  for (; x + 8 <= width; x += 8) {
    uint64_t indices;
    std::memcpy(&indices, in + x, 8);
    const __m128i low = _mm_set_epi64x(static_cast<long long>(pairs[(indices >> 16) & 0xFFFF]),
                                       static_cast<long long>(pairs[indices & 0xFFFF]));
    const __m128i high = _mm_set_epi64x(static_cast<long long>(pairs[indices >> 48]),
                                        static_cast<long long>(pairs[(indices >> 32) & 0xFFFF]));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x * 4), low);
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x * 4 + 16), high);
  }
}
#endif

// The bits of `mask` that an 8-bit channel value fills, scaled to the mask's width.
uint32_t Channel(uint8_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t top = mask >> shift;
  return static_cast<uint32_t>((uint64_t{value} * top + 127) / 255) << shift;
}

}  // namespace

std::array<uint32_t, 256> PixelsOf(const std::array<PALETTEENTRY, 256>& palette,
                                   const PixelLayout& layout) {
  std::array<uint32_t, 256> pixels;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const PALETTEENTRY& entry = palette[i];
    pixels[i] = Channel(entry.peRed, layout.red) | Channel(entry.peGreen, layout.green) |
                Channel(entry.peBlue, layout.blue) | layout.other;
  }
  return pixels;
}

std::array<PALETTEENTRY, 256> GreyRamp() {
  std::array<PALETTEENTRY, 256> ramp;
  for (size_t i = 0; i < ramp.size(); ++i) {
    const auto v = static_cast<BYTE>(i);
    ramp[i] = PALETTEENTRY{v, v, v, 0};
  }
  return ramp;
}

PixelConverter::PixelConverter() : PixelConverter(OwnCacheBytes()) {}

PixelConverter::PixelConverter(size_t streamAbove) : pairs_(65536, 0), streamAbove_(streamAbove) {}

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
  const size_t height = static_cast<size_t>(area.bottom - area.top);
  const uint64_t* pairs = pairs_.data();
#if defined(__SSE2__)
  const bool stream = width * height * 4 > streamAbove_;
#endif

  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = source + static_cast<size_t>(y) * sourcePitch + area.left;
    uint8_t* out = target + static_cast<size_t>(y) * targetPitch + size_t(area.left) * 4;
    size_t x = 0;
#if defined(__SSE2__)
    if (stream) StreamEights(in, out, pairs, colours_.data(), x, width);
#endif
    ConvertEights(in, out, pairs, x, width);
    for (; x < width; ++x) std::memcpy(out + x * 4, &colours_[in[x]], 4);
  }
#if defined(__SSE2__)
  // Non-temporal stores are weakly ordered: all of them land before the display reads the frame.
  if (stream) _mm_sfence();
#endif
}

}  // namespace win16::host
