// The saver as a native Wayland client: on sway (the layer shell) it covers its output and the
// bar there, holds the keyboard against the compositor's own bindings, counts the pointer's
// motion from its first event on the saver's surface, and lets the compositor's idle timers run;
// on weston (no layer shell) it is a full-screen window that input ends as anywhere.
#include "desktop.h"
#include "protection.h"
#include "sway.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const Sway::Output First{800, 600};
const Sway::Output Second{640, 480};

// The saver's figure on the whole output, the bar's colour nowhere.
bool DrawsTheFigure(const Image& shot) {
  return shot.width > 0 && shot.CountOther(Sway::BarColour) == shot.rgb.size() / 3 &&
         shot.DistinctColours() > 20;
}

class SaverOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Sway::Installed()) GTEST_SKIP() << "sway, swaymsg or grim is not installed";
#ifndef GYRELL_WAYLAND_INPUT
    GTEST_SKIP() << "the display 'wayland' is not built";
#endif
    // Bindings write to files of sway's user, as anything they run would do.
    sway = std::make_unique<Sway>(std::vector<Sway::Output>{First, Second},
                                  "bindsym Mod4+k exec echo during >> @RUNTIME@/bound\n"
                                  "bindsym Mod4+j exec echo after >> @RUNTIME@/bound\n");
    input = std::make_unique<VirtualInput>(*sway);
    // The pointer in the middle of the first output, wherever sway put it at its start.
    input->Move(-10000, -10000);
    input->Move(First.width / 2, First.height / 2);
    ASSERT_TRUE(input->Sync());
  }

  // Starts the saver and waits until its figure shows on the first output.
  std::unique_ptr<Saver> StartDrawing() {
    auto saver = std::make_unique<Saver>(std::vector<std::string>{"/s"}, profile.Path(),
                                         sway->ClientEnvironment());
    Image shot;
    const bool drawing = WaitUntil([&] { return DrawsTheFigure(shot = sway->Screenshot(0)); });
    EXPECT_TRUE(drawing) << "the figure never appeared: " << saver->Errors();
    return saver;
  }

  // The pointer at the far right of the other output, off the saver's surface.
  void PointerOnTheOtherOutput() {
    input->Move(10000, 0);
    ASSERT_TRUE(input->Sync());
  }
  // From there onto the saver's output, at 600,300.
  void ComeOntoTheSaver() {
    input->Move(600 - (First.width + Second.width - 1), 0);
    ASSERT_TRUE(input->Sync());
  }
  // The pointer comes onto the saver, then makes the moves of the case.
  void Moves(Saver& saver, const struct MotionCase& c);

  static bool StillRunningAfter(Saver& saver, std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
    return saver.Running();
  }

  TempDir profile;
  std::unique_ptr<Sway> sway;
  std::unique_ptr<VirtualInput> input;
};

TEST_F(SaverOnSway, CoversItsOutputAndItsBarAndStaysWithoutInput) {
  ASSERT_GT(sway->Screenshot(0).width, 0);
  auto saver = StartDrawing();
  // The whole output is the saver's: the bar's colour is nowhere, the figure everywhere.
  Image shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = sway->Screenshot(0);
    return shot.width == First.width && shot.height == First.height &&
           shot.CountOther(Sway::BarColour) == size_t(First.width) * First.height &&
           shot.CountOther(0x000000) > size_t(First.width) * First.height / 2;
  })) << "the bar shows, or the figure does not fill the output";
  // The other output is a follower's: a figure of its own there, its bar covered too.
  Image other;
  EXPECT_TRUE(WaitUntil([&] { return DrawsTheFigure(other = sway->Screenshot(1)); }))
      << "the other output shows no figure";
  EXPECT_EQ(other.width, Second.width);
  // Nothing ends it without input: not the compositor's own events, not the time.
  EXPECT_TRUE(StillRunningAfter(*saver, 3s)) << saver->Errors();
}

// Input on any output ends every run: the pointer's motion on the other output, where a
// follower's surface has it, goes to the leader, counted from the first move there.
TEST_F(SaverOnSway, MotionOnTheOtherOutputEndsEveryRun) {
  PointerOnTheOtherOutput();
  auto saver = StartDrawing();
  ASSERT_TRUE(WaitUntil([&] { return DrawsTheFigure(sway->Screenshot(1)); }))
      << "the other output shows no figure";
  input->Move(-1, 0);
  ASSERT_TRUE(input->Sync());
  EXPECT_TRUE(StillRunningAfter(*saver, 500ms)) << "the first move on the other output ended it";
  input->Move(-3, -2);
  ASSERT_TRUE(input->Sync());
  EXPECT_EQ(saver->WaitExit(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !DrawsTheFigure(sway->Screenshot(1)); }))
      << "the follower outlived the leader";
}

// Out of the window tree's reach: a window that opens, and a switch of workspaces, neither cover
// the saver nor take its keyboard.
TEST_F(SaverOnSway, ANewWindowAndAWorkspaceSwitchLeaveItOnTopWithTheKeyboard) {
  if (!Compositor::Installed())
    GTEST_SKIP() << "weston, whose demo client opens the window, is not installed";
  auto saver = StartDrawing();
  sway->Start({"weston-flower"});
  ASSERT_TRUE(WaitUntil([&] { return sway->HasWindow("org.freedesktop.weston.flower"); }))
      << "the window never opened";
  // Waited for, since the palette may just pass through a few colours: a window over the saver
  // would stay.
  EXPECT_TRUE(WaitUntil([&] { return DrawsTheFigure(sway->Screenshot(0)); }))
      << "the new window shows: " << saver->Errors();
  EXPECT_TRUE(sway->Message("workspace 3"));
  EXPECT_TRUE(WaitUntil([&] { return DrawsTheFigure(sway->Screenshot(0)); }))
      << "the workspace switch hid it: " << saver->Errors();
  input->Tap(KEY_SPACE);
  ASSERT_TRUE(input->Sync());
  EXPECT_EQ(saver->WaitExit(), 0) << "the key went elsewhere";
}

TEST_F(SaverOnSway, AKeyOrAClickEndsIt) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "a click" : "a key");
    PointerOnTheOtherOutput();
    auto saver = StartDrawing();
    if (click) {
      ComeOntoTheSaver();
      input->Click(BTN_LEFT);
    } else {
      // Pressed again until the surface has the keyboard, which sway gives it a while after it
      // first shows.
      EXPECT_TRUE(WaitUntil([&] {
        input->Tap(KEY_SPACE);
        return input->Sync() && !StillRunningAfter(*saver, 300ms);
      }));
    }
    ASSERT_TRUE(input->Sync());
    EXPECT_EQ(saver->WaitExit(), 0);
  }
}

// Wayland tells a client nothing of the pointer until it comes onto its surface: motion counts
// from the pointer's first event there, wherever the saver's cursor started.  From there: along
// x alone, along y alone, and along both, whose distances add up.  The pointer comes from the
// other output, so that its first event on the surface is the test's own.
struct Step {
  int dx, dy;
};
struct MotionCase {
  std::vector<Step> harmless;
  Step ending;
};
const MotionCase kMotionCases[] = {
    {{{1, 0}, {2, 0}}, {1, 0}},
    {{{0, -3}}, {0, -1}},
    {{{2, 0}, {0, 1}}, {1, 0}},
};

void SaverOnSway::Moves(Saver& saver, const MotionCase& c) {
  ComeOntoTheSaver();
  EXPECT_TRUE(StillRunningAfter(saver, 500ms)) << "coming onto the saver ended it";
  for (const Step& step : c.harmless) {
    input->Move(step.dx, step.dy);
    ASSERT_TRUE(input->Sync());
    EXPECT_TRUE(StillRunningAfter(saver, 500ms)) << step.dx << "," << step.dy << " ended it";
  }
  input->Move(c.ending.dx, c.ending.dy);
  ASSERT_TRUE(input->Sync());
  EXPECT_EQ(saver.WaitExit(), 0);
}

TEST_F(SaverOnSway, ThreePixelsOfMotionDoNotEndItFourDo) {
  for (const MotionCase& c : kMotionCases) {
    PointerOnTheOtherOutput();
    auto saver = StartDrawing();
    Moves(*saver, c);
  }
}

// The same with a seat that had no pointer when the saver started.
TEST_F(SaverOnSway, APointerThatComesLaterCountsFromItsFirstEvent) {
  PointerOnTheOtherOutput();
  input.reset();  // the seat has no pointer now
  auto saver = StartDrawing();
  input = std::make_unique<VirtualInput>(*sway);
  Moves(*saver, kMotionCases[0]);
}

// The pointer's place is known before the saver's window is made: in the output's bottom-right
// corner, which refuses the saver, it does not start.
TEST_F(SaverOnSway, WithThePointerInTheCornerItDoesNotStart) {
  input->Move(First.width / 2 - 10, First.height / 2 - 10);  // to 790,590
  ASSERT_TRUE(input->Sync());
  Saver saver(std::vector<std::string>{"/s"}, profile.Path(), sway->ClientEnvironment());
  EXPECT_EQ(saver.WaitExit(), 0);
}

TEST_F(SaverOnSway, ProtectedTheCompositorsBindingsDoNotRunAndThePasswordEndsIt) {
  Protect(profile, "SECRET");
  auto saver = StartDrawing();
  // sway gives the new surface the keyboard a while after it first shows (longer on a busy
  // machine): Shift, which types nothing, is pressed until a key brings the prompt.
  EXPECT_TRUE(WaitUntil([&] {
    input->Tap(KEY_LEFTSHIFT);
    return input->Sync() && WaitUntil([&] { return PromptShows(sway->Screenshot(0)); }, 1s);
  })) << "no prompt: "
      << saver->Errors();
  // sway's own binding: held back by the shortcuts inhibitor while the saver shows.
  input->Tap(KEY_K, KEY_LEFTMETA);
  // The binding's key did not go into the password.
  input->Type("secret");
  input->Tap(KEY_ENTER);
  ASSERT_TRUE(input->Sync());
  EXPECT_EQ(saver->WaitExit(), 0);

  // Once the saver has gone the bindings run again.
  input->Tap(KEY_J, KEY_LEFTMETA);
  ASSERT_TRUE(input->Sync());
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(sway->File("bound")).find("after") != std::string::npos;
  })) << "the binding never ran";
  EXPECT_EQ(ReadFile(sway->File("bound")), "after\n");
}

TEST_F(SaverOnSway, TheCompositorsIdleTimeoutFiresWhileItShows) {
  auto saver = StartDrawing();
  // swayidle counts from its own start; the saver inhibits nothing.
  const std::string fired = sway->File("idle");
  sway->Start({"swayidle", "timeout", "1", "touch " + fired});
  EXPECT_TRUE(WaitUntil([&] { return access(fired.c_str(), F_OK) == 0; }))
      << "swayidle's timeout never fired";
  EXPECT_TRUE(saver->Running());
}

TEST_F(SaverOnSway, ACompositorThatGoesEndsItAsAHostFailure) {
  auto saver = StartDrawing();
  input.reset();
  sway->Kill();
  EXPECT_EQ(saver->WaitExit(), 2);
  EXPECT_NE(saver->Errors().find("the connection to the Wayland display"), std::string::npos)
      << saver->Errors();
}

// Setup is SDL's window on the compositor: it keeps its size (its least and largest sizes are
// that size), so a tiling compositor floats it, with a title bar.
TEST_F(SaverOnSway, SetupFloatsAtItsOwnSizeWithATitleBar) {
  std::vector<std::string> environment = sway->ClientEnvironment();
  environment.push_back("SDL_VIDEODRIVER=wayland");
  Saver setup(std::vector<std::string>{"/c"}, profile.Path(), environment);
  // The decoration is agreed on after the window first shows: its state is waited for too.
  std::optional<Sway::Window> window;
  EXPECT_TRUE(WaitUntil([&] {
    window = sway->FindWindow("gyrell");
    return window && window->width == 640 && window->height == 480 && window->floating &&
           window->border == "normal";
  })) << (window ? std::to_string(window->width) + " x " + std::to_string(window->height) +
                       (window->floating ? ", floating" : ", tiled") + ", border " + window->border
                 : std::string("no window"));
  input->Tap(KEY_ESC);
  ASSERT_TRUE(input->Sync());
  EXPECT_EQ(setup.WaitExit(), 1);
}

// weston has no layer shell: the saver is a full-screen window of weston's one output.
TEST(SaverOnWeston, FillsTheOutputAndAKeyEndsIt) {
  if (!Compositor::Installed()) GTEST_SKIP() << "weston is not installed";
#ifndef GYRELL_WAYLAND_INPUT
  GTEST_SKIP() << "the display 'wayland' is not built";
#endif
  Desktop desktop{800, 600};
  Compositor compositor{desktop};
  TempDir profile;
  Saver saver(std::vector<std::string>{"/s"}, profile.Path(),
              {"DISPLAY", "WAYLAND_DISPLAY=" + compositor.Socket(), "SDL_VIDEODRIVER"});
  Image shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = desktop.Screenshot();
    return shot.width == 800 && shot.CountOther(Compositor::Background) == size_t(800) * 600 &&
           shot.DistinctColours() > 20;
  })) << "the figure does not cover weston's output: "
      << saver.Errors();
  EXPECT_TRUE(desktop.Xdotool("mousemove 400 300 key space"));
  EXPECT_EQ(saver.WaitExit(), 0);
}

// Each of weston's outputs gets a figure of its own; the pointer's motion on the other output
// ends them all.
TEST(SaverOnWeston, EachOutputGetsAFigureAndMotionOnEitherEndsAll) {
  if (!Compositor::Installed()) GTEST_SKIP() << "weston is not installed";
#ifndef GYRELL_WAYLAND_INPUT
  GTEST_SKIP() << "the display 'wayland' is not built";
#endif
  Desktop desktop{1600, 600};
  Compositor compositor{desktop, false, 2};
  TempDir profile;
  ASSERT_TRUE(desktop.Xdotool("mousemove 400 300"));
  Saver saver(std::vector<std::string>{"/s"}, profile.Path(),
              {"DISPLAY", "WAYLAND_DISPLAY=" + compositor.Socket(), "SDL_VIDEODRIVER"});
  const Area halves[] = {{0, 0, 800, 600}, {800, 0, 1600, 600}};
  auto covered = [&](const Image& shot, const Area& half) {
    size_t background = 0;
    for (int y = half.top; y < half.bottom; ++y) {
      for (int x = half.left; x < half.right; ++x)
        background += shot.At(x, y) == Compositor::Background;
    }
    return background == 0;
  };
  EXPECT_TRUE(WaitUntil([&] {
    const Image shot = desktop.Screenshot();
    return shot.width == 1600 && covered(shot, halves[0]) && covered(shot, halves[1]);
  })) << "a figure does not cover its output: "
      << saver.Errors();
  EXPECT_TRUE(desktop.Xdotool("mousemove 1200 300"));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(desktop.Xdotool("mousemove 1220 320"));
  EXPECT_EQ(saver.WaitExit(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !covered(desktop.Screenshot(), halves[1]); }))
      << "the follower outlived the leader";
}

}  // namespace
}  // namespace e2e
