// Giving up on a program that does not end: the reason, the last words of the run, and the
// host-failure status, which no program result shares.
#include "win16/host/ending.h"
#include "win16/host/options.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(HostEnding, GivingUpSaysWhyFinishesTheRunAndExitsAsAHostFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    win16::Boot({.startTick = 1000});
    win16::host::Ending ending(std::nullopt, [](uint64_t elapsedMs) {
      std::fprintf(stderr, "finished after %llu ms\n", static_cast<unsigned long long>(elapsedMs));
    });
    win16::kernel::AdvanceVirtualClock(250);
    ending.GiveUp("the program did not end");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(win16::host::kHostFailure),
              "^gyrell: the program did not end\nfinished after 250 ms\n$");
}

}  // namespace
