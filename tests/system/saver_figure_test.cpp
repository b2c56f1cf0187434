// The figure: its start, placement, drawing and the draws of the generator it makes.
#include "saver_fixture.h"

#include <array>
#include <bit>
#include <cmath>
#include <map>

namespace gyrell::test {
namespace {

using FigureTest = SaverTest;

// The angles ResetRingPoints lays out: the last point at 0, each earlier one a step further.
std::vector<float> RingAngles(int16_t count) {
  std::vector<float> angles(count);
  float step = (float)((double)fullTurn / count);
  float a = 0.0f;
  for (int i = count - 1; i >= 0; i--) {
    angles[i] = a;
    a = (float)((double)a + step);
  }
  return angles;
}

// The offset is cut to an integer before the centre is added, so the cut is toward the centre on
// both sides. Centre 100 with product -3.7 gives 100 - 3 = 97; cutting the sum 96.3 instead would
// give 96.
int16_t Placed(int16_t centre, double product) { return (int16_t)(centre + (int32_t)product); }

// A seed whose draws satisfy `wanted`.
uint16_t FindSeed(int draws, const std::function<bool(const std::vector<int16_t>&)>& wanted) {
  for (uint32_t seed = 1; seed < 0x10000; seed++)
    if (wanted(Replay((uint16_t)seed, draws))) return (uint16_t)seed;
  // The failure is recorded without stopping the test, so the caller goes on with seed 0, a value
  // the search itself never tries.
  ADD_FAILURE() << "no seed found";
  return 0;
}

TEST_F(FigureTest, RingConstantIsALittleUnderTwoPi) {
  // The bits are compared because the constant lies only three representable steps below the
  // single-precision value of two pi, 0x40C90FDB, and the angles accumulated from it depend on
  // that difference.
  EXPECT_EQ(std::bit_cast<uint32_t>(fullTurn), 0x40C90FD8u);
  EXPECT_FLOAT_EQ(fullTurn, 6.283184f);
  EXPECT_LT(fullTurn, (float)(2 * M_PI));
}

TEST_F(FigureTest, FirstFramesOn800x600) {
  ResetPlatform(800, 600, StartTick);
  // Opening also starts the figure and runs its first frame, so the expectations below see one
  // advance already made: the points stand on the outermost ring while `radius` and the angles are
  // those of the next one.
  OpenSaver();
  const Figure& f = saverState.figure;
  EXPECT_EQ(f.centreX, 400);
  EXPECT_EQ(f.centreY, 300);
  ASSERT_EQ(f.pointCount, 60);
  // The generator is seeded with the low 16 bits of the tick count, here 0xABCD, and the divisor
  // takes the very first draw. The fraction runs from 0 to about 1, so the divisor lies between
  // about 3 and 4.
  EXPECT_EQ(f.twistDivisor, (float)(Fraction(Replay(StartTick & 0xFFFF, 1)[0]) + 3.0));
  EXPECT_EQ(f.twistGain, (float)(20 * (double)(float)(1.0 / 300.0)));
  EXPECT_EQ(f.imageDurationMs, 20000);
  EXPECT_EQ(f.animator->paletteDurationMs, 15000);
  EXPECT_EQ(f.animator->randomShifts, 1);
  EXPECT_EQ(f.frameCounter, 1);
  ASSERT_GE(f.radiusStep, 3.0f);
  ASSERT_LE(f.radiusStep, 9.0f);

  // The start places the ring at 500.0 from the centre; nothing is drawn for it.
  const float step = f.radiusStep;
  const float secondRadius = 500.0f - step;
  EXPECT_EQ(f.radius, secondRadius);
  const std::vector<float> laid = RingAngles(60);
  // The twist is formed from the radius after it has been reduced, not from the 500.0 used for
  // placing. It is one amount for the whole ring, so the points turn together and keep their
  // spacing.
  const double twist = std::sin((double)secondRadius / f.twistDivisor) * (double)f.twistGain;
  for (int i = 0; i < 60; i++) {
    SCOPED_TRACE(i);
    // The previous position is the centre because the points are laid there before the first
    // advance moves that position into `prevX` and `prevY`.
    EXPECT_EQ(f.points[i].prevX, 400);
    EXPECT_EQ(f.points[i].prevY, 300);
    EXPECT_EQ(f.points[i].x, Placed(400, std::sin((double)laid[i]) * 500.0f));
    EXPECT_EQ(f.points[i].y, Placed(300, std::cos((double)laid[i]) * 500.0f));
    EXPECT_EQ(f.points[i].angle, (float)(laid[i] + twist));
  }
  EXPECT_EQ(f.points[59].x, 400);  // angle 0 lies straight below the centre
  EXPECT_EQ(f.points[59].y, 800);
  // The first point, one step short of a full turn, and the half-way point, as laid today.
  EXPECT_EQ(std::bit_cast<uint32_t>(laid[0]), 0x40C5B5F4u);   // 6.178461
  EXPECT_EQ(std::bit_cast<uint32_t>(laid[30]), 0x40425C1Bu);  // 3.036872
  EXPECT_EQ(f.points[0].x, 348);
  EXPECT_EQ(f.points[0].y, 797);
  // Point 15 is 44 steps from angle 0, at about 4.6077, where the sine is about -0.9945. The
  // offset -497.26 is cut to -497, and 400 - 497 = -97: positions off the screen are kept, not
  // clipped.
  EXPECT_EQ(f.points[15].x, -97);
  EXPECT_EQ(f.points[15].y, 248);
  EXPECT_EQ(f.points[30].x, 452);
  EXPECT_EQ(f.points[30].y, -197);

  // The first drawn frame joins the start ring to the ring at 500.0 - step.
  const Figure start = f;
  // `f` refers to the live figure, so the copy taken before this step is what preserves the old
  // positions and angles. The new positions must come from the angle and radius that the previous
  // frame left behind.
  FrameStep();
  for (int i = 0; i < 60; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.points[i].prevX, start.points[i].x);
    EXPECT_EQ(f.points[i].prevY, start.points[i].y);
    EXPECT_EQ(f.points[i].x, Placed(400, std::sin((double)start.points[i].angle) * secondRadius));
    EXPECT_EQ(f.points[i].y, Placed(300, std::cos((double)start.points[i].angle) * secondRadius));
  }
  EXPECT_EQ(f.radius, (float)(secondRadius - step));  // two single-precision subtractions
  EXPECT_EQ(f.frameCounter, 2);
  FrameStep();
  EXPECT_EQ(f.frameCounter, 3);
}

TEST_F(FigureTest, FirstStartDrawsInOrder) {
  // Fade without spikes, a wave other than random levels and no random shifts: every draw of the
  // start is known.
  WriteSetting("Effect", "1");
  WriteSetting("Shifted", "0");
  const uint16_t seed =
      FindSeed(5, [](const std::vector<int16_t>& d) { return d[2] % 2 == 0 && d[4] % 5 != 1; });
  // The high word is set to a value other than zero to show that it has no part in the seed: the
  // draws must still match a replay from the low 16 bits alone.
  SetTick(0x50000u | seed);
  OpenSaver();
  const std::vector<int16_t> d = Replay(seed, 16);
  const Figure& f = saverState.figure;
  const PaletteAnimator& a = *f.animator;
  EXPECT_EQ(f.twistDivisor, (float)(Fraction(d[0]) + 3.0));
  EXPECT_EQ(a.useRareEvents, d[1] % 2);
  EXPECT_EQ(a.useFade, 1);
  EXPECT_EQ(a.useSpikes, 0);
  EXPECT_EQ(a.strideRange, d[3] % 6 + 4);
  for (int c = 0; c < 3; c++) {
    // The draws come in pairs, stride before phase, for each colour in turn: `d[5]` and `d[6]`,
    // then `d[7]` and `d[8]`, then `d[9]` and `d[10]`. Exchanging the two loops' order in the
    // program would change every later picture from the same seed.
    EXPECT_EQ(a.stride[c], d[5 + 2 * c] % a.strideRange + 2);
    EXPECT_EQ(a.phase[c], d[6 + 2 * c] % 235);
  }
  EXPECT_EQ(a.fadePeriod, d[11] % 15 + 5);
  EXPECT_EQ(f.radiusStep, (float)(Fraction(d[12]) * 6.0 + 3.0));
  const int16_t pattern = (int16_t)(d[13] % 3);
  EXPECT_EQ(f.points[1].colourOffset, pattern == 0 ? 1 : 59);
  EXPECT_EQ(f.paletteStepIntervalMs, d[14] % 20 + 30);
  EXPECT_EQ(rand(), d[15]);  // nothing else has drawn
}

// A later start makes only six draws, since the rare-event choice, the wave and its strides,
// phases and fade period are not drawn again. It does not reseed either, so the `srand` below
// decides all of them.
TEST_F(FigureTest, LaterStartDrawsInOrder) {
  WriteSetting("Effect", "1");
  WriteSetting("Shifted", "0");
  WriteSetting("Scale", "250");
  OpenSaver();
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    const uint16_t seed = FindSeed(
        5, [mirrored](const std::vector<int16_t>& d) { return (d[4] % 3 != 0) == mirrored; });
    const std::vector<int16_t> d = Replay(seed, 7);
    srand(seed);
    StartFigure(&saverState.figure, &SaverSettings, 640, 480, saverState.deviceContext);
    const Figure& f = saverState.figure;
    // The factor 51 equals 301 - 250, with 250 being the Scale written above. By the same
    // subtraction 301 would give 0, which is why the hand-edited profile test tries that value.
    EXPECT_EQ(f.twistDivisor, (float)((Fraction(d[0]) + 3.0) * 51));
    EXPECT_EQ(f.animator->useSpikes, d[1] % 2);
    EXPECT_EQ(f.animator->strideRange, d[2] % 6 + 4);
    EXPECT_EQ(f.radiusStep, (float)(Fraction(d[3]) * 6.0 + 3.0));
    EXPECT_EQ(f.points[59].colourOffset, mirrored ? 1 : 59);
    EXPECT_EQ(f.paletteStepIntervalMs, d[5] % 20 + 30);
    EXPECT_EQ(rand(), d[6]);
    // The start radius is half the screen's diagonal: for 640 by 480 the root of 320² + 240² is
    // 400, as 800 by 600 gave 500.
    EXPECT_EQ(f.radius, 400.0f - f.radiusStep);
  }
}

TEST_F(FigureTest, ColourPatternOfSixPoints) {
  // The mirrored pattern is not a full reversal, which would be 0, 5, 4, 3, 2, 1. With six points
  // only the offsets of points 1 and 5 change places.
  const struct {
    bool mirrored;
    std::array<int16_t, 6> offsets;
  } cases[] = {{false, {0, 1, 2, 3, 4, 5}}, {true, {0, 5, 2, 3, 4, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mirrored);
    srand(
        FindSeed(1, [&c](const std::vector<int16_t>& d) { return (d[0] % 3 != 0) == c.mirrored; }));
    Figure figure{};
    figure.pointCount = 6;
    figure.centreX = 10;
    figure.centreY = 20;
    ResetRingPoints(&figure);
    const std::vector<float> laid = RingAngles(6);
    for (int i = 0; i < 6; i++) {
      EXPECT_EQ(figure.points[i].colourOffset, c.offsets[i]);
      EXPECT_EQ(figure.points[i].angle, laid[i]);
      EXPECT_EQ(figure.points[i].x, 10);
      EXPECT_EQ(figure.points[i].y, 20);
    }
    EXPECT_EQ(figure.points[5].angle, 0.0f);
  }
}

TEST_F(FigureTest, PlacementTruncatesTowardZero) {
  // The quarter and half turns are not exact in single precision, so a product that should be 0
  // can be a tiny negative number. Truncation still gives 0 there, where rounding down would give
  // -1.
  const struct {
    float angle;
    float radius;
    int16_t dx, dy;
  } cases[] = {
      {(float)-M_PI_2, 3.7f, -3, 0},  // -3.7 is 3 pixels left, not 4
      {(float)M_PI_2, 3.7f, 3, 0},   {0.0f, 3.7f, 0, 3},
      {(float)M_PI, 3.7f, 0, -3},    {0.0f, 0.99f, 0, 0},
  };
  for (const auto& c : cases) {
    Figure figure{};
    figure.pointCount = 1;
    figure.centreX = 100;
    figure.centreY = 50;
    // The values are positional: the current x and y come first and the angle last, so a change in
    // the order of the fields would alter this case.
    figure.points[0] = {7, 8, 0, 0, 0, c.angle};
    figure.radius = c.radius;
    figure.radiusStep = 1.0f;
    // The divisor must not be 0 because the radius is divided by it. The gain stays 0 from the
    // initialisation.
    figure.twistDivisor = 1.0f;
    AdvanceFigure(&figure);
    EXPECT_EQ(figure.points[0].prevX, 7);
    EXPECT_EQ(figure.points[0].prevY, 8);
    EXPECT_EQ(figure.points[0].x, 100 + c.dx) << c.angle;
    EXPECT_EQ(figure.points[0].y, 50 + c.dy) << c.angle;
    EXPECT_EQ(figure.radius, c.radius - 1.0f);
  }
}

// Gives every animated entry a colour of its own, so that a pixel tells which entry it shows.
std::map<COLORREF, int> MarkEntries() {
  PALETTEENTRY entries[235];
  std::map<COLORREF, int> entryOf;
  for (int k = 0; k < 235; k++) {
    entries[k] = {(BYTE)(k + 10), (BYTE)(250 - k), 0x5A, PC_RESERVED};
    entryOf[RGB(k + 10, 250 - k, 0x5A)] = k;
  }
  // Animating reserved entries recolours pixels already on the screen, so the marks are applied
  // after drawing. Red runs from 10 to 244 and green from 250 down to 16, which keeps both within
  // a byte and every colour distinct.
  AnimatePalette(animatedPalette, 0, 235, entries);
  return entryOf;
}

TEST_F(FigureTest, PolygonsJoinNeighboursInBandsOfSuccessiveEntries) {
  OpenSaver();
  Figure& f = saverState.figure;
  const std::array<int16_t, 6> offsets = {0, 5, 2, 3, 4, 1};
  // Frame 234 exercises the wrap of the 235 entries: offset 0 shows entry 234, while offset 1
  // gives 235 % 235 = 0 and offset 5 gives entry 4.
  for (int16_t frame : {1, 2, 234}) {
    SCOPED_TRACE(frame);
    // A ring of six at radius 100 inside the previous ring at 180.
    f.pointCount = 6;
    f.frameCounter = frame;
    const std::vector<float> laid = RingAngles(6);
    for (int i = 0; i < 6; i++) {
      FigurePoint& p = f.points[i];
      p.x = Placed(320, std::sin((double)laid[i]) * 100.0);
      p.y = Placed(240, std::cos((double)laid[i]) * 100.0);
      p.prevX = Placed(320, std::sin((double)laid[i]) * 180.0);
      p.prevY = Placed(240, std::cos((double)laid[i]) * 180.0);
      p.colourOffset = offsets[i];
    }
    DrawFigure(&f, saverState.deviceContext);
    EXPECT_EQ(f.frameCounter, frame + 1);

    const std::map<COLORREF, int> entryOf = MarkEntries();
    for (int i = 0; i < 6; i++) {
      SCOPED_TRACE(i);
      const FigurePoint& p = f.points[i];
      const FigurePoint& next = f.points[(i + 1) % 6];  // the last point joins point 0
      const int centreX = (p.x + next.x + next.prevX + p.prevX) / 4;
      const int centreY = (p.y + next.y + next.prevY + p.prevY) / 4;
      // The quad's centre, and a point between it and the edge the point's two positions span,
      // which a polygon with its corners out of order would leave out.
      const POINT probes[2] = {
          {(INT)centreX, (INT)centreY},
          {(INT)((centreX * 2 + p.x + p.prevX) / 4), (INT)((centreY * 2 + p.y + p.prevY) / 4)},
      };
      for (const POINT& probe : probes) {
        auto found = entryOf.find(GetPixel(saverState.deviceContext, probe.x, probe.y));
        // Black is not among the marked colours, so a probe that no polygon covers fails here
        // before the iterator is used.
        ASSERT_NE(found, entryOf.end()) << probe.x << "," << probe.y;
        EXPECT_EQ(found->second, (offsets[i] + frame) % 235);
      }
    }
    EXPECT_EQ(GetPixel(saverState.deviceContext, 320, 240), RGB(0, 0, 0));  // inside the ring
  }
}

TEST_F(FigureTest, HandEditedProfileCannotBreakTheFigure) {
  // The point count is held between 2 and 101. As a signed 16-bit number 40000 would be -25536,
  // yet it must end at the upper limit, not the lower one.
  const struct {
    const char* points;
    const char* spasticity;
    int16_t pointCount;
  } cases[] = {
      {"0", "300", 2},       {"1", "300", 2},   {"500", "300", 101},
      {"40000", "300", 101}, {"60", "301", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.points) + "/" + c.spasticity);
    WriteSetting("Gyrell", c.points);
    WriteSetting("Scale", c.spasticity);
    OpenSaver();
    const Figure& f = saverState.figure;
    EXPECT_EQ(f.pointCount, c.pointCount);
    EXPECT_NE(f.twistDivisor, 0.0f);
    FinishFigure();
    // A divisor of 0 would make the sine's argument infinite and its result not a number, which
    // would then stay in every angle. Running the figure to its end first gives such a value the
    // chance to appear.
    for (int i = 0; i < f.pointCount; i++) EXPECT_TRUE(std::isfinite(f.points[i].angle)) << i;
    // The window belongs to the platform that the next line shuts down, so it is destroyed first.
    DestroyWindow(mainWindow);
    ResetPlatform(640, 480, StartTick);
  }
}

}  // namespace
}  // namespace gyrell::test
