// The password prompt and the wrong-password box that guard the end of the saver.
#include "saver_password_dialog_fixture.h"

#include "win16/gdi/screen.h"

#include <vector>

namespace gyrell::test {
namespace {

class PromptTest : public PasswordDialogTest {
 protected:
  void SetUp() override {
    PasswordDialogTest::SetUp();
    ProtectWithPassword();
  }

  // The program as freshly started again on a screen of that size, protection on.
  void FreshStart(INT width = 640) {
    ResetPlatform(width, 480, StartTick);
    LoadSaverStrings(instance);
    ProtectWithPassword();
  }

  // Shows the prompt over an open saver window and returns its end value; `during` runs once the
  // prompt is up, with the prompt's handle.
  BOOL Prompt(const std::function<void(HWND)>& during) {
    OpenSaver();
    bool ran = false;
    host.At(Tick() + 100, [&] {
      ran = true;
      HWND prompt = GetActiveWindow();
      EXPECT_EQ(Title(prompt), saverTitle);
      during(prompt);
    });
    // The saver's animation never lets the program wait idle: end a prompt left open.
    host.Deadline(Tick() + 20000, [] {
      ADD_FAILURE() << "the prompt is still open";
      win16::user::CloseProgramWindows();
    });
    promptActive = 1;  // as the saver window's end request sets it
    BOOL result = PromptForPassword(mainWindow);
    host.Finish();
    EXPECT_TRUE(ran) << "the prompt never waited for input";
    return result;
  }
};

TEST_F(PromptTest, StartsCentredWithTheFocusInTheLimitedPasswordBox) {
  for (INT width : {640, 801}) {
    SCOPED_TRACE(width);
    FreshStart(width);
    HWND seen = NULL_HANDLE;
    EXPECT_FALSE(Prompt([&](HWND prompt) {
      seen = prompt;
      EXPECT_EQ(SendDlgItemMessage(prompt, IDC_ICON, STM_GETICON, 0, 0),
                (LRESULT)LoadIcon(NULL_HANDLE, IDI_EXCLAMATION));
      RECT r;
      GetWindowRect(prompt, &r);
      EXPECT_EQ(r.left, width / 2 + (INT)(r.left - r.right) / 2);
      EXPECT_EQ(r.top, 480 / 2 + (INT)(r.top - r.bottom) / 2);
      EXPECT_TRUE(IsWindowVisible(prompt));
      UINT close = GetMenuState(GetSystemMenu(prompt, FALSE), SC_CLOSE, MF_BYCOMMAND);
      EXPECT_EQ(close & (MF_GRAYED | MF_DISABLED), (UINT)(MF_GRAYED | MF_DISABLED));
      EXPECT_EQ(GetFocus(), GetDlgItem(prompt, IDC_PASSWORD));
      Type("abcdefghij0123456789x");  // the 21st character is refused
      host.At(Tick() + 50, [prompt] {
        EXPECT_EQ(ItemText(prompt, IDC_PASSWORD), "abcdefghij0123456789");
        Press(VK_ESCAPE);
      });
    }));
    EXPECT_FALSE(IsWindow(seen));
  }
}

TEST_F(PromptTest, TheRightPasswordInAnyCaseEndsItWithTrue) {
  const struct {
    const char* stored;  // nullptr: no password stored
    const char* typed;
  } cases[] = {
      {"secret", "secret"},
      {"secret", "SeCrEt"},
      {"Secret", "SECRET"},
      {"abcdefghij0123456789", "ABCDEFGHIJ0123456789"},
      {nullptr, ""},  // no password: only the empty text is right
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FreshStart();
    if (c.stored)
      StorePassword(c.stored);
    else
      WritePrivateProfileString("ScreenSaver", "Password", nullptr, "control.ini");
    EXPECT_TRUE(Prompt([&c](HWND) {
      Type(c.typed);
      Press(VK_RETURN);
    }));
    EXPECT_EQ(wrongBoxShown, 0);
  }
}

TEST_F(PromptTest, CancelAndEscapeEndItWithFalse) {
  for (bool button : {true, false}) {
    SCOPED_TRACE(button ? "Cancel" : "Escape");
    FreshStart();
    StorePassword("secret");
    EXPECT_FALSE(Prompt([button](HWND prompt) {
      Type("secret");  // even with the right password typed
      if (button)
        Click(GetDlgItem(prompt, IDCANCEL));
      else
        Press(VK_ESCAPE);
    }));
    EXPECT_EQ(wrongBoxShown, 0);
  }
}

TEST_F(PromptTest, WindowSwitchingAndClosingAreIgnored) {
  StorePassword("secret");
  // Each key combination is followed by a look at the prompt; a look that never happens means
  // the key ended the prompt.
  bool afterAltF4 = false, afterCtrlEsc = false;
  EXPECT_TRUE(Prompt([&](HWND prompt) {
    for (UINT command : {SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST, SC_HOTKEY, SC_CLOSE}) {
      SendMessage(prompt, WM_SYSCOMMAND, command, 0);
      EXPECT_TRUE(IsWindow(prompt)) << std::hex << command;
    }
    Chord(VK_MENU, VK_F4);
    host.At(Tick() + 50, [&, prompt] {
      afterAltF4 = IsWindow(prompt);
      Chord(VK_CONTROL, VK_ESCAPE);  // the task list key
      host.At(Tick() + 50, [&, prompt] {
        afterCtrlEsc = IsWindow(prompt);
        EXPECT_EQ(GetActiveWindow(), prompt);
        Type("secret");
        Press(VK_RETURN);
      });
    });
  }));
  EXPECT_TRUE(afterAltF4) << "Alt+F4 ended the prompt";
  EXPECT_TRUE(afterCtrlEsc) << "Ctrl+Esc ended the prompt";
}

TEST_F(PromptTest, AWrongPasswordShowsTheBoxOnceThenEndsWithFalse) {
  StorePassword("secret");
  int boxes = 0;
  HWND box = NULL_HANDLE;
  // A window that comes up as the active one while the prompt waits is the box.
  EXPECT_FALSE(Prompt([&](HWND prompt) {
    Type("secrets");
    Press(VK_RETURN);
    host.At(Tick() + 50, [&, prompt] {
      box = GetActiveWindow();
      ASSERT_NE(box, prompt);
      boxes++;
      EXPECT_EQ(Title(box), saverTitle);
      EXPECT_EQ(wrongBoxShown, 1);
      EXPECT_EQ(GetWindowWord(box, GWW_HWNDPARENT), prompt);  // owned by the prompt
      EXPECT_EQ(SendDlgItemMessage(box, IDC_ICON, STM_GETICON, 0, 0),
                (LRESULT)LoadIcon(NULL_HANDLE, IDI_HAND));
      for (UINT command : {SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST, SC_HOTKEY}) {
        SendMessage(box, WM_SYSCOMMAND, command, 0);
        EXPECT_TRUE(IsWindow(box)) << std::hex << command;
      }
      Press(VK_RETURN);
    });
  }));
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(wrongBoxShown, 0);
  EXPECT_EQ(wrongBoxClosing, 1);
}

TEST_F(PromptTest, TheStoredPasswordIsReadAtEveryPrompt) {
  StorePassword("first");
  EXPECT_TRUE(Prompt([this](HWND) {
    StorePassword("second");  // as the setup dialog would, while the prompt is up
    Type("second");
    Press(VK_RETURN);
  }));
}

// The whole saver: a key brings up the prompt, a wrong password keeps it running with the focus
// back on its window and a fresh prompt at the next key, the right one ends it with exit code 0.
class ProtectedSaverTest : public PasswordDialogTest {};

TEST_F(ProtectedSaverTest, RunsOnAfterAWrongPasswordAndEndsOnTheRightOne) {
  ProtectWithPassword();
  StorePassword("secret");
  win16::user::MouseMoved(100, 100);
  int prompts = 0, boxes = 0;
  host.At(StartTick + 100, [] { Press(VK_SPACE); });
  host.At(StartTick + 200, [&] {
    prompts++;
    Type("wrong");
    Press(VK_RETURN);
  });
  host.At(StartTick + 300, [&] {
    EXPECT_EQ(Title(GetActiveWindow()), saverTitle);
    boxes++;
    Press(VK_RETURN);
  });
  host.At(StartTick + 400, [&] {
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    EXPECT_EQ(GetFocus(), mainWindow);
    EXPECT_EQ(promptActive, 0);
    Press('A');
  });
  host.At(StartTick + 500, [&] {
    HWND prompt = GetActiveWindow();
    ASSERT_NE(prompt, mainWindow);
    prompts++;
    EXPECT_EQ(ItemText(prompt, IDC_PASSWORD), "");  // a new, empty prompt
    Type("SECRET");
    Press(VK_RETURN);
  });
  bool ended = false;
  EXPECT_EQ(RunSaver(StartTick + 5000, &ended), 0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(boxes, 1);
}

// The program's module with the prompt's template changed: taken out, or with its password box
// of a class that does not exist, so that the dialog cannot be made.
struct ModuleWithoutPrompt {
  explicit ModuleWithoutPrompt(bool templateMissing) : module(ModuleDefinition) {
    for (UINT i = 0; i < module.dialogCount; i++) {
      DIALOGRESOURCE dialog = module.dialogs[i];
      if (dialog.id == DLG_GETPASSWORD) {
        if (templateMissing) continue;
        items.assign(dialog.items, dialog.items + dialog.itemCount);
        for (DLGITEMRESOURCE& item : items)
          if (item.id == IDC_PASSWORD) item.className = "NOSUCHCLASS";
        dialog.items = items.data();
      }
      dialogs.push_back(dialog);
    }
    module.dialogs = dialogs.data();
    module.dialogCount = (UINT)dialogs.size();
  }
  MODULEDEFINITION module;
  std::vector<DIALOGRESOURCE> dialogs;
  std::vector<DLGITEMRESOURCE> items;
};

TEST_F(ProtectedSaverTest, RunsOnWhenThePromptCannotBeMade) {
  // Both outlive the runs: the platform reads the module it was given while the saver runs.
  const ModuleWithoutPrompt noTemplate(true), noControl(false);
  for (const ModuleWithoutPrompt* broken : {&noTemplate, &noControl}) {
    SCOPED_TRACE(broken == &noTemplate ? "no template" : "a control that cannot be made");
    ResetPlatform(640, 480, StartTick);
    instance = win16::kernel::LoadModule(broken->module);
    ProtectWithPassword();
    StorePassword("secret");
    win16::user::MouseMoved(300, 200);  // where the pointer is when the saver starts
    int checks = 0;
    auto afterFailedCheck = [&] {
      checks++;
      EXPECT_EQ(GetActiveWindow(), mainWindow);
      EXPECT_EQ(GetFocus(), mainWindow);
      EXPECT_EQ(promptActive, 0);
    };
    // Each end request asks again: a key, a button, a move.
    host.At(StartTick + 100, [] { Press(VK_SPACE); });
    host.At(StartTick + 200, afterFailedCheck);
    host.At(StartTick + 300, [] { win16::user::MouseButton(VK_LBUTTON, true); });
    host.At(StartTick + 400, afterFailedCheck);
    host.At(StartTick + 500, [] { win16::user::MouseMoved(340, 200); });
    host.At(StartTick + 600, afterFailedCheck);
    bool ended = true;
    EXPECT_EQ(RunSaver(StartTick + 2000, &ended), 0);
    EXPECT_FALSE(ended);
    EXPECT_EQ(checks, 3);
  }
}

TEST_F(ProtectedSaverTest, KeepsAnimatingBehindThePrompt) {
  ProtectWithPassword();
  StorePassword("secret");
  int16_t framesAtPrompt = 0;
  host.At(StartTick + 100, [] { Press(VK_SPACE); });
  host.At(StartTick + 150, [&] { framesAtPrompt = saverState.figure.frameCounter; });
  host.At(StartTick + 450, [&] {
    EXPECT_GT(saverState.figure.frameCounter, framesAtPrompt);
    Press(VK_ESCAPE);
  });
  bool ended = true;
  EXPECT_EQ(RunSaver(StartTick + 2000, &ended), 0);
  EXPECT_FALSE(ended);
}

// The rings pass under the prompt while it is up; once it has gone (cancelled, or after a wrong
// password and its box), the picture where it was is the one the saver drew, the same as a run
// without the prompt shows at that time.
TEST_F(ProtectedSaverTest, ThePictureUnderAPromptThatWentIsTheOneDrawnBehindIt) {
  const uint32_t gone = StartTick + 2500, seen = gone + 200;  // the figure is complete by then
  auto screenAt = [&](uint32_t tick, std::vector<uint8_t>& shot) {
    host.At(tick, [&shot] { shot = win16::gdi::TheScreen().pixels; });
  };
  std::vector<uint8_t> expected;
  screenAt(seen, expected);
  RunSaver(seen + 100);

  HWND promptWindow = NULL_HANDLE;
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"cancelled", [] { Press(VK_ESCAPE); }},
      {"wrong password",
       [&] {
         Type("wrong");
         Press(VK_RETURN);
         host.At(Tick() + 50, [&promptWindow] {
           EXPECT_NE(GetActiveWindow(), promptWindow) << "the box is up, over the prompt";
           Press(VK_RETURN);
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlatform(640, 480, StartTick);
    LoadSaverStrings(instance);
    ProtectWithPassword();
    StorePassword("secret");
    RECT prompt{};
    host.At(StartTick + 100, [] { Press(VK_SPACE); });
    host.At(StartTick + 200, [&] {
      promptWindow = GetActiveWindow();
      GetWindowRect(promptWindow, &prompt);
    });
    host.At(gone, c.end);
    std::vector<uint8_t> shot;
    screenAt(seen, shot);
    bool ended = true;
    RunSaver(seen + 100, &ended);
    EXPECT_FALSE(ended);

    ASSERT_GT(prompt.right - prompt.left, 0);
    ASSERT_EQ(shot.size(), expected.size());
    int drawn = 0, differ = 0;
    for (INT y = prompt.top; y < prompt.bottom; y++) {
      for (INT x = prompt.left; x < prompt.right; x++) {
        const size_t i = (size_t)y * 640 + (size_t)x;
        drawn += expected[i] != 0;
        differ += shot[i] != expected[i];
      }
    }
    EXPECT_GT(drawn, 0) << "the rings pass where the prompt is";
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(shot == expected) << "and elsewhere";
  }
}

}  // namespace
}  // namespace gyrell::test
