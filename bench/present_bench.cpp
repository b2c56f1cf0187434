// Presenting the screen: the 8-bit to 32-bit conversion of a whole frame (what every palette step
// costs), beside a plain copy of the 32-bit frame and a plain per-pixel table look-up; and the
// conversion with its stores through the cache and around it, whichever the frame's size.
//
// Pictures: "rings" is what the saver shows, bands of successive palette entries around the
// centre; "noise" gives every pixel an unrelated index, the worst case for the pair table.

#include "win16/host/kit/pixel_converter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct ScreenChanges {
  int width;
  int height;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> converted;
};

ScreenChanges MakeFrame(int width, int height, bool noise) {
  ScreenChanges frame{width, height, std::vector<uint8_t>(size_t(width) * height),
                      std::vector<uint32_t>(size_t(width) * height, 0)};
  uint32_t state = 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t index;
      if (noise) {
        state = state * 214013 + 2531011;
        index = uint8_t(state >> 16);
      } else {
        double dx = x - width / 2.0, dy = y - height / 2.0;
        double band = std::sqrt(dx * dx + dy * dy) / 3 + std::atan2(dy, dx) * 20;
        index = uint8_t(10 + (int(band) % 235 + 235) % 235);
      }
      frame.pixels[size_t(y) * width + x] = index;
    }
  }
  return frame;
}

std::array<uint32_t, 256> Colours(uint32_t step) {
  std::array<uint32_t, 256> colours;
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | ((i + step) * 0x010307u & 0xFFFFFF);
  return colours;
}

// Time per pixel, shown with its unit (ps, ns).
void CountPixels(benchmark::State& state, const ScreenChanges& frame) {
  state.counters["per_pixel"] = benchmark::Counter(
      double(frame.width) * frame.height,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Memcpy32(benchmark::State& state) {
  ScreenChanges frame = MakeFrame(int(state.range(0)), int(state.range(1)), false);
  std::vector<uint32_t> source(frame.converted.size(), 0x00FF8040);
  for (auto _ : state) {
    std::memcpy(frame.converted.data(), source.data(), source.size() * 4);
    benchmark::ClobberMemory();
  }
  CountPixels(state, frame);
}

// The conversion's stores: 0 as the converter chooses for the size, 1 through the cache, 2 around.
win16::host::PixelConverter MakeConverter(int64_t stores) {
  switch (stores) {
    case 1: return win16::host::PixelConverter(SIZE_MAX);
    case 2: return win16::host::PixelConverter(0);
    default: return win16::host::PixelConverter();
  }
}

void BM_Convert(benchmark::State& state) {
  ScreenChanges frame = MakeFrame(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
  win16::host::PixelConverter converter = MakeConverter(state.range(3));
  converter.SetColours(Colours(0));
  const RECT whole{0, 0, INT(frame.width), INT(frame.height)};
  for (auto _ : state) {
    converter.Convert(frame.pixels.data(), size_t(frame.width),
                      reinterpret_cast<uint8_t*>(frame.converted.data()), size_t(frame.width) * 4,
                      whole);
    benchmark::ClobberMemory();
  }
  CountPixels(state, frame);
}

// The simple way, for reference.
void BM_PerPixelLookup(benchmark::State& state) {
  ScreenChanges frame = MakeFrame(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
  const auto colours = Colours(0);
  for (auto _ : state) {
    for (size_t i = 0; i < frame.pixels.size(); ++i) frame.converted[i] = colours[frame.pixels[i]];
    benchmark::ClobberMemory();
  }
  CountPixels(state, frame);
}

// What a palette change adds before the conversion: the new colours for every pixel pair.
void BM_SetColours(benchmark::State& state) {
  win16::host::PixelConverter converter;
  uint32_t step = 0;
  for (auto _ : state) {
    converter.SetColours(Colours(step++));
    benchmark::ClobberMemory();
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "noise"});
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    b->Args({w, h, 0});
    b->Args({w, h, 1});
  }
}

// The saver's picture at each size with each kind of store, from below the cache to far above.
void Stores(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "noise", "stores"});
  for (auto [w, h] :
       {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    for (int stores : {0, 1, 2}) b->Args({w, h, 0, stores});
  }
  b->Args({1920, 1080, 1, 0});
  b->Args({3840, 2160, 1, 0});
}

BENCHMARK(BM_Memcpy32)->ArgNames({"w", "h"})->Args({1920, 1080})->Args({3840, 2160});
BENCHMARK(BM_Convert)->Apply(Stores);
BENCHMARK(BM_PerPixelLookup)->Apply(Sizes);
BENCHMARK(BM_SetColours);

}  // namespace
