// The saver on a desktop run by a window manager, where users run it: it covers the screen,
// frames, panels and other windows included, until input; password protection holds against
// what the window manager and other programs can do to its window.
#include "desktop.h"
#include "protection.h"

#include <gtest/gtest.h>

#include <signal.h>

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

// A window manager: the test's name for it and the command that starts it.  xfwm4 keeps its
// settings in xfconf, which it reaches through a session bus; its compositor is on.
struct Manager {
  const char* name;
  const char* command;
};
void PrintTo(const Manager& manager, std::ostream* out) { *out << manager.name; }

const Manager kOpenbox{"openbox", "openbox"};
const Manager kIcewm{"icewm", "icewm"};
const Manager kFluxbox{"fluxbox", "fluxbox"};
const Manager kXfwm4{"xfwm4", "dbus-run-session xfwm4 --compositor=on"};
const Manager kI3{"i3", "i3"};

class SaverUnderWindowManager : public ::testing::TestWithParam<Manager> {
 protected:
  Desktop desktop{Width, Height, GetParam().command};
  TempDir profile;
  std::unique_ptr<Saver> saver;
  WindowId window = 0;

  SaverUnderWindowManager() {
    // An ordinary window of another program, for the saver to cover and Alt+Tab to switch to.
    desktop.Start({"xmessage", "-center", "A window of another program"});
    bool shown = WaitUntil([&] {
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
    bool everywhere = WaitUntil([&] {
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
  bool shown = WaitUntil([&] {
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
                         ::testing::Values(kOpenbox, kIcewm, kFluxbox, kXfwm4),
                         [](const auto& info) { return std::string(info.param.name); });

// Several monitors, each its own screen with its own figure, as XScreenSaver runs a hack on each:
// a window of the monitor's size at its origin, the figure centred on it.  The run on the primary
// monitor (here the left one, the pointer starting on the right) leads: it holds the input and
// the password prompt; the run on the other monitor is its child and ends with it.
const Area kPrimary{0, 0, 600, 400};
const Area kOther{600, 0, 1200, 400};

Image Crop(const Image& shot, const Area& area) {
  Image part;
  if (shot.width < area.right || shot.height < area.bottom) return part;
  part.width = area.right - area.left;
  part.height = area.bottom - area.top;
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* row = &shot.rgb[(size_t(y) * shot.width + area.left) * 3];
    part.rgb.insert(part.rgb.end(), row, row + size_t(part.width) * 3);
  }
  return part;
}

// The parent of a process, from /proc; 0 when it is not there.
pid_t ParentOf(pid_t pid) {
  std::istringstream stat(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
  std::string id, name, state;
  pid_t parent = 0;
  // The name stands in parentheses and holds no ") " in this test's processes.
  stat >> id >> name >> state >> parent;
  return parent;
}

// Gone, or a zombie that nobody has waited for yet: the process runs no more.
bool Ended(pid_t pid) {
  std::istringstream stat(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
  std::string id, name, state;
  if (!(stat >> id >> name >> state)) return true;
  return state == "Z" || state == "X";
}

// A window manager over two monitors, each an output of its own or RandR monitors over one.
struct Monitors {
  const char* name;
  Manager manager;
  bool outputs;
};
void PrintTo(const Monitors& monitors, std::ostream* out) { *out << monitors.name; }

class SaverOverMonitors : public ::testing::TestWithParam<Monitors> {
 protected:
  Desktop desktop{Desktop::Options{.width = 1200,
                                   .height = 400,
                                   .windowManager = GetParam().manager.command,
                                   .monitors = 2,
                                   .primary = 0,
                                   .outputs = GetParam().outputs}};
  TempDir profile;
  std::unique_ptr<Saver> saver;
  WindowId leader = 0, follower = 0;
  pid_t followerPid = 0;

  // Starts the saver with the pointer at x, y (on the other monitor unless told) and waits until
  // each monitor has its window; checks that it is still running a while later without input.
  void Start(int x = 700, int y = 100) {
    saver.reset();
    leader = follower = 0;
    followerPid = 0;
    ASSERT_TRUE(desktop.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)));
    saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"/s"}, profile.Path());
    std::string problem;
    const bool covering = WaitUntil([&] {
      problem = NotCovering();
      return problem.empty() || !saver->Running();
    });
    ASSERT_TRUE(saver->Running()) << "the saver ended, exit code " << saver->WaitExit(0ms);
    ASSERT_TRUE(covering) << problem;
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(saver->Running()) << "the saver ended by itself, exit code "
                                  << saver->WaitExit(0ms);
  }

  // What keeps each monitor from having a full-screen window of its own, the leader's on the
  // primary, the follower's on the other; empty when each has.
  std::string NotCovering() {
    std::ostringstream s;
    leader = follower = 0;
    for (WindowId window : desktop.FindWindows(Title)) {
      const std::optional<unsigned long> pid = desktop.Cardinal(window, "_NET_WM_PID");
      const std::optional<WindowPlace> place = desktop.Place(window);
      if (!pid || !place || !place->viewable) continue;
      const Area at{place->x, place->y, place->x + place->width, place->y + place->height};
      const bool ofLeader = pid_t(*pid) == saver->Pid();
      if (!ofLeader && ParentOf(pid_t(*pid)) != saver->Pid()) continue;
      const Area& expected = ofLeader ? kPrimary : kOther;
      if (at.left != expected.left || at.top != expected.top || at.right != expected.right ||
          at.bottom != expected.bottom) {
        s << (ofLeader ? "the leader's" : "a follower's") << " window at " << Describe(at) << "; ";
        continue;
      }
      auto state = desktop.State(window);
      if (std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") == state.end()) {
        s << (ofLeader ? "the leader's" : "a follower's") << " window not full screen; ";
        continue;
      }
      (ofLeader ? leader : follower) = window;
      if (!ofLeader) followerPid = pid_t(*pid);
    }
    if (!leader) s << "no window of the leader on the primary monitor; ";
    if (!follower) s << "no window of a follower on the other monitor; ";
    return s.str();
  }

  // Waits for the saver's end with exit code 0, and checks that its follower ended before it.
  void ExpectAllEnded() {
    EXPECT_EQ(saver->WaitExit(), 0);
    EXPECT_TRUE(followerPid == 0 || Ended(followerPid))
        << "the follower " << followerPid << " outlived the leader";
  }

  // What a window shows: on monitors that are outputs, the screen's own pixels there, through
  // any compositing manager; on RandR monitors over one output, the window's own pixels (a
  // compositing manager may show a monitor that has no output of its own as nothing).
  Image Shown(WindowId window) {
    if (!GetParam().outputs) return desktop.WindowShot(window);
    return Crop(desktop.Screenshot(), window == leader ? kPrimary : kOther);
  }

  // Waits until each window holds a figure of its own, recoloured by its own palette steps,
  // whose centre is the middle of the window and so of its monitor; says where none is.
  std::string WaitForAFigureOnEach() {
    std::string missing;
    WaitUntil([&] {
      missing.clear();
      for (WindowId window : {leader, follower}) {
        Image a = Shown(window);
        std::this_thread::sleep_for(150ms);
        Image b = Shown(window);
        const Area middle{a.width / 2 - 40, a.height / 2 - 40, a.width / 2 + 40, a.height / 2 + 40};
        if (a.width != 600 || a.height != 400 || Changed(a, b, middle) <= 0.25) {
          missing += (window == leader ? "the leader's middle " : "the follower's middle ");
        }
      }
      return missing.empty();
    });
    return missing;
  }
};

TEST_P(SaverOverMonitors, EachMonitorShowsAFigureOfItsOwnInAWindowOfItsSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // A follower goes by the program's name, as the leader does (pgrep, pkill).
  EXPECT_EQ(ReadFile("/proc/" + std::to_string(followerPid) + "/comm"),
            ReadFile("/proc/" + std::to_string(saver->Pid()) + "/comm"));
  const std::string missing = WaitForAFigureOnEach();
  EXPECT_TRUE(missing.empty()) << "no figure in " << missing;
  EXPECT_TRUE(saver->Running());
}

// Another program switches desktops: every monitor's window is on every desktop and stays.
TEST_P(SaverOverMonitors, ProtectedADesktopSwitchLeavesEveryMonitorCovered) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(desktop.SwitchDesktop(1));
  ASSERT_TRUE(WaitUntil([&] { return desktop.Cardinal(0, "_NET_CURRENT_DESKTOP") == 1ul; }))
      << "the window manager did not switch desktops";
  std::string problem;
  EXPECT_TRUE(WaitUntil([&] { return (problem = NotCovering()).empty(); })) << problem;
  const std::string missing = WaitForAFigureOnEach();
  EXPECT_TRUE(missing.empty()) << "no figure in " << missing;
  EXPECT_TRUE(saver->Running());
}

TEST_P(SaverOverMonitors, AKeyAClickOrAMoveOnEitherMonitorEndsEveryRun) {
  struct Case {
    int x, y;              // the pointer at the start
    const char* harmless;  // input the saver must outlast, or null
    const char* ending;
  };
  const Case cases[] = {
      // On the follower's monitor, and on the leader's; from where the pointer is, since a window
      // manager may warp it to the window it focuses (i3 does, to the middle of the leader's).
      {700, 100, "mousemove_relative 2 1", "mousemove_relative 1 0"},
      {100, 200, "mousemove_relative 2 1", "mousemove_relative 1 0"},
      {700, 100, nullptr, "click 1"},
      {700, 100, nullptr, "key space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ending) + " from " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    ASSERT_NO_FATAL_FAILURE(Start(c.x, c.y));
    if (c.harmless) {
      EXPECT_TRUE(desktop.Xdotool(c.harmless));
      std::this_thread::sleep_for(500ms);
      EXPECT_TRUE(saver->Running()) << c.harmless << " ended it";
    }
    EXPECT_TRUE(desktop.Xdotool(c.ending));
    ExpectAllEnded();
  }
}

TEST_P(SaverOverMonitors, ProtectedThePromptStandsWholeOnThePrimaryAndItsPasswordEndsAll) {
  Protect(profile, "SECRET");
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(desktop.Xdotool("key space"));
  EXPECT_TRUE(WaitUntil([&] { return PromptShows(Crop(desktop.Screenshot(), kPrimary)); }))
      << "no prompt in the middle of the primary monitor";
  EXPECT_FALSE(PromptShows(desktop.WindowShot(follower))) << "a prompt on the other monitor";
  // Clicks on the other monitor, where the prompt's buttons lie on the leader's, press none of
  // them.
  EXPECT_TRUE(desktop.Xdotool("mousemove 930 245 click 1"));
  EXPECT_TRUE(desktop.Xdotool("mousemove 970 245 click 1"));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(PromptShows(Crop(desktop.Screenshot(), kPrimary)))
      << "a click on the other monitor closed the prompt";
  EXPECT_TRUE(desktop.Xdotool("type --delay 60 secret"));
  EXPECT_TRUE(desktop.Xdotool("key Return"));
  ExpectAllEnded();
}

// The corner of the other monitor is the corner of the leader's screen by the group's rule.
TEST_P(SaverOverMonitors, ACursorInTheBottomRightCornerOfEitherMonitorRefusesToStart) {
  for (const char* corner : {"mousemove 599 399", "mousemove 1199 399"}) {
    SCOPED_TRACE(corner);
    ASSERT_TRUE(desktop.Xdotool(corner));
    Saver refused(desktop, {"/s"}, profile.Path());
    EXPECT_EQ(refused.WaitExit(), 0);
    EXPECT_TRUE(WaitUntil([&] { return desktop.FindWindows(Title).empty(); }))
        << "a window outlived the saver";
  }
}

TEST_P(SaverOverMonitors, AFollowerKilledLeavesTheLeaderRunning) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(kill(followerPid, SIGKILL), 0);
  EXPECT_TRUE(WaitUntil([&] { return Ended(followerPid); }));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(saver->Running()) << "the leader ended with its follower";
  EXPECT_TRUE(desktop.Xdotool("key space"));
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_P(SaverOverMonitors, TheLeaderKilledEndsTheFollowers) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(kill(saver->Pid(), SIGKILL), 0);
  EXPECT_TRUE(WaitUntil([&] { return Ended(followerPid); })) << "the follower outlived the leader";
  EXPECT_TRUE(WaitUntil([&] { return desktop.FindWindows(Title).empty(); }))
      << "a window outlived the saver";
}

// --monitor N: the saver on that monitor alone, which takes the input itself; a monitor that is
// not there is said once, and the run ends as a host failure without showing anything.
TEST(SaverOnOneMonitor, ItCoversThatMonitorAloneOrSaysThereIsNone) {
  Desktop desktop(1200, 400, "openbox", 2);
  TempDir profile;
  ASSERT_TRUE(desktop.Xdotool("mousemove 100 100"));
  {
    Saver saver(desktop, {"--monitor", "1", "/s"}, profile.Path());
    std::optional<WindowPlace> place;
    EXPECT_TRUE(WaitUntil([&] {
      const std::vector<WindowId> windows = desktop.FindWindows(Title);
      place = windows.size() == 1 ? desktop.Place(windows[0]) : std::nullopt;
      return (place && place->viewable && place->x == 600 && place->width == 600) ||
             !saver.Running();
    }));
    ASSERT_TRUE(saver.Running()) << "exit code " << saver.WaitExit(0ms);
    EXPECT_TRUE(place && place->x == 600 && place->y == 0 && place->width == 600 &&
                place->height == 400);
    EXPECT_TRUE(desktop.Xdotool("key space"));
    EXPECT_EQ(saver.WaitExit(), 0);
  }
  Saver missing(desktop, {"--monitor", "2", "/s"}, profile.Path());
  EXPECT_EQ(missing.WaitExit(), 2);
  const std::string said = missing.Errors();
  const std::string expected = "gyrell: there is no monitor 2: the display has 2 (0 to 1)\n";
  EXPECT_EQ(said, expected);
  EXPECT_TRUE(desktop.FindWindows(Title).empty());
}

// xfwm4 takes its monitors from RandR's monitors that have an output: over Xvfb's one output it
// would know one monitor, move the other's window onto it and composite nothing beyond it.
INSTANTIATE_TEST_SUITE_P(WindowManagers, SaverOverMonitors,
                         ::testing::Values(Monitors{"openbox", kOpenbox, false},
                                           Monitors{"icewm", kIcewm, false},
                                           Monitors{"openbox_outputs", kOpenbox, true},
                                           Monitors{"xfwm4_outputs", kXfwm4, true},
                                           Monitors{"i3_outputs", kI3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
