// The palette animation's costs: a palette build for each wave shape, and one animation step in
// each of its running states.
#include "core/rand.h"
#include "palette/palette_channels.h"
#include "palette/palette_timeline.h"
#include "palette/wave_table.h"
#include "win16/platform.h"

#include <benchmark/benchmark.h>
#include <win16/win16.h>

namespace gyrell {
namespace {

// An animator on the headless screen, its first palette built, as a figure start leaves it.
struct Bench {
  HDC dc;
  PaletteAnimator FAR* animator;

  Bench() {
    win16::Boot({.startTick = 1000});
    srand(1);
    dc = GetDC(NULL_HANDLE);
    animator = CreatePaletteAnimator(dc);
    SelectPaletteEffect(animator, Smooth, 1);
    SetRampFactors(animator, 0.6f, 0.2f);
    SetStrideRange(animator, 9);
    BuildPalette(animator);
    animator->useRareEvents = 0;
    animator->nextRebuildMs = 1000 + 1000000;  // no rebuild during the steps
  }
  ~Bench() {
    DestroyPaletteAnimator(animator);
    ReleaseDC(NULL_HANDLE, dc);
    win16::Shutdown();
  }
};

// A seed whose first draw makes BuildPalette choose wave g (0 triangle, 1 random levels, 2 sine).
uint16_t SeedForWave(int16_t g) {
  for (uint16_t seed = 1;; seed++) {
    srand(seed);
    if (rand() % 5 == g) return seed;
  }
}

void BM_BuildPalette(benchmark::State& state, int16_t wave, uint16_t spikes) {
  Bench bench;
  uint16_t seed = SeedForWave(wave);
  bench.animator->useSpikes = spikes;
  for (auto _ : state) {
    srand(seed);
    BuildPalette(bench.animator);
    benchmark::DoNotOptimize(bench.animator->channels);
  }
}
BENCHMARK_CAPTURE(BM_BuildPalette, triangle, 0, 0);
BENCHMARK_CAPTURE(BM_BuildPalette, triangle_spikes, 0, 1);
BENCHMARK_CAPTURE(BM_BuildPalette, random_levels, 1, 0);
BENCHMARK_CAPTURE(BM_BuildPalette, sine, 2, 0);
BENCHMARK_CAPTURE(BM_BuildPalette, sine_spikes, 2, 1);

enum StepMode { Scrolling, Rotating, CrossFading };

void BM_StepPaletteAnimation(benchmark::State& state, StepMode mode) {
  Bench bench;
  PaletteAnimator FAR* a = bench.animator;
  const int32_t shifts[ChannelCount] = {3, -3, 2};  // the most samples a scroll takes
  for (int16_t c = 0; c < ChannelCount; c++) a->shift[c] = shifts[c];
  a->rotateAll = mode == Rotating;
  for (auto _ : state) {
    if (mode == CrossFading) {
      a->crossFading = 1;
      a->crossFadePos = 128;
    }
    for (int16_t c = 0; c < ChannelCount; c++) a->sampleIndex[c] = AnimatedEntries;
    StepPaletteAnimation(a);
    benchmark::DoNotOptimize(a->channels);
  }
}
BENCHMARK_CAPTURE(BM_StepPaletteAnimation, scrolling, Scrolling);
BENCHMARK_CAPTURE(BM_StepPaletteAnimation, rotating, Rotating);
BENCHMARK_CAPTURE(BM_StepPaletteAnimation, cross_fading, CrossFading);

}  // namespace
}  // namespace gyrell
