// The wave generators and the constant sine table.
#include "palette_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gyrell::test {
namespace {

// Checks the generators that fill the 2048-entry wave table, and the constant sine table, against
// fixed values and rules worked out here. The generators take no table argument: a test declares
// an OwnWaveTable, calls the generator and reads the result from that object, so the table has to
// exist before the call. Where draws are involved, srand comes right before the call, because the
// expected values hold only for that exact sequence of draws.
TEST(TriangleWave, HasItsFixedShape) {
  OwnWaveTable table;
  MakeTriangleWave();
  struct Case {
    int16_t index, value;
  };
  // The wave moves 31 per entry and is cut at 16383: entry 528 is 528 * 31 = 16368, while 529
  // would be 16399. It then falls by 31, is cut again at -16383 in entry 1586, and climbs to
  // -16383 + 461 * 31 = -2092, so the end does not meet the 0 at the start.
  for (Case c : {Case{0, 0},
                 {1, 31},
                 {2, 62},
                 {528, 16368},
                 {529, 16383},
                 {530, 16352},
                 {1586, -16383},
                 {1587, -16352},
                 {2047, -2092}}) {
    EXPECT_EQ(table.entries[c.index], c.value) << "entry " << c.index;
  }
  for (int16_t i = 0; i < WaveTableSize; i++) {
    if (i != 529 && i != 1586) {
      EXPECT_LT(std::abs(table.entries[i]), 16383) << "entry " << i;
    }
  }
}

TEST(SineTable, FollowsTheRuleExceptAtEntry1967) {
  for (int i = 0; i < WaveTableSize; i++) {
    // Entry i holds the sine of step i + 1, which puts the peak at entry 511 and the zeros at 1023
    // and 2047.
    double rule = std::round(16382.0 * std::sin(2.0 * std::numbers::pi * (i + 1) / 2048.0));
    int16_t expected = i == 1967 ? -3980 : (int16_t)rule;
    EXPECT_EQ(SineTable[i], expected) << "entry " << i;
  }
  // Keeps the exception honest: the rule itself gives -3981 for entry 1967, one away from the
  // table.
  EXPECT_EQ(std::round(16382.0 * std::sin(2.0 * std::numbers::pi * 1968 / 2048.0)), -3981.0);
}

TEST(SineTable, Landmarks) {
  struct Case {
    int16_t index, value;
  };
  for (Case c : {Case{0, 50},
                 {1, 101},
                 {508, 16381},
                 {509, 16382},
                 {511, 16382},
                 {513, 16382},
                 {514, 16381},
                 {1023, 0},
                 {1532, -16381},
                 {1533, -16382},
                 {1535, -16382},
                 {1537, -16382},
                 {1538, -16381},
                 {1967, -3980},
                 {2047, 0}}) {
    EXPECT_EQ(SineTable[c.index], c.value) << "entry " << c.index;
  }
}

TEST(SineWave, CopiesTheSineTable) {
  OwnWaveTable table;
  // Fills the table with something else first, so that entries the copy skipped would show.
  table.Fill(7);
  CopySineWave();
  EXPECT_TRUE(std::equal(table.entries.begin(), table.entries.end(), SineTable));
}

TEST(SmoothWave, AveragesInPlaceAndTruncatesTowardZero) {
  struct Case {
    const char* what;
    std::vector<int16_t> head;      // entries 0.. before the pass; the rest are 0
    std::vector<int16_t> expected;  // the same entries after it
  };
  // Each entry becomes the sum of itself and its two neighbours divided by 3, going up the table.
  // In {0, 3, 3, 0, 0} entry 1 becomes 6 / 3 = 2, and entry 2 then uses that 2: (2 + 3 + 0) / 3 =
  // 1, where the old 3 would have given 2.
  const Case cases[] = {
      {"negative average truncates to 0", {0, -1, -1, 0, 0}, {0, 0, 0, 0, 0}},
      {"positive average truncates down", {0, 2, 2, 0, 0}, {0, 1, 1, 0, 0}},
      {"entry i-1 is already new", {0, 3, 3, 0, 0}, {0, 2, 1, 0, 0}},
      {"entry 0 is never changed", {300, 0, 0, 0}, {300, 100, 33, 11}},
  };
  for (const Case& c : cases) {
    OwnWaveTable table;
    std::copy(c.head.begin(), c.head.end(), table.entries.begin());
    SmoothWave();
    std::vector<int16_t> head(table.entries.begin(), table.entries.begin() + c.expected.size());
    EXPECT_EQ(head, c.expected) << c.what;
  }

  OwnWaveTable table;
  // The last entry is read but not written: entry 2046 becomes (0 + 0 - 300) / 3 = -100.
  table.entries[2047] = -300;
  SmoothWave();
  EXPECT_EQ(table.entries[2047], -300);
  EXPECT_EQ(table.entries[2046], -100);
}

TEST(SmoothWave, LeavesAConstantTableUnchanged) {
  // Three times 16383 is 49149, beyond int16_t, so a sum kept in 16 bits would fail here.
  for (int16_t value : {int16_t{16383}, int16_t{-16383}, int16_t{7}, int16_t{0}}) {
    OwnWaveTable table;
    table.Fill(value);
    SmoothWave();
    for (int16_t i = 0; i < WaveTableSize; i++) ASSERT_EQ(table.entries[i], value) << i;
  }
}

TEST(RandomLevels, EndsEqualTheLastLevel) {
  // Levels are drawn sign first, then magnitude; the 35th level is draws 68 and 69.
  struct Case {
    uint16_t seed;
    int16_t lastLevel;
  };
  for (Case c : {Case{1, 6265}, {7, -9903}, {999, 16370}}) {
    OwnWaveTable table;
    srand(c.seed);
    MakeRandomLevels();
    EXPECT_EQ(table.entries[0], c.lastLevel) << "seed " << c.seed;
    EXPECT_EQ(table.entries[2047], c.lastLevel) << "seed " << c.seed;
    EXPECT_TRUE(DrewExactly(c.seed, 70)) << "seed " << c.seed;
    for (int16_t v : table.entries) ASSERT_LE(std::abs(v), 16383);
  }
}

// AddSpikes checked against the spikes replayed from the same draws onto a copy of the table,
// and at a few entries against the values it gives today.
TEST(AddSpikes, WritesThreeEntrySpikesThenSmooths) {
  struct Case {
    uint16_t seed;
    int16_t position;                       // a spike this seed draws
    int16_t atThree, atPosition, atMiddle;  // entries 3, `position` and 1024 afterwards
  };
  // The two seeds draw a spike at 4 and at 2043, the lowest and highest results of rand() % 2040 +
  // 4.
  for (Case c : {Case{8, 4, 449, 568, 226}, Case{12, 2043, 442, 431, 1529}}) {
    std::array<int16_t, WaveTableSize> expected;
    int16_t next;  // the first draw after the spikes
    {
      OwnWaveTable replay;
      for (int16_t i = 0; i < WaveTableSize; i++) replay.entries[i] = SineTable[i];
      srand(c.seed);
      // The draws have to be replayed in this order: the number of spikes (32 to 116), the number
      // of passes (48 to 95), then position and value for each spike.
      int16_t spikes = rand() % 85 + 32;
      int16_t passes = rand() % 48 + 48;
      bool seen = false;
      for (int16_t k = 0; k < spikes; k++) {
        int16_t p = rand() % 2040 + 4;
        int16_t value = rand() % 16383;
        ASSERT_GE(p - 1, 3);
        ASSERT_LE(p + 1, 2044);
        seen = seen || p == c.position;
        replay.entries[p - 1] = replay.entries[p] = replay.entries[p + 1] = value;
      }
      ASSERT_TRUE(seen) << "seed " << c.seed << " draws no spike at " << c.position;
      // Drawn before the smoothing here but after AddSpikes has returned below, so the match also
      // shows that smoothing draws nothing.
      next = rand();
      for (int16_t pass = 0; pass < passes; pass++) SmoothWave();
      expected = replay.entries;
    }

    OwnWaveTable table;
    CopySineWave();
    PaletteAnimator animator{};
    animator.useSpikes = 1;
    srand(c.seed);
    AddSpikes(&animator);
    EXPECT_EQ(table.entries, expected) << "seed " << c.seed;
    EXPECT_EQ(table.entries[3], c.atThree) << "seed " << c.seed;
    EXPECT_EQ(table.entries[c.position], c.atPosition) << "seed " << c.seed;
    EXPECT_EQ(table.entries[1024], c.atMiddle) << "seed " << c.seed;
    EXPECT_EQ(rand(), next) << "seed " << c.seed;
  }
}

TEST(AddSpikes, WithoutSpikesChangesNothingAndDrawsNothing) {
  OwnWaveTable table;
  CopySineWave();
  PaletteAnimator animator{};
  animator.useSpikes = 0;
  srand(42);
  AddSpikes(&animator);
  EXPECT_TRUE(std::equal(table.entries.begin(), table.entries.end(), SineTable));
  EXPECT_TRUE(DrewExactly(42, 0));
}

}  // namespace
}  // namespace gyrell::test
