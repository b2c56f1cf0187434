// Timers: resolution, the due-time grid, coalescing, nested loops, TIMERPROCs.

#include "user_fixture.h"

namespace {

// The next message, waiting through the host (with no host, the virtual clock jumps ahead).
MSG Next() {
  // The result of GetMessage is ignored, so WM_QUIT would come back like any other message.
  // Nothing is dispatched either: handling the message is up to the caller.
  MSG msg;
  GetMessage(&msg, NULL_HANDLE, 0, 0);
  return msg;
}

// A plain callback cannot capture locals, so the times are collected here; a test that reads them
// clears the list first.
std::vector<DWORD> timerTimes;

void CALLBACK CountingTimerProc(HWND, UINT msg, UINT, DWORD time) {
  if (msg == WM_TIMER) timerTimes.push_back(time);
}

}  // namespace

TEST_F(UserTest, OneMillisecondTimerTicksEvery55MsAndAPauseGivesOneMessage) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  // The window's id 0 is legal. The result is 1 only so that 0 can mean failure, while WM_TIMER
  // still carries 0.
  EXPECT_EQ(SetTimer(w, 0, 1, nullptr), 1u) << "success is never 0";
  for (DWORD expected : {55u, 110u, 165u}) {
    const MSG msg = Next();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 0u) << "the id the window asked for";
    EXPECT_EQ(msg.time, expected);
    EXPECT_EQ(GetTickCount(), expected);
  }
  // The clock goes from 165 to 365, past the due times 220, 275 and 330.
  win16::kernel::AdvanceVirtualClock(200);  // 365: three due times missed
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "missed periods give one";
  // The next due time is counted from the grid, not from when the late message was taken, which
  // would give 365 + 55 = 420.
  EXPECT_EQ(Next().time, 385u) << "the grid stays: 7 x 55";
}

TEST_F(UserTest, PeriodsRoundUpToTheResolution) {
  struct Case {
    uint32_t resolution;
    UINT elapse;
    DWORD first;
  };
  // An elapse of 0 still waits one full tick. 56 at resolution 55 needs two ticks, 110, and 25 at
  // resolution 10 needs three, 30.
  const Case cases[] = {{55, 0, 55}, {55, 55, 55}, {55, 56, 110}, {10, 1, 10}, {10, 25, 30}};
  for (const Case& c : cases) {
    // The resolution is fixed at boot, so each case restarts the platform, with the clock at 0
    // again.
    win16::Shutdown();
    win16::Boot({.timerResolutionMs = c.resolution});
    SetTimer(NULL_HANDLE, 0, c.elapse, CountingTimerProc);
    EXPECT_EQ(Next().time, c.first) << c.resolution << " " << c.elapse;
  }
}

TEST_F(UserTest, TimerMessagesComeOnlyWhenNothingElseWaits) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  SetTimer(w, 9, 55, nullptr);
  // The timer is due before the message is posted and still comes last.
  win16::kernel::AdvanceVirtualClock(55);
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(Next().message, WM_USER);
  EXPECT_EQ(Next().message, WM_PAINT);
  // Next does not dispatch, so the window is still invalid. Until this validates it, WM_PAINT
  // would keep coming ahead of the timer.
  DefWindowProc(w, WM_PAINT, 0, 0);
  EXPECT_EQ(Next().message, WM_TIMER);
}

TEST_F(UserTest, ASecondSetTimerReplacesTheFirstAndKillTimerStopsIt) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  EXPECT_EQ(SetTimer(w, 5, 55, nullptr), 5u);
  // Same window and id: the new period replaces the old one, so nothing arrives at 55.
  EXPECT_EQ(SetTimer(w, 5, 110, nullptr), 5u);
  EXPECT_EQ(Next().time, 110u);
  // Set at time 110 with a period of 20 x 55, it is first due at 110 + 1100 = 1210.
  SetTimer(w, 6, 1100, nullptr);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  const MSG msg = Next();
  EXPECT_EQ(msg.wParam, 6u);
  EXPECT_EQ(msg.time, 1210u);
}

TEST_F(UserTest, TimersWithoutAWindowGetNewIdsAndCallTheirProcedure) {
  timerTimes.clear();
  const UINT a = SetTimer(NULL_HANDLE, 0, 55, CountingTimerProc);
  const UINT b = SetTimer(NULL_HANDLE, 0, 110, CountingTimerProc);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  for (int i = 0; i < 3; ++i) {
    const MSG msg = Next();
    EXPECT_EQ(msg.hwnd, NULL_HANDLE);
    // The messages have no window; dispatching them calls the timer's own procedure.
    DispatchMessage(&msg);
  }
  // The first timer fires at 55 and 110, the second at 110, which makes the three messages taken.
  EXPECT_EQ(timerTimes, (std::vector<DWORD>{55, 110, 110}));
}

TEST_F(UserTest, ANestedLoopKeepsReceivingEveryWindowsTimers) {
  const HWND outer = Popup(RECT{0, 0, 100, 100});
  const HWND other = Popup(RECT{200, 0, 300, 100});
  Drain();
  int nestedTimers = 0;
  std::vector<HWND> seenInside;
  probe::answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Dispatching inside the loop below re-enters this handler. The count is raised before each
    // dispatch, so inner calls fall through and no second loop starts.
    if (m != WM_TIMER || h != outer || nestedTimers > 0) return std::nullopt;
    // A modal loop inside a handler, as a dialog's.
    MSG msg;
    // Four timer messages leave room for both windows to appear, as they share one period.
    while (nestedTimers < 4 && GetMessage(&msg, NULL_HANDLE, 0, 0)) {
      if (msg.message == WM_TIMER) {
        ++nestedTimers;
        seenInside.push_back(msg.hwnd);
      }
      DispatchMessage(&msg);
    }
    return 0;
  };
  SetTimer(outer, 1, 55, nullptr);
  SetTimer(other, 2, 55, nullptr);
  const MSG first = Next();
  ASSERT_EQ(first.hwnd, outer);
  DispatchMessage(&first);
  EXPECT_EQ(nestedTimers, 4);
  EXPECT_NE(std::find(seenInside.begin(), seenInside.end(), outer), seenInside.end());
  EXPECT_NE(std::find(seenInside.begin(), seenInside.end(), other), seenInside.end());
}

TEST_F(UserTest, TimerDueTimesSurviveTheTickWrap) {
  // The clock starts 16 ms before the 32-bit tick count wraps, so the due times are 39 and 94. A
  // plain less-than comparison would take them for long past.
  win16::kernel::UseVirtualClock(0xFFFFFFF0u);
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  SetTimer(w, 1, 55, nullptr);
  EXPECT_EQ(Next().time, 0xFFFFFFF0u + 55u);
  EXPECT_EQ(Next().time, 0xFFFFFFF0u + 110u);
}
