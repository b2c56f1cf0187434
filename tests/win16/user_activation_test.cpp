// Activation and focus: the order of their messages, a refused deactivation, where the
// activation goes when the active window goes.

#include "user_fixture.h"

using probe::Messages;

namespace {

// Membership alone matters here, so the order in this list has no bearing on the order the tests
// expect. What creating and showing a window also sends is filtered out by it.
const std::vector<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS,
                                       WM_KILLFOCUS};

// Keeps the window beside each message, in arrival order, so that one list shows how the messages
// of two windows interleave; Messages() follows a single window and cannot show that.
std::vector<std::pair<HWND, UINT>> ActivationCalls() {
  std::vector<std::pair<HWND, UINT>> out;
  for (const probe::Call& c : probe::calls) {
    if (std::find(kActivation.begin(), kActivation.end(), c.msg) != kActivation.end()) {
      out.emplace_back(c.hwnd, c.msg);
    }
  }
  return out;
}

}  // namespace

TEST_F(UserTest, TheFirstActivationTellsTheProgram) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  // SetUp leaves the record empty, so creating the visible popup accounts for this whole list.
  // Coming in, the program hears of it before the window does; going out, below, WM_ACTIVATEAPP
  // follows the window's own two messages and the focus goes last.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {a, WM_ACTIVATEAPP}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {a, WM_SETFOCUS}};
  EXPECT_EQ(ActivationCalls(), expected);
  EXPECT_EQ(probe::CallsOf(WM_ACTIVATEAPP)[0].wParam, TRUE);
  EXPECT_EQ(probe::CallsOf(WM_ACTIVATE)[0].wParam, WA_ACTIVE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);

  probe::calls.clear();
  ShowWindow(a, SW_HIDE);  // no window left to take the activation
  const std::vector<std::pair<HWND, UINT>> leaving = {
      {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {a, WM_ACTIVATEAPP}, {a, WM_KILLFOCUS}};
  EXPECT_EQ(ActivationCalls(), leaving);
  EXPECT_EQ(probe::CallsOf(WM_ACTIVATEAPP)[0].wParam, FALSE);
  EXPECT_EQ(GetActiveWindow(), NULL_HANDLE);
  EXPECT_EQ(GetFocus(), NULL_HANDLE);
}

TEST_F(UserTest, ChangingTheActiveWindowDeactivatesTheOldOneFirst) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  // Created without WS_VISIBLE, so that a is still active when SetActiveWindow runs and returns
  // it.
  const HWND b = Popup(RECT{200, 0, 300, 100}, 0, NULL_HANDLE, "Probe", WS_POPUP);
  probe::calls.clear();
  EXPECT_EQ(SetActiveWindow(b), a);
  // The focus moves after both windows have changed their activation, not between the two.
  const std::vector<std::pair<HWND, UINT>> expected = {{a, WM_NCACTIVATE}, {a, WM_ACTIVATE},
                                                       {b, WM_NCACTIVATE}, {b, WM_ACTIVATE},
                                                       {a, WM_KILLFOCUS},  {b, WM_SETFOCUS}};
  EXPECT_EQ(ActivationCalls(), expected) << "the program stays active: no WM_ACTIVATEAPP";
  // Index 0 is a losing the activation and index 1 is b gaining it; the low word of lParam names
  // the opposite window in both.
  const auto activates = probe::CallsOf(WM_ACTIVATE);
  EXPECT_EQ(activates[0].wParam, WA_INACTIVE);
  EXPECT_EQ(LOWORD(activates[0].lParam), b);
  EXPECT_EQ(activates[1].wParam, WA_ACTIVE);
  EXPECT_EQ(LOWORD(activates[1].lParam), a);
  EXPECT_EQ(probe::CallsOf(WM_KILLFOCUS)[0].wParam, b);
  EXPECT_EQ(probe::CallsOf(WM_SETFOCUS)[0].wParam, a);
  EXPECT_EQ(probe::CallsOf(WM_NCACTIVATE)[0].wParam, FALSE);
  EXPECT_EQ(probe::CallsOf(WM_NCACTIVATE)[1].wParam, TRUE);
}

TEST_F(UserTest, RefusingWmNcActivateKeepsTheWindowActive) {
  const HWND keeper = Popup(RECT{0, 0, 640, 480}, WS_EX_TOPMOST);
  bool refuse = true;
  // Returning 0 keeps the message from DefWindowProc and is the refusal itself. The lambda holds
  // keeper and refuse by reference, so TearDown clears the handler before it shuts the platform
  // down.
  probe::answer = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (h == keeper && m == WM_NCACTIVATE && wp == FALSE && refuse) return 0;
    return std::nullopt;
  };
  const HWND other = Popup(RECT{100, 100, 200, 200}, WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(other));
  EXPECT_EQ(GetActiveWindow(), keeper) << "the new window was shown but not activated";
  SetActiveWindow(other);
  EXPECT_EQ(GetActiveWindow(), keeper);
  EXPECT_EQ(SetFocus(other), NULL_HANDLE) << "the focus cannot move without the activation";
  EXPECT_EQ(GetFocus(), keeper);
  // The point (150, 150) lies in both windows, with the newer one on top, so the click is aimed at
  // other.
  win16::user::MouseMoved(150, 150);
  win16::user::MouseButton(VK_LBUTTON, true);
  Drain();
  EXPECT_EQ(GetActiveWindow(), keeper) << "nor by a click";
  // The record has not been cleared since the start, so this one WM_ACTIVATE is from keeper's
  // creation.
  EXPECT_TRUE(Messages(keeper, {WM_ACTIVATE}).size() == 1) << "only its own activation";

  refuse = false;
  // The button is still down from the refused click and has to come up before a second press.
  win16::user::MouseButton(VK_LBUTTON, false);
  win16::user::MouseButton(VK_LBUTTON, true);
  Drain();
  EXPECT_EQ(GetActiveWindow(), other);
  const auto activates = probe::CallsOf(WM_ACTIVATE);
  EXPECT_EQ(activates.back().hwnd, other);
  EXPECT_EQ(activates.back().wParam, WA_CLICKACTIVE);
  EXPECT_FALSE(probe::CallsOf(WM_MOUSEACTIVATE).empty());
}

TEST_F(UserTest, DestroyingAnOwnedWindowGivesTheActivationBackToItsOwner) {
  const HWND owner = Popup(RECT{0, 0, 300, 300});
  // Created after owner and so above it: if the activation simply went to the next window down, it
  // would land here.
  const HWND unrelated = Popup(RECT{400, 0, 500, 100});
  const HWND owned = Popup(RECT{50, 50, 150, 150}, 0, owner);
  ASSERT_EQ(GetActiveWindow(), owned);
  probe::calls.clear();
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  EXPECT_EQ(Messages(owner, {WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_TRUE(Messages(unrelated, {WM_ACTIVATE}).empty());
  EXPECT_TRUE(probe::CallsOf(WM_ACTIVATEAPP).empty());

  DestroyWindow(owner);
  EXPECT_EQ(GetActiveWindow(), unrelated) << "no owner: the top-most window that can take it";
}

TEST_F(UserTest, FocusOnAChildOfAnInactiveWindowActivatesIt) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  const HWND child = Child(a, RECT{0, 0, 10, 10});
  const HWND b = Popup(RECT{200, 0, 300, 100});
  ASSERT_EQ(GetActiveWindow(), b);
  // SetFocus returns the previous holder, b, although a held the focus briefly on the way to the
  // child.
  EXPECT_EQ(SetFocus(child), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), child);
  const auto sets = probe::CallsOf(WM_SETFOCUS);
  EXPECT_EQ(sets.back().hwnd, child);
  EXPECT_EQ(sets.back().wParam, a) << "a took the focus on its activation first";
  DestroyWindow(child);
  EXPECT_EQ(GetFocus(), a) << "a destroyed child gives the focus to its parent";
}
