// Giving up on a program that does not end, or losing the display: the reason, the last words of
// the run (the display closed only when it is still there), and the host-failure status, which no
// program result shares.
#include "win16/host/ending.h"
#include "win16/host/options.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace
