// Fixtures of the password dialog tests: the program's strings loaded, typing through the
// platform's keyboard, the scramble of a plain text, and the change-password dialog run as the
// setup dialog runs it.
#pragma once

#include "saver_fixture.h"

#include "common/us_keyboard.h"
#include "input/help_hook.h"
#include "password/change_password.h"
#include "password/prompt.h"
#include "password/scramble.h"
#include "resources/resource_ids.h"
#include "win16/user/dialogs/winhelp.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace gyrell::test {

class PasswordDialogTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    LoadSaverStrings(instance);
  }

  static std::string Scrambled(const std::string& plain) {
    char buffer[PasswordRoom] = {};
    std::strncpy(buffer, plain.c_str(), PasswordRoom - 1);
    ScramblePassword(buffer);
    return buffer;
  }

  static void StorePassword(const std::string& plain) {
    WriteProfile("ScreenSaver", "Password", Scrambled(plain).c_str());
  }

  static std::string StoredValue() {
    char value[64];
    GetPrivateProfileString("ScreenSaver", "Password", "<missing>", value, sizeof value,
                            "control.ini");
    return value;
  }

  // Keys as a US layout types them.
  static void Press(UINT vk, UINT held = 0) {
    UsKey(vk, true, held);
    UsKey(vk, false, held);
  }

  // A key pressed while another is held (Shift, Ctrl, Alt).
  static void Chord(UINT held, UINT vk) {
    win16::user::Key(held, true);
    Press(vk, held);
    win16::user::Key(held, false);
  }

  // Types letters and digits as a US keyboard makes them.
  static void Type(const std::string& text) {
    for (char ch : text) {
      if (ch >= 'a' && ch <= 'z')
        Press((UINT)(ch - 'a' + 'A'));
      else if (ch >= 'A' && ch <= 'Z')
        Chord(VK_SHIFT, (UINT)ch);
      else if (ch >= '0' && ch <= '9')
        Press((UINT)ch);
      else
        ADD_FAILURE() << "cannot type " << ch;
    }
  }

  static std::string ItemText(HWND dialog, INT id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }

  static std::string Title(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }

  // Clicks a control at its centre with the left button.
  static void Click(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    win16::user::MouseMoved((INT)((r.left + r.right) / 2), (INT)((r.top + r.bottom) / 2));
    win16::user::MouseButton(VK_LBUTTON, true);
    win16::user::MouseButton(VK_LBUTTON, false);
  }
};

// The change-password dialog as the setup dialog runs it: with the program's help hook.
class ChangePasswordDialogTest : public PasswordDialogTest {
 protected:
  void SetUp() override {
    PasswordDialogTest::SetUp();
    appInstance = instance;
    HelpMessage = RegisterWindowMessage("Screen Saver.Gyrell");
    hook = HELPMESSAGEFILTERHOOKFUNCTION;
    nextHook = SetWindowsHook(WH_MSGFILTER, hook);
  }

  void TearDown() override {
    UnhookWindowsHook(WH_MSGFILTER, hook);
    win16::user::SetHelpDirectory("");
    PasswordDialogTest::TearDown();
  }

  // Runs the dialog as the setup dialog does and returns its end value; `during` runs once the
  // dialog is up, with its handle.
  INT Run(const std::function<void(HWND)>& during) {
    bool ran = false;
    host.At(Tick() + 100, [&] {
      ran = true;
      HWND dialog = GetActiveWindow();
      EXPECT_EQ(Title(dialog), "Change Password");
      during(dialog);
    });
    INT result =
        DialogBox(instance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), NULL_HANDLE, DLGCHANGEPASSWORD);
    EXPECT_TRUE(ran) << "the dialog never waited for input";
    return result;
  }

  // Runs `then` a little later, once what was typed has been handled.
  void Later(std::function<void()> then) { host.At(Tick() + 50, std::move(then)); }

  HOOKPROC hook = nullptr;
};

}  // namespace gyrell::test
