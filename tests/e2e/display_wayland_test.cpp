// The display 'wayland' in the test's own process on sway (headless, two outputs): what it shows
// on the output it is given, read back with grim and compared with the emulated screen pixel for
// pixel; which outputs it names for the other runs; and that a follower hands no input to the
// platform.  The host's own part (presenting each frame, then waiting for events) is done by the
// test.
#include "sway.h"
#include "win16/gdi/screen.h"
#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using win16::gdi::TheScreen;

const e2e::Sway::Output kFirst{320, 240};
const e2e::Sway::Output kSecond{256, 192};

// A palette where every entry differs from the others and from its neighbours, shifted by `step`.
void SetPalette(int step) {
  for (int i = 0; i < 256; ++i) {
    const int j = (i + step) & 255;
    TheScreen().palette[i] = PALETTEENTRY{BYTE(j * 7), BYTE(255 - j), BYTE(j * 13 + 5), 0};
  }
  TheScreen().paletteChanged = true;
}

void Fill(const RECT& r, int seed) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      TheScreen().pixels[size_t(y) * TheScreen().width + x] = uint8_t(x * 3 + y * seed);
    }
  win16::gdi::MarkDirty(r);
}

// What the output must show, for the screen at `scale`.
e2e::Image Expected(int scale) {
  const win16::gdi::Screen& screen = TheScreen();
  e2e::Image image{screen.width * scale, screen.height * scale, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const PALETTEENTRY& e = screen.palette[screen.pixels[(y / scale) * screen.width + x / scale]];
      image.rgb.insert(image.rgb.end(), {e.peRed, e.peGreen, e.peBlue});
    }
  }
  return image;
}

class WaylandDisplay : public testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::Sway::Installed()) GTEST_SKIP() << "sway, swaymsg or grim is not installed";
    if (!win16::host::FindDisplayBackend("wayland")) GTEST_SKIP() << "not built here";
    sway = std::make_unique<e2e::Sway>(std::vector<e2e::Sway::Output>{kFirst, kSecond});
    setenv("WAYLAND_DISPLAY", sway->Socket().c_str(), 1);
  }
  void TearDown() override {
    Close();
    unsetenv("WAYLAND_DISPLAY");
  }
  void Close() {
    ending.reset();
    display.reset();
    platform.reset();
  }

  // The saver's display as `request` asks, on a platform booted at its size; nothing when it
  // does not open, with the reason in `problem`.
  bool Open(win16::host::DisplayRequest request, std::string& problem) {
    request.saver = true;
    request.named = true;
    win16::host::OpenedDisplay opened = win16::host::FindDisplayBackend("wayland")->open(request);
    if (!opened) {
      problem = opened.problem().text;
      return false;
    }
    display = std::move(*opened);
    platform = std::make_unique<win16::BootedPlatform>(
        win16::PlatformConfig{.screenWidth = INT(display->Width()),
                              .screenHeight = INT(display->Height()),
                              .clock = win16::PlatformConfig::Clock::Real});
    ending = std::make_unique<win16::host::Ending>(std::nullopt, win16::host::Ending::FinishRun{});
    display->Attach(*ending);
    return true;
  }

  void Present() {
    display->Present(win16::host::ChangesOf(TheScreen()));
    win16::gdi::ClearChanges();
  }
  void Step() {
    Present();
    display->Wait(win16::kernel::Now());
  }
  // Whether the output comes to show the screen.
  bool Shows(int output, int scale) {
    const e2e::Image expected = Expected(scale);
    return e2e::WaitUntil([&] {
      Step();
      const e2e::Image shot = sway->Screenshot(output);
      return shot.width == expected.width && shot.height == expected.height &&
             shot.rgb == expected.rgb;
    });
  }

  std::unique_ptr<e2e::Sway> sway;
  // In the order the run makes them: the display, the platform on a screen of its size, the
  // run's ending.
  std::unique_ptr<win16::host::DisplayDevice> display;
  std::unique_ptr<win16::BootedPlatform> platform;
  std::unique_ptr<win16::host::Ending> ending;
};

TEST_F(WaylandDisplay, ShowsTheScreenOnItsOutputThroughPaletteStepsAndChanges) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::string problem;
    ASSERT_TRUE(Open({.scale = scale, .monitor = 1}, problem)) << problem;
    ASSERT_EQ(display->Width(), kSecond.width / scale);
    ASSERT_EQ(display->Height(), kSecond.height / scale);
    const RECT all{0, 0, INT(display->Width()), INT(display->Height())};
    Fill(all, 5);
    SetPalette(0);
    EXPECT_TRUE(Shows(1, scale)) << "the first frame";

    SetPalette(1);  // the palette alone: no pixel changed
    EXPECT_TRUE(Shows(1, scale)) << "after a palette step";

    // Changes shown one after the other land in the two buffers in turn: each buffer must come
    // to show what the other was given meanwhile.
    const RECT changes[] = {{5, 7, 29, 20}, {40, 30, 61, 44}, {10, 50, 20, 90}};
    for (const RECT& change : changes) {
      Fill(change, int(change.left));
      EXPECT_TRUE(Shows(1, scale)) << "after a change at " << change.left << "," << change.top;
    }

    TheScreen().palette[0] = PALETTEENTRY{40, 50, 60, 0};
    TheScreen().paletteChanged = true;
    EXPECT_TRUE(Shows(1, scale)) << "after a static colour changed";
    // The other output is none of this run's.
    EXPECT_LT(sway->Screenshot(0).CountOther(e2e::Sway::BarColour),
              size_t(kFirst.width) * kFirst.height);
    Close();
  }
}

TEST_F(WaylandDisplay, CoversTheOutputItIsGivenAndNamesTheOthersOnlyWhenGivenNone) {
  struct Case {
    std::optional<int> monitor;
    int width;
    std::vector<int> others;
  };
  const Case cases[] = {
      {std::nullopt, kFirst.width, {1}},
      {0, kFirst.width, {}},
      {1, kSecond.width, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor ? std::to_string(*c.monitor) : "none");
    std::string problem;
    ASSERT_TRUE(Open({.monitor = c.monitor}, problem)) << problem;
    EXPECT_EQ(display->Width(), c.width);
    EXPECT_EQ(display->OtherMonitors(), c.others);
    Close();
  }
  std::string problem;
  EXPECT_FALSE(Open({.monitor = 2}, problem));
  EXPECT_NE(problem.find("no monitor 2"), std::string::npos) << problem;
}

TEST_F(WaylandDisplay, AFollowerHandsNoInputToThePlatform) {
  e2e::VirtualInput input(*sway);
  for (const bool follower : {false, true}) {
    SCOPED_TRACE(follower ? "a follower" : "the leader");
    // The pointer on the other output, then onto the display's: its first event there.
    input.Move(10000, 0);
    ASSERT_TRUE(input.Sync());
    std::string problem;
    ASSERT_TRUE(Open({.monitor = 0, .follower = follower}, problem)) << problem;
    input.Move(kFirst.width / 2 - (kFirst.width + kSecond.width - 1), 0);
    GetAsyncKeyState(VK_SPACE);
    GetAsyncKeyState(VK_LBUTTON);
    input.Tap(KEY_SPACE);
    input.Click(BTN_LEFT);
    ASSERT_TRUE(input.Sync());
    // The leader's input comes soon; what a follower would have had, by the same time.
    bool space = false, button = false;
    e2e::WaitUntil(
        [&] {
          Step();
          space |= (GetAsyncKeyState(VK_SPACE) & 1) != 0;
          button |= (GetAsyncKeyState(VK_LBUTTON) & 1) != 0;
          return space && button;
        },
        follower ? 2s : e2e::kWaitLimit);
    EXPECT_EQ(space, !follower);
    EXPECT_EQ(button, !follower);
    Close();
  }
}

}  // namespace
