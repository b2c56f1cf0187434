// The message-filter hook that turns F1 in a dialog box into HelpMessage.
#include "saver_fixture.h"

namespace gyrell::test {
namespace {

int standInCalls;
// Answers 5, a value the tests expect from nowhere else: the hook under test gives 1 for a key it
// takes and 0 for one it lets through, so a 5 shows that the call was passed on.
LRESULT CALLBACK StandInHook(INT, WPARAM, LPMSG) {
  standInCalls++;
  return 5;
}

class HelpHookTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    WNDCLASS plain{};
    plain.lpfnWndProc = DefWindowProc;
    plain.hInstance = instance;
    plain.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&plain));
    // Three levels, dialog over group over control, so a key from the control has to climb two
    // parents to reach the window without one.
    dialog = CreateWindow("Plain", "Dialog", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, NULL_HANDLE,
                          NULL_HANDLE, instance, nullptr);
    group = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 5, 5, 150, 80, dialog, NULL_HANDLE,
                         instance, nullptr);
    control = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, group, NULL_HANDLE,
                           instance, nullptr);
    ASSERT_NE(control, NULL_HANDLE);
    HelpMessage = RegisterWindowMessage("Screen Saver.Gyrell");
    SetWindowsHook(WH_MSGFILTER, StandInHook);
    nextHook = SetWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTERHOOKFUNCTION);
    standInCalls = 0;
  }

  LRESULT Filter(INT code, HWND window, UINT message, WPARAM key) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = key;
    return HELPMESSAGEFILTERHOOKFUNCTION(code, 0, &msg);
  }

  // The help requests posted since the last call, by receiving window.
  std::vector<HWND> HelpRequests() {
    std::vector<HWND> windows;
    MSG msg;
    // The null window matches messages for every window of the program, so a post to the wrong one
    // is seen too; removing them leaves the queue empty for the next check.
    while (PeekMessage(&msg, NULL_HANDLE, HelpMessage, HelpMessage, PM_REMOVE)) {
      EXPECT_EQ(msg.wParam, 0);
      EXPECT_EQ(msg.lParam, 0);
      windows.push_back(msg.hwnd);
    }
    return windows;
  }

  HWND dialog = NULL_HANDLE, group = NULL_HANDLE, control = NULL_HANDLE;
};

TEST_F(HelpHookTest, F1InADialogBoxIsPostedToTheDialog) {
  for (HWND from : {control, group, dialog}) {
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, from, WM_KEYDOWN, VK_F1), 1);
    EXPECT_EQ(HelpRequests(), std::vector<HWND>{dialog});
  }
  EXPECT_EQ(standInCalls, 0);
}

TEST_F(HelpHookTest, F1NamingNoWindowIsDroppedWithoutAPost) {
  EXPECT_EQ(Filter(MSGF_DIALOGBOX, NULL_HANDLE, WM_KEYDOWN, VK_F1), 1);
  EXPECT_TRUE(HelpRequests().empty());
}

TEST_F(HelpHookTest, EverythingElseIsPassedOnOrLetThrough) {
  // A negative code is passed on even for an F1 press, while menu, scroll bar and message box
  // codes get 0 without reaching the next hook.
  const struct {
    INT code;
    UINT message;
    WPARAM key;
    LRESULT answer;
    int passedOn;
  } cases[] = {
      {MSGF_DIALOGBOX, WM_KEYUP, VK_F1, 5, 1},
      {MSGF_DIALOGBOX, WM_SYSKEYDOWN, VK_F1, 5, 1},  // Alt+F1
      {MSGF_DIALOGBOX, WM_KEYDOWN, VK_F2, 5, 1},
      {MSGF_DIALOGBOX, WM_CHAR, VK_F1, 5, 1},
      {-1, WM_KEYDOWN, VK_F1, 5, 1},
      {MSGF_MENU, WM_KEYDOWN, VK_F1, 0, 0},
      {MSGF_SCROLLBAR, WM_KEYDOWN, VK_F1, 0, 0},
      {MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.message << " " << c.key);
    // The fixture is set up once for the whole table, so each row starts its own count.
    standInCalls = 0;
    EXPECT_EQ(Filter(c.code, control, c.message, c.key), c.answer);
    EXPECT_EQ(standInCalls, c.passedOn);
    EXPECT_TRUE(HelpRequests().empty());
  }
}

}  // namespace
}  // namespace gyrell::test
