// The palette animator's record: sampling, fading, scrolling, the ramp, creation and destruction.
#include "palette_fixture.h"

#include <algorithm>
#include <cstring>

namespace gyrell::test {
namespace {

// Checks the palette animator from its constants and single wave samples up to creation and
// destruction. The sampling, scrolling and ramp tests fill in a bare PaletteAnimator and compare
// the rows of `channels` with values worked out by hand. Where samples are taken, an OwnWaveTable
// must be alive, since the wave is reached through the global waveTable pointer. The lifecycle
// tests use the fixture's booted platform and screen DC instead, and also look at the global
// palette handles and wave table. Where draws are counted, the generator is seeded before the call
// and DrewExactly follows it.
TEST(PaletteConstants, AreTheSinglePrecisionRoundings) {
  EXPECT_EQ(FadeScale, (float)(1.0 / 32766.0));
  EXPECT_EQ(RandomScale, (float)(1.0 / 32767.0));
  EXPECT_EQ(RampFloor, 0.001f);
}

// The byte is the wave's magnitude shifted right by 6, so the sign is lost: 16320 / 64 is exactly
// 255, while 16319 still falls to 254. The table holds one value throughout, which makes the
// position read irrelevant. Each call moves the channel's sampleIndex on by one, here from 9 to
// 10.
TEST(SampleChannelEntry, MapsWaveMagnitudeToAByte) {
  struct Case {
    int16_t wave;
    uint8_t value;
  };
  for (Case c : {Case{16383, 255},
                 {-16383, 255},
                 {16320, 255},
                 {16319, 254},
                 {0, 0},
                 {63, 0},
                 {-63, 0},
                 {64, 1},
                 {-64, 1},
                 {127, 1},
                 {-128, 2}}) {
    OwnWaveTable table;
    table.Fill(c.wave);
    PaletteAnimator animator{};
    animator.stride[1] = 2;
    animator.sampleIndex[1] = 9;
    SampleChannelEntry(&animator, 1, 5);
    EXPECT_EQ(animator.channels[1][5], c.value) << "wave " << c.wave;
    EXPECT_EQ(animator.sampleIndex[1], 10);
  }
}

// Wave entry i holds (i % 256) << 6, so a sample shows which wave position it came from.
TEST(SampleChannelEntry, ReadsAtSampleIndexTimesStridePlusPhaseWrapped) {
  struct Case {
    int32_t sampleIndex, stride, phase;
    uint8_t value;
  };
  // The position is sampleIndex x stride + phase, wrapped to the table. 10 x 9 + 234 = 324 holds
  // 324 - 256 = 68, 700 x 3 + 100 = 2200 wraps at 2048 to 152, and 2047 x 9 = 18423 wraps to 2039,
  // which holds 247.
  for (Case c : {Case{0, 2, 17, 17},
                 {10, 9, 234, (90 + 234) % 256},
                 {700, 3, 100, 152},
                 {2047, 9, 0, (2047 * 9 % 2048) % 256}}) {
    OwnWaveTable table;
    for (int16_t i = 0; i < WaveTableSize; i++) table.entries[i] = (int16_t)((i % 256) << 6);
    PaletteAnimator animator{};
    animator.sampleIndex[2] = c.sampleIndex;
    animator.stride[2] = c.stride;
    animator.phase[2] = c.phase;
    SampleChannelEntry(&animator, 2, 0);
    EXPECT_EQ(animator.channels[2][0], c.value) << "sampleIndex " << c.sampleIndex;
  }
}

// On a wave at full height, fading leaves entry 0 black and nothing above 127; the brightest
// entries are those whose fade index meets the sine's peak.
TEST(SampleChannelEntry, FadeKeepsEntryZeroBlackAndHalvesTheRest) {
  for (int16_t fadePeriod : {int16_t{5}, int16_t{12}, int16_t{19}}) {
    OwnWaveTable table;
    table.Fill(16383);
    PaletteAnimator animator{};
    animator.useFade = 1;
    animator.fadePeriod = fadePeriod;
    for (int16_t c = 0; c < ChannelCount; c++) animator.stride[c] = 3;
    // Sample indices start at 0 and the entries are sampled in order, so entry 0 is scaled by the
    // start of the sine, which leaves it black, and later entries walk along the curve. On a flat
    // wave the stride has no influence.
    for (int16_t e = 0; e < AnimatedEntries; e++) SampleEntry(&animator, e);
    for (int16_t c = 0; c < ChannelCount; c++) {
      EXPECT_EQ(animator.channels[c][0], 0) << "fadePeriod " << fadePeriod;
      const uint8_t* row = animator.channels[c];
      EXPECT_EQ(*std::max_element(row, row + AnimatedEntries), 127) << "fadePeriod " << fadePeriod;
    }
  }

  // Both indices use the sample index before it grows: 102 x 5 = 510 lies on the sine's peak.
  OwnWaveTable table;
  table.Fill(16383);
  PaletteAnimator animator{};
  animator.useFade = 1;
  animator.fadePeriod = 5;
  animator.sampleIndex[0] = 102;
  SampleChannelEntry(&animator, 0, 0);
  EXPECT_EQ(animator.channels[0][0], 127);
  // Set by hand, because the call above has already moved it on to 103.
  animator.sampleIndex[0] = 1;  // SineTable[5] = 302: 255 x 302/32766 = 2.35
  SampleChannelEntry(&animator, 0, 0);
  EXPECT_EQ(animator.channels[0][0], 2);
}

// Row entries start as their own index (0..234); wave samples are 240 + (wave position % 10), so
// moved and sampled entries cannot be mistaken for each other.
struct ScrollFixture {
  OwnWaveTable table;
  PaletteAnimator animator{};
  ScrollFixture() {
    for (int16_t i = 0; i < WaveTableSize; i++) table.entries[i] = (int16_t)((240 + i % 10) << 6);
    for (int16_t c = 0; c < ChannelCount; c++) {
      for (int16_t e = 0; e < AnimatedEntries; e++) animator.channels[c][e] = (uint8_t)e;
      animator.stride[c] = 1;
      animator.sampleIndex[c] = 3;
    }
  }
  // Sampling starts at index 3 with stride 1 and phase 0, so k = 0 gives 243 and k = 7 gives 240.
  static uint8_t Sample(int k) { return (uint8_t)(240 + (3 + k) % 10); }  // the k-th new sample
};

// With a shift of n, entry e takes the old entry e + n, and the |n| entries left over are sampled
// from the moved block outward. For -2, entries 2 to 234 take 0 to 232, then entry 1 gets 243 and
// entry 0 gets 244; sampling in the other order would swap those two.
TEST(ScrollChannel, MovesByTheShiftAndSamplesTheFreedEntries) {
  struct Case {
    int32_t shift;
    int16_t movedTo, movedFrom, movedCount;
    std::vector<int16_t> sampled;  // entries in the order they are sampled
  };
  const Case cases[] = {
      {3, 0, 3, 232, {232, 233, 234}},
      {1, 0, 1, 234, {234}},
      {-2, 2, 0, 233, {1, 0}},
      {-3, 3, 0, 232, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    ScrollFixture f;
    f.animator.shift[1] = c.shift;
    ScrollChannel(&f.animator, 1);
    const uint8_t* row = f.animator.channels[1];
    for (int16_t k = 0; k < c.movedCount; k++) {
      ASSERT_EQ(row[c.movedTo + k], c.movedFrom + k) << "shift " << c.shift << " entry " << k;
    }
    for (size_t k = 0; k < c.sampled.size(); k++) {
      EXPECT_EQ(row[c.sampled[k]], ScrollFixture::Sample(k)) << "shift " << c.shift;
    }
    EXPECT_EQ(f.animator.sampleIndex[1], 3 + std::abs(c.shift));
    for (int16_t e = 0; e < AnimatedEntries; e++) {  // the other rows stay as they were
      ASSERT_EQ(f.animator.channels[0][e], e);
      ASSERT_EQ(f.animator.channels[2][e], e);
    }
  }
}

// Entry 100 ends up with the old entries 102, 99 and 103. Three different shifts show that no
// channel moves by another's.
TEST(ScrollChannels, MovesEachChannelByItsOwnShift) {
  ScrollFixture f;
  const int32_t shifts[ChannelCount] = {2, -1, 3};
  std::copy(shifts, shifts + ChannelCount, f.animator.shift);
  ScrollChannels(&f.animator);
  for (int16_t c = 0; c < ChannelCount; c++) {
    EXPECT_EQ(f.animator.sampleIndex[c], 3 + std::abs(shifts[c]));
    EXPECT_EQ(f.animator.channels[c][100], 100 + shifts[c]) << "channel " << c;
  }
}

// With a spread of 0 the ramp factor is exactly the base.  Rows start at 255, 200 and 100.
TEST(ApplyBrightnessRamp, FallsOffGeometricallyAndRestartsBelowTheFloor) {
  // Each entry multiplies the factor once more, results are cut to whole numbers (255 x 0.36 =
  // 91.8 gives 91), and the factor returns to 1 once it falls below RampFloor. At 0.6, entry 13
  // still has 0.0013, which turns every start value into 0; entry 14 would have 0.0008 and
  // restarts, so the run repeats every 14 entries. At 0.8 the restart comes at entry 31, as 0.8 to
  // the 31st is just under 0.001.
  struct Case {
    float factor;
    int16_t entry;
    uint8_t values[ChannelCount];
  };
  const Case cases[] = {
      {0.6f, 0, {255, 200, 100}},  {0.6f, 1, {153, 120, 60}},   {0.6f, 2, {91, 72, 36}},
      {0.6f, 13, {0, 0, 0}},       {0.6f, 14, {255, 200, 100}}, {0.6f, 15, {153, 120, 60}},
      {0.6f, 28, {255, 200, 100}}, {0.6f, 42, {255, 200, 100}}, {0.8f, 1, {204, 160, 80}},
      {0.8f, 30, {0, 0, 0}},       {0.8f, 31, {255, 200, 100}}, {0.8f, 62, {255, 200, 100}},
      {0.8f, 93, {255, 200, 100}},
  };
  for (const Case& c : cases) {
    PaletteAnimator animator{};
    const uint8_t start[ChannelCount] = {255, 200, 100};
    for (int16_t ch = 0; ch < ChannelCount; ch++) {
      memset(animator.channels[ch], start[ch], AnimatedEntries);
    }
    SetRampFactors(&animator, c.factor, 0.0f);
    srand(5);
    ApplyBrightnessRamp(&animator);
    for (int16_t ch = 0; ch < ChannelCount; ch++) {
      EXPECT_EQ(animator.channels[ch][c.entry], c.values[ch])
          << "f " << c.factor << " entry " << c.entry << " channel " << ch;
    }
    // The factor is drawn even when the spread is 0, and once for all three channels together.
    EXPECT_TRUE(DrewExactly(5, 1));
  }
}

using PaletteAnimatorLifecycle = PaletteTest;

TEST_F(PaletteAnimatorLifecycle, CreationSelectsABlackReservedPaletteAndDrawsOnce) {
  for (uint16_t seed : {uint16_t{1}, uint16_t{3}}) {  // first draws 41 and 48
    if (animator) DestroyPaletteAnimator(animator);
    srand(seed);
    animator = CreatePaletteAnimator(dc);
    ASSERT_NE(animator, nullptr);
    // Has to come before the next line, because Draws reseeds the generator and the count would be
    // lost. The parity of the first draw decides on rare events: 41 turns them on, 48 off.
    EXPECT_TRUE(DrewExactly(seed, 1)) << "seed " << seed;
    EXPECT_EQ(animator->useRareEvents, Draws(seed, 1)[0] % 2) << "seed " << seed;
  }
  ASSERT_NE(waveTable, nullptr);

  EXPECT_EQ(animator->dc, dc);
  EXPECT_EQ(animator->canAnimate, 1);
  EXPECT_EQ(animator->nextStepMs, StartTick);
  EXPECT_EQ(animator->logPalette->palVersion, 0x300);
  EXPECT_EQ(animator->logPalette->palNumEntries, AnimatedEntries);

  PALETTEENTRY entries[AnimatedEntries];
  ASSERT_EQ(GetPaletteEntries(animatedPalette, 0, AnimatedEntries, entries), AnimatedEntries);
  for (const PALETTEENTRY& e : entries) {
    EXPECT_EQ(e.peRed | e.peGreen | e.peBlue, 0);
    EXPECT_EQ(e.peFlags, PC_RESERVED);
  }
  // SelectPalette returns the palette it replaces, which shows that creation had selected the
  // animated one. That one goes back in before `other` is deleted, since a palette must not be
  // deleted while a DC holds it.
  HPALETTE other = CreatePalette(animator->logPalette);
  EXPECT_EQ(SelectPalette(dc, other, FALSE), animatedPalette);
  SelectPalette(dc, animatedPalette, FALSE);
  DeleteObject(other);
}

TEST_F(PaletteAnimatorLifecycle, DestructionPutsThePreviousPaletteBack) {
  PALETTEENTRY red{200, 0, 0, 0};
  LOGPALETTE own{0x300, 1, {red}};
  HPALETTE before = CreatePalette(&own);
  // Must be selected before the animator is made, as creation notes the DC's palette in
  // previousPalette for destruction to restore.
  SelectPalette(dc, before, FALSE);
  RealizePalette(dc);

  MakeAnimator();
  EXPECT_EQ(previousPalette, before);
  EXPECT_TRUE(DestroyPaletteAnimator(animator));
  // Keeps TearDown from destroying the animator a second time.
  animator = nullptr;
  EXPECT_EQ(waveTable, nullptr);

  // Selecting the stock palette reports what destruction left in the DC, and also frees `before`
  // for deletion.
  EXPECT_EQ(SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE), before);
  DeleteObject(before);
}

TEST_F(PaletteAnimatorLifecycle, ANewAnimatorAfterDestructionGetsAFreshWaveTable) {
  MakeAnimator();
  // MakeAnimator builds a palette and so fills the wave. Without this check, the zeros found at
  // the end would not prove that the table is a fresh one.
  ASSERT_TRUE(std::any_of(waveTable, waveTable + WaveTableSize, [](int16_t v) { return v; }));
  DestroyPaletteAnimator(animator);
  EXPECT_EQ(waveTable, nullptr);
  EXPECT_EQ(waveTableMemory, NULL_HANDLE);

  // Creation alone builds no palette, so the new table is still all zeros. TearDown destroys this
  // second animator.
  animator = CreatePaletteAnimator(dc);
  ASSERT_NE(waveTable, nullptr);
  EXPECT_NE(waveTableMemory, NULL_HANDLE);
  EXPECT_TRUE(std::all_of(waveTable, waveTable + WaveTableSize, [](int16_t v) { return !v; }));
}

}  // namespace
}  // namespace gyrell::test
