// Fixtures of the palette tests: a wave table of the test's own for the generators, and a fresh
// headless platform at a known tick with a screen DC for the animator.
#pragma once

#include "system_state.h"

#include "core/rand.h"
#include "palette/palette_channels.h"
#include "palette/palette_timeline.h"
#include "palette/wave_table.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <vector>

namespace gyrell::test {

// The generator's draws after seeding, in order.
inline std::vector<int16_t> Draws(uint16_t seed, int count) {
  srand(seed);
  std::vector<int16_t> draws;
  for (int i = 0; i < count; i++) draws.push_back(rand());
  return draws;
}

// Whether the code under test took exactly `used` draws since the generator was seeded with
// `seed`: the next draw must be the one that follows them.  Takes that draw and reseeds.
inline ::testing::AssertionResult DrewExactly(uint16_t seed, int used) {
  int16_t next = rand();
  int16_t expected = Draws(seed, used + 1).back();
  if (next == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the next draw is " << next << ", not " << expected
                                       << ", the one after " << used << " draws";
}

// Points the program-wide wave table at a buffer of the test's own while it lives.
struct OwnWaveTable {
  std::array<int16_t, WaveTableSize> entries{};
  OwnWaveTable() { waveTable = entries.data(); }
  ~OwnWaveTable() { waveTable = nullptr; }
  void Fill(int16_t value) { entries.fill(value); }
};

class PaletteTest : public ::testing::Test {
 protected:
  static constexpr uint32_t StartTick = 100000;

  void SetUp() override {
    win16::Boot({.startTick = StartTick});
    ResetSystemState();
    srand(1);
    dc = GetDC(NULL_HANDLE);
  }

  void TearDown() override {
    if (animator) DestroyPaletteAnimator(animator);
    ReleaseDC(NULL_HANDLE, dc);
    win16::Shutdown();
  }

  // The animator as a figure start leaves it, with a first palette built: Smooth, +1 shifts,
  // strides 2..7.
  PaletteAnimator FAR* MakeAnimator() {
    animator = CreatePaletteAnimator(dc);
    animator->paletteDurationMs = 15000;
    animator->randomShifts = 0;
    SelectPaletteEffect(animator, Smooth, 0);
    SetRampFactors(animator, 0.6f, 0.2f);
    SetStrideRange(animator, 6);
    BuildPalette(animator);
    return animator;
  }

  void SetTick(uint32_t tick) { win16::kernel::UseVirtualClock(tick); }

  HDC dc = NULL_HANDLE;
  PaletteAnimator FAR* animator = nullptr;
};

}  // namespace gyrell::test
