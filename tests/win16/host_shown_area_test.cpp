#include "win16/host/kit/image_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace win16::host {
namespace {

constexpr INT kWidth = 40, kHeight = 30;
constexpr RECT kRoom{0, 0, kWidth, kHeight};

// A black screen with a figure of animated entries in x 10..19, y 5..14, and a static colour at
// 2, 2; shown once.
struct Figure {
  gdi::Screen screen;
  ShownArea area;

  Figure() {
    screen.width = kWidth;
    screen.height = kHeight;
    screen.pixels.assign(size_t(kWidth) * kHeight, 0);
    for (auto& e : screen.palette) e = PALETTEENTRY{1, 2, 3, 0};
    for (int y = 5; y < 15; ++y)
      for (int x = 10; x < 20; ++x) Set(x, y, uint8_t(10 + x + y));
    Set(2, 2, 250);
    area.Of(ScreenChanges{screen, kRoom, true}, kRoom, true);
  }
  void Set(int x, int y, uint8_t index) { screen.pixels[size_t(y) * kWidth + x] = index; }
  RECT StepEntry(int entry, const RECT& changed = RECT{}) {
    screen.palette[entry].peRed ^= 0x80;
    return area.Of(ScreenChanges{screen, changed, true}, kRoom, false);
  }
};

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST(ShownArea, APaletteStepShowsTheBoxOfTheAnimatedPixelsUnlessAStaticColourChanged) {
  struct Case {
    const char* what;
    int entry;
    RECT changed;
    RECT shown;
  };
  // No pixel uses entry 100, yet a step of it shows the box of the whole figure. In the second
  // case that box is joined with the changed rectangle.
  const Case cases[] = {
      {"an animated entry", 100, RECT{}, RECT{10, 5, 20, 15}},
      {"an animated entry, with pixels changed beside", 100, RECT{30, 20, 35, 25},
       RECT{10, 5, 35, 25}},
      {"a static entry at the start", 0, RECT{}, kRoom},
      {"a static entry at the end", 250, RECT{}, kRoom},
  };
  for (const Case& c : cases) {
    Figure figure;
    EXPECT_EQ(Text(figure.StepEntry(c.entry, c.changed)), Text(c.shown)) << c.what;
  }
}

TEST(ShownArea, FollowsTheFigureAsItsPixelsChange) {
  Figure figure;
  // The figure grows to 35, 25; then its first rows are erased to black.
  figure.Set(34, 24, 200);
  figure.area.Of(ScreenChanges{figure.screen, RECT{34, 24, 35, 25}, false}, kRoom, false);
  EXPECT_EQ(Text(figure.StepEntry(100)), Text(RECT{10, 5, 35, 25}));
  for (int y = 5; y < 10; ++y)
    for (int x = 10; x < 20; ++x) figure.Set(x, y, 0);
  figure.area.Of(ScreenChanges{figure.screen, RECT{10, 5, 20, 10}, false}, kRoom, false);
  EXPECT_EQ(Text(figure.StepEntry(100)), Text(RECT{10, 10, 35, 25}));

  // Without a palette step only what changed shows; all of it when asked.
  EXPECT_EQ(
      Text(figure.area.Of(ScreenChanges{figure.screen, RECT{1, 2, 3, 4}, false}, kRoom, false)),
      Text(RECT{1, 2, 3, 4}));
  EXPECT_EQ(Text(figure.area.Of(ScreenChanges{figure.screen, RECT{}, false}, kRoom, true)),
            Text(kRoom));
}

TEST(ShownArea, PixelsOfIndicesShowOnlyTheirChangeAndPixelsOfColourShownAgainFindTheFigureAnew) {
  Figure figure;
  // Through a colormap a palette step needs no pixels; the figure grows meanwhile.
  EXPECT_EQ(Text(figure.area.OfIndices(ScreenChanges{figure.screen, RECT{}, true}, kRoom, false)),
            Text(RECT{}));
  figure.Set(34, 24, 200);
  EXPECT_EQ(Text(figure.area.OfIndices(ScreenChanges{figure.screen, RECT{34, 24, 35, 25}, false},
                                       kRoom, false)),
            Text(RECT{34, 24, 35, 25}));
  EXPECT_EQ(Text(figure.area.OfIndices(ScreenChanges{figure.screen, RECT{}, false}, kRoom, true)),
            Text(kRoom));
  // Back to pixels of colour (shown whole), a palette step shows the figure as it is now.
  figure.area.Of(ScreenChanges{figure.screen, RECT{}, false}, kRoom, true);
  EXPECT_EQ(Text(figure.StepEntry(100)), Text(RECT{10, 5, 35, 25}));
}

}  // namespace
}  // namespace win16::host
