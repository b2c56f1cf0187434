// The message queue: order, filters, mouse-move coalescing, WM_QUIT, registered messages.

#include "user_fixture.h"

namespace {

// Reduces messages to their numbers, keeping the order, so a whole drained queue compares in one
// line.
std::vector<UINT> Numbers(const std::vector<MSG>& msgs) {
  std::vector<UINT> out;
  for (const MSG& m : msgs) out.push_back(m.message);
  return out;
}

}  // namespace

TEST_F(UserTest, PostedComeBeforeInputBeforePaintBeforeTimers) {
  const HWND w = Popup(RECT{0, 0, 100, 100});  // shown: it has something to paint
  SetTimer(w, 1, 10, nullptr);
  // The 10 ms timer rounds up to 55 ms, so at 60 it is already due before the move and the post
  // are made.
  win16::kernel::AdvanceVirtualClock(60);
  win16::user::MouseMoved(5, 5);
  // Posted last yet expected first: the kind of message decides the order, not its arrival.
  PostMessage(w, WM_USER, 1, 2);
  EXPECT_EQ(Numbers(Drain()), (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(UserTest, PostedMessagesKeepTheirOrderAndFiltersPickAmongThem) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  const HWND b = Popup(RECT{200, 0, 300, 100});
  const HWND child = Child(a, RECT{0, 0, 10, 10});
  Drain();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(child, WM_USER + 3, 0, 0);
  PostMessage(NULL_HANDLE, WM_USER + 4, 0, 0);
  EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0)) << "no such window";

  MSG msg;
  // PM_NOREMOVE leaves this message queued, which is why the final Drain still returns it.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // Both ends of the number range are included. The child's message and the windowless one match,
  // and the child's was posted first.
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, WM_USER + 3, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_REMOVE)) << "a window filter takes its children too";
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // With the child's message gone and its own just taken, nothing for a is left; neither b's
  // message nor the windowless one passes its filter.
  EXPECT_FALSE(PeekMessage(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(Numbers(Drain()), (std::vector<UINT>{WM_USER + 2, WM_USER + 4}));
}

TEST_F(UserTest, MouseMovesCoalesceOnlyWithAMoveAtTheEndOfTheQueue) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  // The moves to (1,1) and (2,2) are overwritten in place, leaving one move at (3,3).
  for (INT i = 1; i <= 3; ++i) win16::user::MouseMoved(i, i);
  // The press carries the last cursor position, (3,3). It also ends the run of moves: (20,30) has
  // to start a new entry, which (21,31) then replaces.
  win16::user::MouseButton(VK_LBUTTON, true);
  win16::user::MouseMoved(20, 30);
  win16::user::MouseMoved(21, 31);
  const std::vector<MSG> got = Drain();
  ASSERT_EQ(Numbers(got), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
  EXPECT_EQ(got[0].lParam, MAKELONG(3, 3));
  EXPECT_EQ(got[1].lParam, MAKELONG(3, 3));
  EXPECT_EQ(got[1].wParam, MK_LBUTTON);
  EXPECT_EQ(got[2].lParam, MAKELONG(21, 31));
  EXPECT_EQ(got[2].hwnd, w);
}

TEST_F(UserTest, QuitEndsGetMessageAfterWhatWasPosted) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  PostMessage(w, WM_USER, 0, 0);
  // The quit waits behind the message already posted, and its argument 3 comes back as wParam.
  PostQuitMessage(3);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, NULL_HANDLE, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  // Peeking without removal shows WM_QUIT but does not use it up, so GetMessage below still finds
  // it.
  EXPECT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // FALSE is what ends a message loop, yet msg is filled in all the same, so the exit code can be
  // read from it.
  EXPECT_FALSE(GetMessage(&msg, NULL_HANDLE, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3);
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "taken once";
}

TEST_F(UserTest, SendMessageCallsTheProcedureAtOnce) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  probe::answer = [](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_USER) return LRESULT(wp) + lp;
    return std::nullopt;
  };
  EXPECT_EQ(SendMessage(w, WM_USER, 40, 2), 42);
  // With no window to call, the answer is 0.
  EXPECT_EQ(SendMessage(0x7777, WM_USER, 40, 2), 0);
  MSG msg;
  // A sent message bypasses the queue, so the filter finds nothing.
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, WM_USER, WM_USER, PM_NOREMOVE));
}

TEST_F(UserTest, MessagesCarryTheirTimeAndCursor) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  win16::kernel::AdvanceVirtualClock(1234);
  win16::user::MouseMoved(7, 9);
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  // The posted WM_USER comes out ahead of the mouse move, but it already carries the cursor
  // position (7,9) and the clock's 1234.
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.time, 1234u);
  EXPECT_EQ(GetMessageTime(), 1234);
  EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(7, 9)));
}

TEST_F(UserTest, RegisteredMessages) {
  const UINT help = RegisterWindowMessage("Screen Saver.Gyrell");
  // Registered message numbers start at 0xC000, above the WM_USER range. The same name in any case
  // gives the same number, and 0 means failure.
  EXPECT_GE(help, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("SCREEN SAVER.GYRELL"), help);
  EXPECT_NE(RegisterWindowMessage("Another"), help);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(UserTest, PointerTokensRoundTrip) {
  char text[] = "x";
  EXPECT_EQ(PtrToLParam(nullptr), 0);
  const LPARAM token = PtrToLParam(text);
  // A pointer keeps one token however often it is converted.
  EXPECT_EQ(PtrToLParam(text), token);
  EXPECT_EQ(LParamToPtr(token), text);
  EXPECT_EQ(LParamToPtr(0), nullptr);
  // A number that was never handed out as a token gives null, not a wild pointer.
  EXPECT_EQ(LParamToPtr(123456), nullptr);
}
