// The tick count and the host's idle wait.
#include "win16/kernel/clock.h"
#include "win16/kernel/host.h"
#include "win16/platform.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

using namespace win16::kernel;

// Checks the tick count and the idle wait on both kinds of clock. Each test runs between Boot and
// Shutdown and starts on the virtual clock at 0, then picks the clock and start value it needs.
// HostIdle hands the wait to the host when one is set; without one it advances the virtual clock,
// waits out the real one, or aborts when given no time to wake.
class KernelClock : public ::testing::Test {
 protected:
  void SetUp() override { win16::Boot(); }
  void TearDown() override { win16::Shutdown(); }
};

struct RecordingHost : win16::PlatformHost {
  std::vector<std::optional<uint32_t>> calls;
  void Idle(std::optional<uint32_t> until) override { calls.push_back(until); }
};

TEST_F(KernelClock, VirtualClockMovesOnlyWhenAdvanced) {
  EXPECT_TRUE(IsVirtualClock());
  EXPECT_EQ(GetTickCount(), 0u);
  AdvanceVirtualClock(55);
  EXPECT_EQ(GetTickCount(), 55u);
  EXPECT_EQ(GetTickCount(), 55u);

  UseVirtualClock(0xFFFFFFF0u);
  AdvanceVirtualClock(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u) << "the count wraps after 2^32 ms";
}

TEST_F(KernelClock, RealClockCountsFromItsStart) {
  UseRealClock(0xFFFFFFFFu);
  EXPECT_FALSE(IsVirtualClock());
  // The start is the last count before the wrap, so only an unsigned difference gives the elapsed
  // time once the count has passed 0.
  uint32_t elapsed = GetTickCount() - 0xFFFFFFFFu;
  EXPECT_LT(elapsed, 60000u);
  AdvanceVirtualClock(1000000);
  EXPECT_LT(GetTickCount() - 0xFFFFFFFFu, 60000u) << "advancing does not move a real clock";

  // By default the count is the time since boot.
  UseRealClock();
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  uint32_t bootMs = static_cast<uint32_t>(boot.tv_sec * 1000 + boot.tv_nsec / 1000000);
  // Adding 1000 lets the count lie up to a second below bootMs; without it a small negative
  // difference would turn into a huge unsigned one and fail.
  EXPECT_LT(GetTickCount() - bootMs + 1000, 61000u);
}

TEST_F(KernelClock, IdleWithoutHostMovesVirtualClockToWakeUp) {
  struct Case {
    uint32_t now, until, after;
  } cases[] = {
      {1000, 1055, 1055},          {1000, 1000, 1000},  // not ahead
      {1000, 500, 1000},                                // behind: the clock never goes back
      {0xFFFFFF00u, 0x100, 0x100},                      // ahead across the wrap
      {0x100, 0xFFFFFF00u, 0x100},                      // behind across the wrap
  };
  // Ahead or behind follows the signed 32-bit difference: 0x100 - 0xFFFFFF00 is 0x200, so the
  // clock moves, while the reverse is -0x200 and it stays.
  for (const Case& c : cases) {
    UseVirtualClock(c.now);
    win16::HostIdle(c.until);
    EXPECT_EQ(Now(), c.after) << "now " << c.now << " until " << c.until;
  }
}

TEST_F(KernelClock, IdleWithoutHostSleepsThroughRealClock) {
  UseRealClock(5000);
  uint32_t until = Now() + 20;
  win16::HostIdle(until);
  EXPECT_GE(static_cast<int32_t>(Now() - until), 0);
}

TEST_F(KernelClock, IdleGoesToHostWhenSet) {
  RecordingHost host;
  win16::SetHost(&host);
  UseVirtualClock(100);
  win16::HostIdle(200);
  win16::HostIdle(std::nullopt);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0], std::optional<uint32_t>(200));
  EXPECT_EQ(host.calls[1], std::nullopt);
  EXPECT_EQ(Now(), 100u) << "the host moves the clock, not the kernel";

  win16::Shutdown();
  win16::Boot();
  win16::HostIdle(150);
  EXPECT_EQ(host.calls.size(), 2u) << "Shutdown forgets the host";
  EXPECT_EQ(Now(), 150u);
}

TEST_F(KernelClock, WaitingForInputWithoutHostAborts) {
  // This style runs the test anew in a fresh process, SetUp included, instead of going on from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(win16::HostIdle(std::nullopt),
               "win16: the message loop waits for input that cannot come");
}

}  // namespace
