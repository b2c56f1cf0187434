// The X server's own screen saver and its display power management while the saver runs: the
// saver holds neither off, so the monitors still sleep at the times their user set, and a saver
// started because the server's screen saver came on (as xss-lock starts one) takes its place.
#include "desktop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

class ServerScreenSaver : public ::testing::Test {
 protected:
  Desktop desktop{800, 600};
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

  // The server's screen saver after `seconds` without input (as `xset s N 0` sets it).
  void SetTimeout(int seconds) {
    XSetScreenSaver(x, seconds, 0, DontPreferBlanking, AllowExposures);
    XSync(x, False);
  }
};

TEST_F(ServerScreenSaver, ComesOnAtItsTimeoutWhileTheSaverOrItsSetupRuns) {
  ASSERT_TRUE(x);
  int event, error;
  ASSERT_TRUE(XScreenSaverQueryExtension(x, &event, &error)) << "no MIT-SCREEN-SAVER";
  const std::vector<std::vector<std::string>> modes = {{"/s"}, {"/c"}, {"-root"}};
  for (const auto& arguments : modes) {
    SCOPED_TRACE(arguments[0]);
    SetTimeout(0);  // off until the program runs
    XResetScreenSaver(x);
    XSync(x, False);
    ASSERT_FALSE(On());
    const Image before = desktop.Screenshot();
    Saver saver(desktop, arguments, profile.Path());
    ASSERT_TRUE(WaitUntil([&] { return ChangedFraction(before, desktop.Screenshot()) > 0.1; }))
        << "nothing appeared";
    SetTimeout(3);
    EXPECT_TRUE(WaitUntil([&] { return On() || !saver.Running(); }))
        << "the server's screen saver never came on";
    EXPECT_TRUE(saver.Running()) << "it ended, exit code " << saver.WaitExit(0ms);
  }
}

TEST_F(ServerScreenSaver, ASaverStartedWhileItIsOnTurnsItOff) {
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

}  // namespace
}  // namespace e2e
