// The saver in a real full-screen window: it draws, recolours, and ends on input as a screen
// saver must.
#include "desktop.h"

#include <gtest/gtest.h>

#include <thread>

#include <X11/Xlib.h>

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
  EXPECT_TRUE(WaitUntil([&] {
    first = desktop.Screenshot();
    return first.width == Width && first.DistinctColours() > 50 &&
           first.CountOther(0x000000) > size_t(Width * Height / 2);
  })) << "the figure never filled the screen: "
      << first.DistinctColours() << " colours, " << first.CountOther(0x000000)
      << " pixels not black";
  double changed = 0;
  EXPECT_TRUE(WaitUntil([&] {
    changed = ChangedFraction(first, desktop.Screenshot());
    return changed > 0.2;
  })) << "only "
      << int(changed * 100) << "% of the screen was recoloured";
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
  // From 400,300: along x alone, along y alone, and along both, whose distances add up.
  struct Case {
    std::vector<const char*> harmless;
    const char* ending;
  };
  const Case cases[] = {
      {{"mousemove 403 300"}, "mousemove 404 300"},
      {{"mousemove 400 297"}, "mousemove 400 296"},
      {{"mousemove 402 300", "mousemove 402 301"}, "mousemove 403 301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    auto saver = StartDrawing();
    for (const char* move : c.harmless) {
      EXPECT_TRUE(desktop.Xdotool(move));
      EXPECT_TRUE(StillRunningAfter(*saver, 500ms)) << move << " ended it";
    }
    EXPECT_TRUE(desktop.Xdotool(c.ending));
    EXPECT_EQ(saver->WaitExit(), 0);
  }
}

// Another client on the desktop, with a connection of its own: it can hold the keyboard, and
// tell whether someone else holds the keyboard and the pointer.
class OtherClient {
 public:
  explicit OtherClient(const Desktop& desktop)
      : display_(XOpenDisplay(desktop.Display().c_str())) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool Connected() const { return display_ != nullptr; }

  bool GrabKeyboard() {
    int result = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
    XSync(display_, False);
    return result == GrabSuccess;
  }
  void UngrabKeyboard() {
    XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
  }

  // Whether another client holds the keyboard and whether it holds the pointer: this client's
  // own grab is refused as AlreadyGrabbed.  A grab that succeeds is let go at once.
  bool KeyboardHeldElsewhere() {
    int result = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return result == AlreadyGrabbed;
  }
  bool PointerHeldElsewhere() {
    int result = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return result == AlreadyGrabbed;
  }

 private:
  ::Display* display_;
};

// The keyboard is another client's when the saver starts: the saver keeps trying until it holds
// both grabs, and from then on the keys are its own.
TEST_F(SaverOnDesktop, TakesTheKeyboardOnceAnotherClientLetsItGo) {
  OtherClient other(desktop);
  ASSERT_TRUE(other.Connected());
  ASSERT_TRUE(other.GrabKeyboard());
  auto saver = StartDrawing();
  EXPECT_TRUE(WaitUntil([&] { return other.PointerHeldElsewhere(); }))
      << "the saver never took the pointer";
  // A while of refused keyboard grabs, then the keyboard is free.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(saver->Running()) << "the saver ended, exit code " << saver->WaitExit(0ms);
  other.UngrabKeyboard();
  EXPECT_TRUE(WaitUntil([&] {
    return other.KeyboardHeldElsewhere() && other.PointerHeldElsewhere();
  })) << "the saver does not hold both grabs";
  EXPECT_TRUE(desktop.Xdotool("key space"));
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
