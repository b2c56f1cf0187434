// The saver in a real full-screen window: it draws, recolours, and ends on input as a screen
// saver must.
#include "desktop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const int Width = 800;
const int Height = 600;

class SaverOnDesktop : public ::testing::Test {
 protected:
  Desktop desktop{Width, Height};
  TempDir profile;

  // Starts the saver with the pointer at the screen's centre and waits until it draws.
  std::unique_ptr<Saver> StartDrawing() {
    desktop.Xdotool("mousemove 400 300");
    auto saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"/s"}, profile.Path());
    bool drawing = WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; });
    EXPECT_TRUE(drawing) << "the figure never appeared";
    return saver;
  }

  // True when the saver is still running `wait` after the last input.
  static bool StillRunningAfter(Saver& saver, std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
    return saver.Running();
  }
};

TEST_F(SaverOnDesktop, FillsTheScreenAndRecoloursTheHeldFigure) {
  auto saver = StartDrawing();
  // A figure spirals from the corners to the centre in well under three seconds and is then
  // held; the palette keeps changing its colours.
  Image first;
  EXPECT_TRUE(WaitUntil(
      [&] {
        first = desktop.Screenshot();
        return first.width == Width && first.DistinctColours() > 50 &&
               first.CountOther(0x000000) > size_t(Width * Height / 2);
      }))
      << "the figure never filled the screen: " << first.DistinctColours() << " colours, "
      << first.CountOther(0x000000) << " pixels not black";
  double changed = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        changed = ChangedFraction(first, desktop.Screenshot());
        return changed > 0.2;
      }))
      << "only " << int(changed * 100) << "% of the screen was recoloured";
  EXPECT_TRUE(saver->Running());
}

TEST_F(SaverOnDesktop, AKeyEndsIt) {
  auto saver = StartDrawing();
  desktop.Xdotool("key space");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(SaverOnDesktop, AClickEndsIt) {
  auto saver = StartDrawing();
  desktop.Xdotool("click 1");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(SaverOnDesktop, ThreePixelsOfMovementDoNotEndItFourDo) {
  auto saver = StartDrawing();
  desktop.Xdotool("mousemove 402 300");
  EXPECT_TRUE(StillRunningAfter(*saver, 500ms));
  desktop.Xdotool("mousemove 402 301");
  EXPECT_TRUE(StillRunningAfter(*saver, 500ms));
  desktop.Xdotool("mousemove 403 301");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(SaverOnDesktop, ACursorInTheBottomRightCornerRefusesToStart) {
  desktop.Xdotool("mousemove 799 599");
  Saver saver(desktop, {"/s"}, profile.Path());
  EXPECT_EQ(saver.WaitExit(), 0);
  EXPECT_EQ(desktop.Screenshot().DistinctColours(), 1u);
}

TEST(HeadlessRecording, IsTheSameForTheSameStartTick) {
  TempDir dir;
  auto record = [&](const std::string& name) {
    std::string command = "XDG_RUNTIME_DIR=" + dir.Path() + " " + std::string(GYRELL_EXE) +
                          " --headless --profile-dir " + dir.Path() +
                          " --seconds 3 --start-tick 4242 --record " + dir.File(name) + " /s";
    return system(command.c_str());
  };
  ASSERT_EQ(record("a.gif"), 0);
  ASSERT_EQ(record("b.gif"), 0);
  std::string a = ReadFile(dir.File("a.gif"));
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, ReadFile(dir.File("b.gif")));
}

}  // namespace
}  // namespace e2e
