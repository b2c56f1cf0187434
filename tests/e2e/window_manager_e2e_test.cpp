// The saver on a desktop run by a window manager, where users run it: it covers the screen,
// frames, panels and other windows included, until input; password protection holds against
// what the window manager and other programs can do to its window.
#include "desktop.h"
#include "protection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const int Width = 800;
const int Height = 600;
const char Title[] = "KX Gyrell";

std::string Describe(const Area& a) {
  std::ostringstream s;
  s << a.left << "," << a.top << " to " << a.right << "," << a.bottom;
  return s.str();
}

// Where two screenshots a moment apart show no figure, or empty when they show it everywhere but
// where the prompt may stand.  The figure is recoloured at every palette step; a frame, a panel,
// the desktop or another window is not.  The strips along the edges are where frames and panels
// lie; the cells cover the rest.
std::string WhereTheFigureIsNot(const Image& a, const Image& b) {
  if (a.width != Width || b.width != Width) return "no screenshot";
  std::vector<Area> areas = {{0, 0, Width, 16},
                             {0, Height - 16, Width, Height},
                             {0, 0, 16, Height},
                             {Width - 16, 0, Width, Height}};
  for (int y = 0; y < Height; y += 100)
    for (int x = 0; x < Width; x += 100)
      if (Area cell{x, y, x + 100, y + 100}; !cell.Meets(PromptArea)) areas.push_back(cell);
  for (const Area& area : areas) {
    if (double changed = Changed(a, b, area); changed < 0.25) {
      return Describe(area) + ": " + std::to_string(int(changed * 100)) + "% recoloured";
    }
  }
  return "";
}

class SaverUnderWindowManager : public ::testing::TestWithParam<const char*> {
 protected:
  Desktop desktop{Width, Height, GetParam()};
  TempDir profile;
  std::unique_ptr<Saver> saver;
  WindowId window = 0;

  SaverUnderWindowManager() {
    // An ordinary window of another program, for the saver to cover and Alt+Tab to switch to.
    desktop.Start({"xmessage", "-center", "A window of another program"});
    bool shown = WaitUntil(
        [&] {
          auto place = desktop.Place(desktop.FindWindow("xmessage"));
          return place && place->viewable;
        });
    EXPECT_TRUE(shown) << "the other program's window never appeared";
  }

  // Starts the saver with the pointer at x,y, waits until its window covers the screen, and
  // checks that it is still running a while later without input.
  void StartSaver(int x, int y) {
    saver.reset();
    ASSERT_TRUE(desktop.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)));
    saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"/s"}, profile.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilCovering());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(saver->Running()) << "the saver ended by itself, exit code "
                                  << saver->WaitExit(0ms);
  }

  void WaitUntilCovering() {
    std::string problem;
    bool covering = WaitUntil([&] {
      if (!window) window = desktop.FindWindow(Title, saver->Pid());
      problem = NotCovering();
      return problem.empty() || !saver->Running();
    });
    ASSERT_TRUE(saver->Running()) << "the saver ended, exit code " << saver->WaitExit(0ms)
                                  << "; its window: " << problem;
    ASSERT_TRUE(covering) << "the saver's window does not cover the screen: " << problem;
  }

  // What keeps the saver's window from covering the screen, or empty when it covers it: shown,
  // at 0,0 at the screen's size, full screen, at the top of the stacking order.
  std::string NotCovering() const {
    if (!window) return "no window";
    auto place = desktop.Place(window);
    if (!place) return "no window";
    std::ostringstream s;
    if (!place->viewable) s << "not shown; ";
    if (place->x != 0 || place->y != 0 || place->width != Width || place->height != Height) {
      s << "at " << place->x << "," << place->y << " " << place->width << "x" << place->height
        << "; ";
    }
    auto state = desktop.State(window);
    if (std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") == state.end()) {
      s << "state";
      for (const auto& atom : state) s << " " << atom;
      s << " without _NET_WM_STATE_FULLSCREEN; ";
    }
    auto stacking = desktop.Stacking();
    if (stacking.empty() || stacking.back() != window) s << "not at the top of the stacking; ";
    return s.str();
  }

  // Checks that the saver runs and covers the screen, and that the figure shows everywhere.
  void ExpectCoveringWithTheFigure() {
    ASSERT_TRUE(saver->Running()) << "the saver ended, exit code " << saver->WaitExit(0ms);
    // A window manager under load may take a moment over its own part (a restack, a state).
    std::string notCovering;
    EXPECT_TRUE(WaitUntil([&] { return (notCovering = NotCovering()).empty(); }))
        << "the saver's window does not cover the screen: " << notCovering;
    std::string missing;
    bool everywhere = WaitUntil(
        [&] {
          Image a = desktop.Screenshot();
          std::this_thread::sleep_for(150ms);
          missing = WhereTheFigureIsNot(a, desktop.Screenshot());
          return missing.empty();
        });
    EXPECT_TRUE(everywhere) << "no figure at " << missing;
  }

  bool Prompting() {
    return WaitUntil([&] { return PromptShows(desktop.Screenshot()); });
  }

  void EnterPassword(const std::string& text) {
    EXPECT_TRUE(desktop.Xdotool("type --delay 60 " + text));
    EXPECT_TRUE(desktop.Xdotool("key Return"));
  }
};

TEST_P(SaverUnderWindowManager, StartedWithThePointerAwayFromTheCornerItCoversTheScreenUntilInput) {
  for (auto [x, y] : {std::pair{100, 100}, std::pair{0, 0}}) {
    SCOPED_TRACE("pointer at " + std::to_string(x) + "," + std::to_string(y));
    window = 0;
    ASSERT_NO_FATAL_FAILURE(StartSaver(x, y));
    ExpectCoveringWithTheFigure();
  }
}

TEST_P(SaverUnderWindowManager, AKeyAClickAndAMoveOfFourPixelsEndItAMoveOfThreeDoesNot) {
  struct Case {
    const char* harmless;  // input the saver must outlast, or null
    const char* ending;
  };
  const Case cases[] = {
      {nullptr, "key space"},
      {nullptr, "click 1"},
      {"mousemove 102 101", "mousemove 103 101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    window = 0;
    ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
    if (c.harmless) {
      EXPECT_TRUE(desktop.Xdotool(c.harmless));
      std::this_thread::sleep_for(500ms);
      EXPECT_TRUE(saver->Running()) << c.harmless << " ended it";
    }
    EXPECT_TRUE(desktop.Xdotool(c.ending));
    EXPECT_EQ(saver->WaitExit(), 0);
  }
}

// In a window the saver opens where the window manager puts it, under the pointer here: the
// placement is no movement, and the hand's own movement still counts.
TEST_P(SaverUnderWindowManager, InAWindowOpenedUnderThePointerItStaysUntilMoved) {
  ASSERT_TRUE(desktop.Xdotool("mousemove 400 300"));
  saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"--window", "320x240", "/s"},
                                  profile.Path());
  bool shown = WaitUntil(
      [&] {
        window = desktop.FindWindow(Title, saver->Pid());
        auto place = desktop.Place(window);
        return (place && place->viewable) || !saver->Running();
      });
  ASSERT_TRUE(shown) << "the saver's window never appeared";
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(saver->Running()) << "the saver ended by itself, exit code " << saver->WaitExit(0ms);
  EXPECT_TRUE(desktop.Xdotool("mousemove_relative 2 2"));
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_P(SaverUnderWindowManager, ProtectedItAsksForThePasswordOnlyOnInput) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(PromptShows(desktop.Screenshot())) << "the prompt came up without input";
  EXPECT_TRUE(desktop.Xdotool("key space"));
  EXPECT_TRUE(Prompting()) << "no prompt after a key";
  EnterPassword("secret");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_P(SaverUnderWindowManager, ProtectedAltTabLeavesItCoveringTheScreen) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  EXPECT_TRUE(desktop.Xdotool("key alt+Tab"));
  std::this_thread::sleep_for(1s);  // what the window manager does with it takes a moment
  ExpectCoveringWithTheFigure();
}

TEST_P(SaverUnderWindowManager, ProtectedACloseRequestAsksForThePasswordAndLeavesItCovering) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  ASSERT_TRUE(desktop.RequestClose(window));
  EXPECT_TRUE(Prompting()) << "no prompt after a close request";
  ExpectCoveringWithTheFigure();
  EnterPassword("secret");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_P(SaverUnderWindowManager, ProtectedMinimisedOrUnmappedItComesBackAtOnce) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  const std::pair<const char*, bool (Desktop::*)(WindowId) const> actions[] = {
      {"minimised", &Desktop::Minimise},
      {"unmapped", &Desktop::Unmap},
  };
  for (const auto& [what, action] : actions) {
    SCOPED_TRACE(what);
    ASSERT_TRUE((desktop.*action)(window));
    ASSERT_NO_FATAL_FAILURE(WaitUntilCovering());
  }
  ExpectCoveringWithTheFigure();
}

// Another program switches desktops (a pager, a key binding, wmctrl): the saver is on every
// desktop and stays shown on the new one.
TEST_P(SaverUnderWindowManager, ProtectedADesktopSwitchLeavesItCovering) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  EXPECT_EQ(desktop.Cardinal(window, "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
  ASSERT_TRUE(desktop.SwitchDesktop(1));
  ASSERT_TRUE(WaitUntil([&] { return desktop.Cardinal(0, "_NET_CURRENT_DESKTOP") == 1ul; }))
      << "the window manager did not switch desktops";
  ExpectCoveringWithTheFigure();
  EXPECT_EQ(desktop.Cardinal(window, "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
}

TEST_P(SaverUnderWindowManager, UnprotectedACloseRequestEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartSaver(100, 100));
  ASSERT_TRUE(desktop.RequestClose(window));
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_P(SaverUnderWindowManager, WhereAnEarlyPromptStoodTheFigureShowsOnceItGoes) {
  Protect(profile, "SECRET");
  EXPECT_TRUE(desktop.Xdotool("mousemove 100 100"));
  saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"/s"}, profile.Path());
  ASSERT_NO_FATAL_FAILURE(WaitUntilCovering());
  // The rings start at the edges; the prompt comes up before they reach the middle.
  EXPECT_TRUE(desktop.Xdotool("key space"));
  ASSERT_TRUE(Prompting()) << "no prompt after a key";
  // The rings pass under the prompt to the centre: what shows around it has stopped growing for a
  // while.
  EXPECT_TRUE(WaitUntilFigureWhole(desktop, 2s));
  EXPECT_TRUE(desktop.Xdotool("key Escape"));
  ASSERT_TRUE(WaitUntil([&] { return !PromptShows(desktop.Screenshot()); }))
      << "Escape did not close the prompt";
  ASSERT_TRUE(saver->Running());

  // Once the figure is whole, two screenshots with a palette step between them.
  EXPECT_TRUE(WaitUntilFigureWhole(desktop));
  const Area& p = PromptArea;
  double inside = 0, around = 0;
  EXPECT_TRUE(WaitUntil([&] {
    Image a = desktop.Screenshot();
    std::this_thread::sleep_for(150ms);
    Image b = desktop.Screenshot();
    inside = Changed(a, b, p);
    around = (Changed(a, b, {p.left - 40, p.top - 40, p.right + 40, p.top}) +
              Changed(a, b, {p.left - 40, p.bottom, p.right + 40, p.bottom + 40})) /
             2;
    return around > 0.25;
  })) << "the figure around the prompt's place is not recoloured";
  EXPECT_GT(inside, around / 2) << "where the prompt stood " << int(inside * 100)
                                << "% is recoloured, around it " << int(around * 100) << "%";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SaverUnderWindowManager,
                         ::testing::Values("openbox", "icewm", "fluxbox"),
                         [](const auto& info) { return std::string(info.param); });

// Several monitors are one screen to the saver: its window covers all of them, under window
// managers that can spread the fullscreen state over several monitors (icewm) and those that
// cannot (openbox), and the figure shows on every monitor.
TEST(SaverOverMonitors, CoversEveryMonitor) {
  for (const char* manager : {"openbox", "icewm"}) {
    SCOPED_TRACE(manager);
    Desktop desktop(1200, 400, manager, 2);
    TempDir profile;
    ASSERT_TRUE(desktop.Xdotool("mousemove 100 100"));
    Saver saver(desktop, {"/s"}, profile.Path());
    WindowId window = 0;
    bool covering = WaitUntil(
        [&] {
          if (!window) window = desktop.FindWindow(Title, saver.Pid());
          auto place = desktop.Place(window);
          return place && place->viewable && place->x == 0 && place->y == 0 &&
                 place->width == 1200 && place->height == 400;
        });
    ASSERT_TRUE(saver.Running()) << "the saver ended, exit code " << saver.WaitExit(0ms);
    EXPECT_TRUE(covering) << "the window does not cover both monitors";
    std::string missing;
    const bool everywhere = WaitUntil([&] {
      Image a = desktop.Screenshot();
      std::this_thread::sleep_for(150ms);
      Image b = desktop.Screenshot();
      missing.clear();
      for (const Area& half : {Area{0, 0, 600, 400}, Area{600, 0, 1200, 400}}) {
        if (Changed(a, b, half) <= 0.25) missing = Describe(half);
      }
      return missing.empty();
    });
    EXPECT_TRUE(everywhere) << "no figure at " << missing;
    EXPECT_TRUE(saver.Running());
  }
}

}  // namespace
}  // namespace e2e
