// The X server's own screen saver and its display power management while the saver runs: the
// saver holds neither off, so the monitors still sleep at the times their user set, and a saver
// started because the server's screen saver came on (as xss-lock starts one) takes its place.
#include "desktop.h"
#include "protection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// On one monitor, and on two, where a run of the saver of its own shows on each.
class ServerScreenSaver : public ::testing::TestWithParam<int> {
 protected:
  Desktop desktop{800 * GetParam(), 600, "", GetParam()};
  TempDir profile;
  ::Display* x = nullptr;

  ServerScreenSaver() { x = XOpenDisplay(desktop.Display().c_str()); }
  ~ServerScreenSaver() override {
    if (x) XCloseDisplay(x);
  }

  // Whether the server's screen saver is on, as MIT-SCREEN-SAVER tells it.
  bool On() {
    XScreenSaverInfo info{};
    return XScreenSaverQueryInfo(x, DefaultRootWindow(x), &info) && info.state == ScreenSaverOn;
  }

  // Whether a tenth of the pixels of each monitor changed, or of the first alone.
  bool Appeared(const Image& before, const Image& after, bool onEachMonitor) {
    if (before.width != after.width || before.height != after.height) return false;
    const int width = before.width / GetParam();
    for (int left = 0; left < (onEachMonitor ? before.width : width); left += width) {
      if (Changed(before, after, Area{left, 0, left + width, before.height}) < 0.1) return false;
    }
    return true;
  }

  // The server's screen saver after `seconds` without input (as `xset s N 0` sets it).
  void SetTimeout(int seconds) {
    XSetScreenSaver(x, seconds, 0, DontPreferBlanking, AllowExposures);
    XSync(x, False);
  }
};

TEST_P(ServerScreenSaver, ComesOnAtItsTimeoutWhileTheSaverOrItsSetupRuns) {
  ASSERT_TRUE(x);
  int event, error;
  ASSERT_TRUE(XScreenSaverQueryExtension(x, &event, &error)) << "no MIT-SCREEN-SAVER";
  // The saver shows on every monitor, its setup on the first; embedded, it draws on the root.
  const std::pair<std::vector<std::string>, bool> modes[] = {
      {{"/s"}, true}, {{"/c"}, false}, {{"-root"}, true}};
  for (const auto& [arguments, onEachMonitor] : modes) {
    SCOPED_TRACE(arguments[0]);
    SetTimeout(0);  // off until the program runs
    XResetScreenSaver(x);
    XSync(x, False);
    ASSERT_FALSE(On());
    const Image before = desktop.Screenshot();
    Saver saver(desktop, arguments, profile.Path());
    ASSERT_TRUE(WaitUntil([&] { return Appeared(before, desktop.Screenshot(), onEachMonitor); }))
        << "nothing appeared";
    SetTimeout(3);
    EXPECT_TRUE(WaitUntil([&] { return On() || !saver.Running(); }))
        << "the server's screen saver never came on";
    EXPECT_TRUE(saver.Running()) << "it ended, exit code " << saver.WaitExit(0ms);
  }
}

TEST_P(ServerScreenSaver, ASaverStartedWhileItIsOnTurnsItOff) {
  ASSERT_TRUE(x);
  SetTimeout(600);
  XForceScreenSaver(x, ScreenSaverActive);
  XSync(x, False);
  ASSERT_TRUE(WaitUntil([&] { return On(); })) << "the server's screen saver did not come on";
  Saver saver(desktop, {"/s"}, profile.Path());
  EXPECT_TRUE(WaitUntil([&] { return !On() || !saver.Running(); }))
      << "the server's screen saver stayed on";
  EXPECT_TRUE(saver.Running()) << "it ended, exit code " << saver.WaitExit(0ms);
}

INSTANTIATE_TEST_SUITE_P(Monitors, ServerScreenSaver, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace e2e
