// The palette timeline: effect selection, builds, animation steps, rare events and pacing.
#include "core/ticks.h"
#include "palette_fixture.h"
#include "win16/gdi/dc.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gyrell::test {
namespace {

// Follows the palette over time, from comparing ticks to the paced steps of a running animator.
// SelectPaletteEffect sets the flags, BuildPalette fills the wave table and the rows by them,
// StepPaletteAnimation moves or cross-fades the rows and hands them to the palette, and
// PacePaletteAnimation decides when a step is due. The tests share the global generator, clock,
// waveTable and currentEffect, so they set what they depend on before the call. Many expected
// values belong to a seed, so an added or reordered draw in the animator shows up in several tests
// at once.
TEST(TickIsLater, IsStrictAndSurvivesTheWrap) {
  struct Case {
    uint32_t now, stored;
    bool later;
  };
  // In these cases a tick is later when now - stored, taken modulo 2^32, lies between 1 and
  // 0x7FFFFFFF. 0x10 is 0x20 past 0xFFFFFFF0 across the wrap, while the reverse difference,
  // 0xFFFFFFE0, counts as earlier.
  for (Case c : {Case{5, 5, false},
                 {6, 5, true},
                 {4, 5, false},
                 {0, 0xFFFFFFFF, true},
                 {0x10, 0xFFFFFFF0, true},
                 {0xFFFFFFF0, 0x10, false},
                 {0xFFFFFFFF, 0xFFFFFFFF, false},
                 {0x7FFFFFFF, 0, true}}) {
    EXPECT_EQ(TickIsLater(c.now, c.stored), c.later) << c.now << " after " << c.stored;
  }
}

TEST(SelectPaletteEffect, SetsTheFlagsOfEachEffectWithItsDraws) {
  struct Case {
    // An effect of -1 keeps the one in `before`, and the flags follow from the kept effect: Random
    // kept with seed 5 gives the same flags and draws as asking for Random with seed 5.
    int16_t before, effect;
    uint16_t seed;
    uint16_t ramp, fade, spikes;
    int draws;
  };
  // Under Random, the ramp coming out costs two draws in all and its absence three, the spikes
  // draw included. The unknown effect 7 is stored as it is and acts like Random. Smooth and Coarse
  // take the spikes draw but fix the flag: seed 1 first draws 41, which gives Ramp its spikes and
  // Smooth none, and seed 3 draws 48, which gives Ramp none and Coarse its spikes.
  const Case cases[] = {
      {Random, Ramp, 1, 1, 0, 1, 1},   {Random, Ramp, 3, 1, 0, 0, 1},
      {Random, Fade, 1, 0, 1, 1, 1},   {Random, Fade, 3, 0, 1, 0, 1},
      {Random, Smooth, 1, 0, 0, 0, 1}, {Random, Coarse, 3, 0, 0, 1, 1},
      {Ramp, Random, 5, 1, 0, 0, 2},   {Ramp, Random, 29, 1, 0, 1, 2},
      {Ramp, Random, 20, 0, 1, 1, 3},  {Ramp, Random, 52, 0, 1, 0, 3},
      {Ramp, Random, 1, 0, 0, 1, 3},   {Ramp, Random, 3, 0, 0, 0, 3},
      {Ramp, 7, 5, 1, 0, 0, 2},        {Ramp, 7, 20, 0, 1, 1, 3},
      {Ramp, 7, 1, 0, 0, 1, 3},        {Smooth, -1, 1, 0, 0, 0, 1},
      {Coarse, -1, 3, 0, 0, 1, 1},     {Random, -1, 5, 1, 0, 0, 2},
  };
  for (const Case& c : cases) {
    PaletteAnimator animator{};
    // The effect lives in a global that outlasts each case, so it is set every time; otherwise the
    // -1 cases would keep whatever the case before had left.
    currentEffect = c.before;
    srand(c.seed);
    SelectPaletteEffect(&animator, c.effect, 0);
    std::string what = "effect " + std::to_string(c.effect) + " seed " + std::to_string(c.seed);
    EXPECT_EQ(currentEffect, c.effect == -1 ? c.before : c.effect) << what;
    EXPECT_EQ(animator.useRamp, c.ramp) << what;
    EXPECT_EQ(animator.useFade, c.fade) << what;
    EXPECT_EQ(animator.useSpikes, c.spikes) << what;
    EXPECT_TRUE(DrewExactly(c.seed, c.draws)) << what;
  }
}

TEST(SelectPaletteEffect, DrawsShiftsOnlyWhenShifted) {
  struct Case {
    uint16_t shifted;
    int32_t shifts[ChannelCount];
    int draws;  // the spikes draw, then sign and magnitude per channel
  };
  // Unshifted channels all move by +1 and cost no draw. Shifted ones cost 1 + 3 x 2 = 7 draws.
  for (Case c : {Case{0, {1, 1, 1}, 1}, Case{1, {-2, 3, 1}, 7}}) {
    PaletteAnimator animator{};
    srand(1);
    SelectPaletteEffect(&animator, Smooth, c.shifted);
    EXPECT_EQ(animator.randomShifts, c.shifted);
    EXPECT_TRUE(std::equal(c.shifts, c.shifts + ChannelCount, animator.shift))
        << "shifted " << c.shifted;
    EXPECT_TRUE(DrewExactly(1, c.draws)) << "shifted " << c.shifted;
  }
}

// BuildPalette checked against the generator it should have chosen, run on a table of the
// test's own from the same draw, and at three entries against the values it gives today.
// Strides are drawn with a range of 6.
TEST(BuildPalette, ChoosesTheWaveThenDrawsTheSamplingAndSamplesEveryEntry) {
  // Names the generator that a seed must lead to; the reference run below calls that generator
  // directly.
  enum Shape { Triangle, Levels, Sine };
  struct Case {
    uint16_t seed;
    uint16_t spikes, ramp;
    Shape shape;
    int32_t stride[ChannelCount], phase[ChannelCount];
    int16_t fadePeriod;
    int draws;  // the wave's choice, its own draws, 3 x 2 for the sampling, 1 for the ramp
    uint8_t pinned[ChannelCount];  // entries 0, 117 and 234 of channels 0, 1 and 2
  };
  // The two rows of seed 12 differ only in the ramp. It costs one more draw and takes entry 117 of
  // channel 1 from 236 to 6, while the strides, phases and fade period stay the same. The spikes
  // stay off here, as they would change the sine that the reference holds.
  const Case cases[] = {
      {2, 0, 0, Triangle, {4, 7, 2}, {228, 109, 20}, 6, 8, {110, 62, 236}},
      {1, 0, 0, Levels, {5, 5, 4}, {145, 165, 201}, 11, 78, {176, 15, 73}},
      {12, 0, 0, Sine, {2, 2, 4}, {122, 148, 22}, 6, 8, {94, 236, 50}},
      {3, 0, 0, Sine, {4, 3, 5}, {129, 216, 77}, 18, 8, {99, 252, 162}},
      {5, 0, 0, Sine, {3, 7, 4}, {35, 165, 192}, 14, 8, {28, 30, 81}},
      {12, 0, 1, Sine, {2, 2, 4}, {122, 148, 22}, 6, 9, {94, 6, 50}},
  };
  win16::BootedPlatform platform;
  for (const Case& c : cases) {
    std::string what = "seed " + std::to_string(c.seed);
    std::array<int16_t, WaveTableSize> expected;
    {
      // The inner block ends the reference before `table` is made. Its destructor sets waveTable
      // to null, which would cut off a table already in place.
      OwnWaveTable reference;
      srand(c.seed);
      // Uses up the draw with which BuildPalette chooses the wave, so that the generator called
      // here starts from the same point in the sequence.
      rand();
      switch (c.shape) {
        case Triangle: MakeTriangleWave(); break;
        case Levels: MakeRandomLevels(); break;
        case Sine: CopySineWave(); break;
      }
      expected = reference.entries;
    }

    // Starts 4096 ms before the tick wraps, so the rebuild time wraps as well: 0xFFFFF000 + 15000
    // becomes 10904.
    win16::kernel::UseVirtualClock(0xFFFFF000);
    OwnWaveTable table;
    PaletteAnimator animator{};
    animator.paletteDurationMs = 15000;
    animator.useSpikes = c.spikes;
    animator.useRamp = c.ramp;
    SetRampFactors(&animator, 0.6f, 0.2f);
    SetStrideRange(&animator, 6);
    // Seeded after all the setup, right before the build, because DrewExactly counts from here.
    srand(c.seed);
    BuildPalette(&animator);
    EXPECT_TRUE(DrewExactly(c.seed, c.draws)) << what;

    EXPECT_EQ(animator.nextRebuildMs, 0xFFFFF000u + 15000u) << what;
    EXPECT_EQ(table.entries, expected) << what;
    EXPECT_TRUE(std::equal(c.stride, c.stride + ChannelCount, animator.stride)) << what;
    EXPECT_TRUE(std::equal(c.phase, c.phase + ChannelCount, animator.phase)) << what;
    EXPECT_EQ(animator.fadePeriod, c.fadePeriod) << what;
    // A ramped palette is rotated as a whole, which reuses its entries, where a scroll would bring
    // in new samples.
    EXPECT_EQ(animator.rotateAll, c.ramp) << what;
    EXPECT_EQ(animator.channels[0][0], c.pinned[0]) << what;
    EXPECT_EQ(animator.channels[1][117], c.pinned[1]) << what;
    EXPECT_EQ(animator.channels[2][234], c.pinned[2]) << what;
    for (int16_t ch = 0; ch < ChannelCount; ch++) {
      // Each channel was sampled once per entry, starting from index 0.
      EXPECT_EQ(animator.sampleIndex[ch], AnimatedEntries);
      // The ramp scales the rows after sampling, so they match the plain wave only without it.
      if (c.ramp) continue;
      for (int16_t e = 0; e < AnimatedEntries; e++) {
        // Entry 117 of channel 1 with seed 2, for example, reads position 117 x 7 + 109 = 928.
        int16_t w = table.entries[(e * c.stride[ch] + c.phase[ch]) % WaveTableSize];
        ASSERT_EQ(animator.channels[ch][e], std::abs(w) >> 6) << what << " entry " << e;
      }
    }
  }
}

TEST(BuildPalette, AddsSpikesToTheSineOnlyWhenAsked) {
  win16::BootedPlatform platform;
  for (uint16_t spikes : {uint16_t{0}, uint16_t{1}}) {
    OwnWaveTable table;
    PaletteAnimator animator{};
    animator.useSpikes = spikes;
    SetStrideRange(&animator, 6);
    srand(12);  // draws the sine
    BuildPalette(&animator);
    // A copied sine equals SineTable entry for entry, so a single spike is enough to make this
    // false.
    bool isSine = std::equal(table.entries.begin(), table.entries.end(), SineTable);
    EXPECT_EQ(isSine, !spikes);
  }
}

// The animator after its first build (Smooth, shifts +1), stepped by hand.
using PaletteStep = PaletteTest;

TEST_F(PaletteStep, ScrollsOrRotatesAndHandsTheRowsToThePalette) {
  for (uint16_t rotate : {uint16_t{0}, uint16_t{1}}) {
    // The fixture holds one animator at a time. The old one has to go before MakeAnimator
    // overwrites the pointer, or it would never be destroyed.
    if (animator) DestroyPaletteAnimator(animator);
    MakeAnimator();
    // Set by hand after the build, since MakeAnimator selects Smooth, which has no ramp and so
    // leaves rotation off.
    animator->rotateAll = rotate;
    uint8_t before[ChannelCount][AnimatedEntries];
    memcpy(before, animator->channels, sizeof before);
    StepPaletteAnimation(animator);

    // With shifts of +1 both ways of moving give entry e the old entry e + 1, and they differ only
    // at the end of the row. Rotation puts the old entry 0 there and takes no sample; a scroll
    // samples one new entry and so raises sampleIndex by one.
    for (int16_t c = 0; c < ChannelCount; c++) {
      for (int16_t e = 0; e < AnimatedEntries - 1; e++) {
        ASSERT_EQ(animator->channels[c][e], before[c][e + 1]) << "rotate " << rotate;
      }
      if (rotate) {
        EXPECT_EQ(animator->channels[c][AnimatedEntries - 1], before[c][0]);
      }
      EXPECT_EQ(animator->sampleIndex[c], AnimatedEntries + (rotate ? 0 : 1));
    }
    PALETTEENTRY entries[AnimatedEntries];
    // Reads the palette back through GDI, which shows that the step handed its rows over and kept
    // the entries reserved for animation.
    ASSERT_EQ(GetPaletteEntries(animatedPalette, 0, AnimatedEntries, entries), AnimatedEntries);
    for (int16_t e = 0; e < AnimatedEntries; e++) {
      EXPECT_EQ(entries[e].peRed, animator->channels[0][e]);
      EXPECT_EQ(entries[e].peGreen, animator->channels[1][e]);
      EXPECT_EQ(entries[e].peBlue, animator->channels[2][e]);
      EXPECT_EQ(entries[e].peFlags, PC_RESERVED);
    }
  }
}

TEST_F(PaletteStep, RebuildsOnlyWhenTheTickIsPastTheRebuildTime) {
  struct Case {
    uint32_t stored, now;
    bool rebuilds;
  };
  // The wrap cases matter most: 0 is later than 0xFFFFFFFF and must rebuild, while 0xFFFFFFF0 is a
  // larger number than 0x10 and still must not.
  for (Case c : {Case{200000, 200000, false},
                 {200000, 200001, true},
                 {200000, 199999, false},
                 {0xFFFFFFF0, 0x10, true},
                 {0xFFFFFFFF, 0, true},
                 {0x10, 0xFFFFFFF0, false}}) {
    if (animator) DestroyPaletteAnimator(animator);
    MakeAnimator();
    animator->nextRebuildMs = c.stored;
    SetTick(c.now);
    StepPaletteAnimation(animator);
    EXPECT_EQ(animator->crossFading, c.rebuilds ? 1 : 0) << c.now << " after " << c.stored;
    // The next rebuild counts from the current tick and not from the stored time, so a late
    // rebuild pushes back those that follow.
    EXPECT_EQ(animator->nextRebuildMs, c.rebuilds ? c.now + 15000 : c.stored);
  }
}

// A rebuild copies the rows, builds anew and blends from old to new over
// floor(255 / speed) + 1 steps, taking no samples meanwhile.
TEST_F(PaletteStep, CrossFadesFromTheOldRowsToTheNewPalette) {
  struct Case {
    uint32_t speed;
    int blends;
    uint32_t lastP, endPos;
  };
  for (Case c : {Case{15, 18, 255, 270}, Case{8, 32, 248, 256}, Case{11, 24, 253, 264}}) {
    if (animator) DestroyPaletteAnimator(animator);
    MakeAnimator();
    // Rows at the extremes and one that runs through all indices make the rounding of the blend
    // visible.
    memset(animator->channels[0], 255, AnimatedEntries);
    memset(animator->channels[1], 1, AnimatedEntries);
    for (int16_t e = 0; e < AnimatedEntries; e++) animator->channels[2][e] = (uint8_t)e;
    SetTick(animator->nextRebuildMs + 1);

    StepPaletteAnimation(animator);  // the rebuild and the first blend, at p = 0
    ASSERT_EQ(animator->crossFading, 1);
    EXPECT_GE(animator->crossFadeSpeed, 8u);
    EXPECT_LE(animator->crossFadeSpeed, 15u);
    // At p = 0 the blend is old x 255 >> 8, already a little below the old row: 255 becomes 65025
    // >> 8 = 254, and 1 becomes 0.
    for (int16_t e = 0; e < AnimatedEntries; e++) {
      ASSERT_EQ(animator->channels[0][e], 254);
      ASSERT_EQ(animator->channels[1][e], 0);
      ASSERT_EQ(animator->channels[2][e], e * 255 >> 8);
    }
    // The rebuild drew a speed of its own and has moved on by it. Setting both fields puts the
    // fade where it would stand after one blend at the speed of this case.
    animator->crossFadeSpeed = c.speed;
    animator->crossFadePos = c.speed;

    int blends = 1;
    uint32_t p = 0;
    while (animator->crossFading) {
      // Read before the step, because the step blends at this position and then advances it.
      p = animator->crossFadePos;
      StepPaletteAnimation(animator);
      blends++;
      for (int16_t ch = 0; ch < ChannelCount; ch++) {
        // A rebuild samples from index 0 again, so the index stands at 235 after it and has to
        // stay there until the fade is over.
        EXPECT_EQ(animator->sampleIndex[ch], AnimatedEntries);
        for (int16_t e = 0; e < AnimatedEntries; e++) {
          uint32_t from = animator->fadeFrom[ch][e], to = animator->fadeTo[ch][e];
          ASSERT_EQ(animator->channels[ch][e], (from * (255 - p) + to * p) >> 8)
              << "speed " << c.speed << " p " << p;
        }
      }
    }
    // The fade ends once the position passes 255. Speed 15 blends at 0, 15, up to 255, which makes
    // 18 steps, and stops at 270. Speed 8 has its last blend at 248 and stops at 256, so p need
    // not reach 255.
    EXPECT_EQ(blends, c.blends) << "speed " << c.speed;
    EXPECT_EQ(p, c.lastP) << "speed " << c.speed;
    EXPECT_EQ(animator->crossFadePos, c.endPos) << "speed " << c.speed;

    StepPaletteAnimation(animator);  // scrolling again, from index 235
    EXPECT_EQ(animator->sampleIndex[0], AnimatedEntries + 1);
  }
}

// On a display without a palette the first step still runs in full; then the animation halts,
// while palettes go on being rebuilt on time.
TEST_F(PaletteStep, WithoutAPaletteDeviceAnimatesOnceAndKeepsRebuilding) {
  // Set before the animator is made. Creation does not switch the animation off by itself;
  // canAnimate is checked to be 0 only after the loop.
  win16::gdi::SetDisplayDepth(24, 1);
  MakeAnimator();
  animator->useRareEvents = 0;
  animator->paletteDurationMs = 1000;
  animator->nextRebuildMs = StartTick + 1000;

  // Starts out black, as creation leaves the palette, so the first step's colours count as the one
  // change.
  PALETTEENTRY shown[AnimatedEntries] = {};
  int paletteChanges = 0, rebuilds = 0;
  uint32_t rebuildTime = animator->nextRebuildMs;
  for (uint32_t t = StartTick + 30; t <= StartTick + 5500; t += 30) {
    SetTick(t);
    PacePaletteAnimation(animator, 30);
    PALETTEENTRY now[AnimatedEntries];
    GetPaletteEntries(animatedPalette, 0, AnimatedEntries, now);
    if (memcmp(now, shown, sizeof now) != 0) paletteChanges++;
    memcpy(shown, now, sizeof now);
    // A changed rebuild time is the sign of a rebuild, as the rows no longer reach the palette
    // once the animation has halted.
    if (animator->nextRebuildMs != rebuildTime) {
      rebuilds++;
      EXPECT_EQ(animator->nextRebuildMs, t + 1000);
      rebuildTime = animator->nextRebuildMs;
    }
  }
  EXPECT_EQ(animator->canAnimate, 0);
  EXPECT_EQ(paletteChanges, 1);
  // Each rebuild comes more than 1000 ms after the time it is counted from, so five fit into the
  // 5500 ms and a sixth does not.
  EXPECT_EQ(rebuilds, 5);
  EXPECT_EQ(animator->crossFading, 1);  // started by each rebuild, never blended
  EXPECT_EQ(animator->crossFadePos, 0u);
  // The first rebuild put the index back to 235, and no scroll has followed to raise it.
  EXPECT_EQ(animator->sampleIndex[0], AnimatedEntries);
}

TEST(RandomPaletteEvent, ReversesOrJumpsOnceInAThousand) {
  struct Case {
    uint16_t seed;  // first draw % 1000: 0 at seed 907, 1 at seed 295
    int32_t shift[ChannelCount];
    int32_t sampleIndex[ChannelCount];
    int draws;
  };
  // A remainder of 0 turns all three shifts around at no further cost. A remainder of 1 keeps the
  // shifts and gives each channel a new sample index, one draw each, so 4 in all. Seed 1 first
  // draws 41, which changes nothing but still uses its draw.
  for (Case c :
       {Case{907, {-2, 1, -3}, {235, 235, 235}, 1}, Case{295, {2, -1, 3}, {3, 1184, 698}, 4},
        Case{1, {2, -1, 3}, {235, 235, 235}, 1}}) {
    PaletteAnimator animator{};
    const int32_t shifts[ChannelCount] = {2, -1, 3};
    std::copy(shifts, shifts + ChannelCount, animator.shift);
    std::fill(animator.sampleIndex, animator.sampleIndex + ChannelCount, AnimatedEntries);
    srand(c.seed);
    RandomPaletteEvent(&animator);
    EXPECT_TRUE(std::equal(c.shift, c.shift + ChannelCount, animator.shift)) << c.seed;
    EXPECT_TRUE(std::equal(c.sampleIndex, c.sampleIndex + ChannelCount, animator.sampleIndex))
        << c.seed;
    EXPECT_TRUE(DrewExactly(c.seed, c.draws)) << c.seed;
  }
}

using PalettePacing = PaletteTest;

TEST_F(PalettePacing, StepsOnlyPastTheStoredTimeAndSchedulesTheNext) {
  struct Case {
    uint32_t stored, now;
    bool steps;
  };
  for (Case c : {Case{200000, 200000, false},
                 {200000, 200001, true},
                 {200000, 150000, false},
                 {0xFFFFFFFE, 0xFFFFFFFF, true},
                 {0xFFFFFFF0, 0x10, true},
                 {0x10, 0xFFFFFFF0, false}}) {
    if (animator) DestroyPaletteAnimator(animator);
    MakeAnimator();
    animator->useRareEvents = 0;
    animator->nextStepMs = c.stored;
    // A rebuild would start a cross-fade, which takes no samples, and sampleIndex could then no
    // longer show whether a step ran.
    animator->nextRebuildMs = c.now + 100000;  // no rebuild in the way
    SetTick(c.now);
    PacePaletteAnimation(animator, 37);
    // The next step is due 37 ms after the current tick, however late the call: 200001 gives
    // 200038, and 0xFFFFFFFF wraps to 36.
    EXPECT_EQ(animator->nextStepMs, c.steps ? c.now + 37 : c.stored) << c.now << " / " << c.stored;
    EXPECT_EQ(animator->sampleIndex[0], AnimatedEntries + (c.steps ? 1 : 0));
  }
}

TEST_F(PalettePacing, FirstCallStepsOnceTheTickHasMovedPastCreation) {
  MakeAnimator();
  animator->useRareEvents = 0;
  // Creation stored StartTick as the next step's time, and a step needs a tick strictly past it,
  // so a call within the same tick does nothing.
  PacePaletteAnimation(animator, 30);
  EXPECT_EQ(animator->sampleIndex[0], AnimatedEntries);
  SetTick(StartTick + 1);
  PacePaletteAnimation(animator, 30);
  EXPECT_EQ(animator->sampleIndex[0], AnimatedEntries + 1);
  EXPECT_EQ(animator->nextStepMs, StartTick + 31);
}

// A scroll step draws nothing, so a step followed by a rare event (not 1) draws exactly once.
TEST_F(PalettePacing, OffersARareEventAfterEveryStepWhenEnabled) {
  for (uint16_t rare : {uint16_t{0}, uint16_t{1}}) {
    if (animator) DestroyPaletteAnimator(animator);
    MakeAnimator();
    animator->useRareEvents = rare;
    SetTick(animator->nextStepMs + 1);
    // Seeded after MakeAnimator, whose own draws would otherwise be counted. The first draw of
    // seed 1 is 41, which sets off no event and so costs no further draws.
    srand(1);
    PacePaletteAnimation(animator, 30);
    EXPECT_TRUE(DrewExactly(1, rare)) << "useRareEvents " << rare;
  }
}

}  // namespace
}  // namespace gyrell::test
