// The screen drawn larger: every emulated pixel as N x N window pixels, the pointer counted in
// emulated pixels, and setup's own scale on a large desktop.
#include "desktop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const char Title[] = "KX Gyrell";
const uint32_t DesktopColour = 0x008080;
const uint32_t FrameColour = 0x000080;

// The part of `shot` at `x`, `y` of `width` x `height` blocks of `scale` pixels, one pixel a
// block; nothing when some block is not all of one colour.
std::optional<Image> Shrink(const Image& shot, int x, int y, int width, int height, int scale) {
  Image small{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (int by = 0; by < height; by++) {
    for (int bx = 0; bx < width; bx++) {
      const uint32_t colour = shot.At(x + bx * scale, y + by * scale);
      for (int dy = 0; dy < scale; dy++)
        for (int dx = 0; dx < scale; dx++)
          if (shot.At(x + bx * scale + dx, y + by * scale + dy) != colour) return std::nullopt;
      uint8_t* p = &small.rgb[(size_t(by) * width + bx) * 3];
      p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
  }
  return small;
}

// Waits until the setup dialog is painted to the end: its caption shows and nothing changes.
Image SettledSetup(const Desktop& desktop) {
  Image shot;
  WaitUntil([&] {
    Image first = desktop.Screenshot();
    if (first.CountOther(FrameColour) + 2000 > size_t(first.width) * first.height) return false;
    std::this_thread::sleep_for(150ms);
    shot = desktop.Screenshot();
    return shot.rgb == first.rgb;
  });
  return shot;
}

// Where the dialog lies: the box around every pixel not of the desktop's colour.
struct Box {
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};
Box OffDesktop(const Image& shot) {
  Box r;
  for (int y = 0; y < shot.height; y++)
    for (int x = 0; x < shot.width; x++)
      if (shot.At(x, y) != DesktopColour) {
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
      }
  return r;
}

// On a desktop of at least twice 640 x 480 setup takes the largest whole scale that fits, and
// shows pixel for pixel what it shows unscaled; the pointer moves in emulated pixels.
TEST(Scale, SetupOnALargeDesktopIsItsUnscaledPictureDoubled) {
  Image unscaled;
  {
    Desktop small(640, 480);
    TempDir profile;
    Saver setup(small, {"/c"}, profile.Path());
    unscaled = SettledSetup(small);
  }
  ASSERT_EQ(unscaled.width, 640);

  Desktop desktop(1400, 1000);  // 2.1 x 2.08 times 640 x 480
  TempDir profile;
  Saver setup(desktop, {"/c"}, profile.Path());
  const Image shot = SettledSetup(desktop);
  const auto place = desktop.Place(desktop.FindWindow(Title, setup.Pid()));
  ASSERT_TRUE(place);
  EXPECT_EQ(place->width, 1280);
  EXPECT_EQ(place->height, 960);
  std::optional<Image> shrunk = Shrink(shot, place->x, place->y, 640, 480, 2);
  ASSERT_TRUE(shrunk) << "some emulated pixel is not 2 x 2 window pixels of one colour";
  EXPECT_EQ(ChangedFraction(*shrunk, unscaled), 0.0);

  // The caption dragged by 80, 60 window pixels moves the dialog by 40, 30 emulated ones.
  const Box before = OffDesktop(*shrunk);
  auto at = [&](int x, int y) {
    return std::to_string(place->x + 2 * x + 1) + " " + std::to_string(place->y + 2 * y + 1);
  };
  const int captionX = (before.left + before.right) / 2, captionY = before.top + 8;
  ASSERT_TRUE(desktop.Xdotool("mousemove " + at(captionX, captionY) +
                              " mousedown 1 sleep 0.1 mousemove " +
                              at(captionX - 20, captionY + 15) + " sleep 0.1 mousemove " +
                              at(captionX - 40, captionY + 30) + " sleep 0.2 mouseup 1"));
  Box after;
  EXPECT_TRUE(WaitUntil([&] {
    std::optional<Image> now = Shrink(desktop.Screenshot(), place->x, place->y, 640, 480, 2);
    if (!now) return false;
    after = OffDesktop(*now);
    return after.left == before.left - 40 && after.top == before.top + 30;
  })) << "the dialog is at "
      << after.left << "," << after.top << ", was at " << before.left << "," << before.top;
  desktop.Xdotool("key Escape");
  EXPECT_EQ(setup.WaitExit(), 1);
}

// --scale on the saver: a screen a third of the desktop's size each way, every pixel 3 x 3.
TEST(Scale, SaverAtScaleThreeDrawsThreeByThreePixels) {
  Desktop desktop(960, 720);
  TempDir profile;
  desktop.Xdotool("mousemove 480 360");
  Saver saver(desktop, {"--scale", "3", "/s"}, profile.Path());
  ASSERT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }));
  const Image shot = desktop.Screenshot();
  EXPECT_TRUE(Shrink(shot, 0, 0, 320, 240, 3)) << "some pixel is not 3 x 3 of one colour";
  desktop.Xdotool("key space");
  EXPECT_EQ(saver.WaitExit(), 0);
}

}  // namespace
}  // namespace e2e
