// A fresh platform with a test module of dialog templates, a host whose Idle runs the next
// scripted step (so a test drives a modal loop from inside), and a dialog procedure that
// records what it gets.
#pragma once

#include "user_fixture.h"

#include "common/us_keyboard.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"

#include <deque>
#include <functional>
#include <string>

namespace dlgtest {

// Dialog 100: a label and an edit box, a group of three automatic radio buttons, a check box
// and three push buttons, OK the default.
inline constexpr DLGITEMRESOURCE kItems[] = {
    {"&Name:", 10, "STATIC", SS_LEFT | WS_GROUP | WS_VISIBLE, 6, 8, 30, 10},
    {"", 11, "EDIT", WS_BORDER | WS_TABSTOP | WS_VISIBLE, 40, 6, 80, 12},
    {"&Red", 20, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 6, 24, 50, 12},
    {"&Green", 21, "BUTTON", BS_AUTORADIOBUTTON | WS_VISIBLE, 6, 36, 50, 12},
    {"&Blue", 22, "BUTTON", BS_AUTORADIOBUTTON | WS_VISIBLE, 6, 48, 50, 12},
    {"&Check", 30, "BUTTON", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 70, 24, 50, 12},
    {"OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 130, 6, 40, 14},
    {"Cancel", IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 130, 24, 40, 14},
    {"&Apply", 40, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 130, 42, 40, 14},
};
inline constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
inline constexpr DIALOGRESOURCE kDialogs[] = {
    {100, kDialogStyle, 10, 10, 180, 64, "Test Dialog", 8, "MS Sans Serif", kItems, 9},
};
// A control of a class that does not exist: the dialog cannot be made.
inline constexpr DLGITEMRESOURCE kBrokenItem[] = {{"", 5, "NOSUCHCLASS", WS_VISIBLE, 0, 0, 10, 10}};
inline constexpr DIALOGRESOURCE kBroken[] = {
    {101, kDialogStyle, 10, 10, 100, 50, "Broken", 8, "MS Sans Serif", kBrokenItem, 1},
};
inline const MODULEDEFINITION kModule = {"DLGTEST", "dialog tests", nullptr, 0, nullptr,
                                         0,         kDialogs,       1};
inline const MODULEDEFINITION kBrokenModule = {"BROKEN", "broken", nullptr, 0,
                                               nullptr,  0,        kBroken, 1};

// The dialog procedure: every call is recorded; `onInit` runs at WM_INITDIALOG (its answer is
// the procedure's), `onMessage` may answer any message first.  Without them WM_INITDIALOG
// answers TRUE and OK and Cancel end the dialog with their id.
struct Call {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
inline std::vector<Call> calls;
inline std::function<BOOL(HWND, WPARAM)> onInit;
inline std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)> onMessage;

inline BOOL CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  calls.push_back(Call{hwnd, msg, wParam, lParam});
  if (onMessage) {
    if (auto a = onMessage(hwnd, msg, wParam, lParam)) return *a;
  }
  if (msg == WM_INITDIALOG) return onInit ? onInit(hwnd, wParam) : TRUE;
  if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(hwnd, INT(wParam));
    return TRUE;
  }
  return FALSE;
}

// The ids of the BN_CLICKED commands the dialog got.
inline std::vector<WPARAM> Commands() {
  std::vector<WPARAM> out;
  for (const Call& c : calls) {
    if (c.msg == WM_COMMAND && HIWORD(c.lParam) == BN_CLICKED) out.push_back(c.wParam);
  }
  return out;
}

// Runs the next step each time the loop would wait; with none left, time passes to the next
// timer, and with no timer the test has lost control: every window is destroyed so that the
// loops end.
class ScriptHost : public win16::PlatformHost {
 public:
  std::deque<std::function<void()>> steps;
  size_t taken = 0;  // steps run so far
  bool lost = false;

  void Idle(std::optional<uint32_t> until) override {
    if (!steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      taken++;
      step();
      return;
    }
    if (until) {
      const int32_t ahead = int32_t(*until - win16::kernel::Now());
      if (ahead > 0) win16::kernel::AdvanceVirtualClock(uint32_t(ahead));
      return;
    }
    lost = true;
    for (HWND h : {GetActiveWindow(), GetFocus()}) {
      if (h) DestroyWindow(h);
    }
    MSG msg;
    while (PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) {
    }
    PostQuitMessage(0);
  }
};

// Keys as a US layout types them.
inline void Press(UINT vk, UINT held = 0) {
  gyrell::test::UsKey(vk, true, held);
  gyrell::test::UsKey(vk, false, held);
}

inline void WithKey(UINT modifier, UINT vk) {
  win16::user::Key(modifier, true);
  Press(vk, modifier);
  win16::user::Key(modifier, false);
}

}  // namespace dlgtest

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    dlgtest::calls.clear();
    dlgtest::onInit = nullptr;
    dlgtest::onMessage = nullptr;
    module = win16::kernel::LoadModule(dlgtest::kModule);
    win16::SetHost(&host);
  }

  void TearDown() override {
    EXPECT_FALSE(host.lost) << "a modal loop waited with nothing scripted";
    EXPECT_TRUE(host.steps.empty()) << "step " << host.taken + 1 << " of the script never ran ("
                                    << host.steps.size() << " left)";
    win16::SetHost(nullptr);
    dlgtest::onInit = nullptr;
    dlgtest::onMessage = nullptr;
    UserTest::TearDown();
  }

  // Runs dialog 100 owned by `owner`, with these steps taken whenever the loop waits.
  INT Run(HWND owner, std::vector<std::function<void()>> steps) {
    for (auto& s : steps) host.steps.push_back(std::move(s));
    return DialogBox(module, MAKEINTRESOURCE(100), owner, dlgtest::Proc);
  }

  // The dialog that the procedure was called for.
  static HWND Dialog() {
    return dlgtest::calls.empty() ? NULL_HANDLE : dlgtest::calls.front().hwnd;
  }
  static HWND Item(INT id) { return GetDlgItem(Dialog(), id); }
  static bool LooksDefault(HWND button) {
    return (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  }

  HINSTANCE module = NULL_HANDLE;
  dlgtest::ScriptHost host;
};
