// Giving up on a program that does not end, or losing the display: the reason, the last words of
// the run (the display closed only when it is still there), and the host-failure status, which no
// program result shares.
#include "win16/host/ending.h"
#include "win16/host/options.h"
#include "win16/host/stop_signals.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void FinishRun(uint64_t elapsedMs) {
  std::fprintf(stderr, "finished after %llu ms\n", static_cast<unsigned long long>(elapsedMs));
}

void CloseDisplay() { std::fprintf(stderr, "display closed\n"); }

TEST(HostEnding, GivingUpSaysWhyFinishesTheRunAndExitsAsAHostFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    win16::Boot({.startTick = 1000});
    win16::host::Ending ending(std::nullopt, FinishRun, CloseDisplay);
    win16::kernel::AdvanceVirtualClock(250);
    ending.GiveUp("the program did not end");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(win16::host::kHostFailure),
              "^gyrell: the program did not end\nfinished after 250 ms\ndisplay closed\n$");
}

TEST(HostEnding, ALostDisplayFinishesTheRunWithoutTouchingTheDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    win16::Boot({.startTick = 1000});
    win16::host::Ending ending(std::nullopt, FinishRun, CloseDisplay);
    win16::kernel::AdvanceVirtualClock(400);
    win16::host::Ending::LoseDisplay("the connection was lost");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(win16::host::kHostFailure),
              "^gyrell: the connection was lost\nfinished after 400 ms\n$");
  // Before a run has begun there is nothing to finish.
  EXPECT_EXIT(win16::host::Ending::LoseDisplay("the connection was lost"),
              ::testing::ExitedWithCode(win16::host::kHostFailure),
              "^gyrell: the connection was lost\n$");
}

// A display whose size changed asks for the program to start again once it has ended; any
// reason for the run to end overrules that.
TEST(HostEnding, ARestartIsOverruledByEveryEnd) {
  using win16::host::Ending;
  struct Case {
    const char* what;
    bool restart;
    std::optional<uint32_t> seconds;
    uint32_t passMs;
    void (*also)(Ending&);
    bool restarting;
  };
  const Case cases[] = {
      {"asked to start again", true, std::nullopt, 0, nullptr, true},
      {"asked nothing", false, std::nullopt, 0, nullptr, false},
      {"--seconds still to run", true, 2, 1999, nullptr, true},
      {"--seconds run out", true, 2, 2000, nullptr, false},
      {"asked to end too", true, std::nullopt, 0, [](Ending& e) { e.Request(); }, false},
      {"the display failed too", true, std::nullopt, 0, [](Ending& e) { e.Fail("gone"); }, false},
  };
  for (const Case& c : cases) {
    win16::BootedPlatform platform{{.startTick = 1000}};
    Ending ending(c.seconds, nullptr);
    if (c.restart) ending.RequestRestart();
    ::testing::internal::CaptureStderr();
    if (c.also) c.also(ending);
    ::testing::internal::GetCapturedStderr();
    win16::kernel::AdvanceVirtualClock(c.passMs);
    EXPECT_EQ(ending.Restarting(), c.restarting) << c.what;
  }
  // A stop signal, however early it came.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto signalled = [] {
    win16::host::stop_signals::Install();
    std::raise(SIGTERM);
    win16::Boot({.startTick = 1000});
    Ending ending(std::nullopt, nullptr);
    ending.RequestRestart();
    std::_Exit(ending.Due() && !ending.Restarting() ? 0 : 1);
  };
  EXPECT_EXIT(signalled(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
