// Every dialog of the saver, and the platform's message boxes, as the screen shows them,
// compared with their reviewed pictures (see pictures.h).
#include "pictures.h"
#include "saver_password_dialog_fixture.h"
#include "saver_setup_fixture.h"

#include "win16/kernel/profile.h"
#include "win16/user/dialogs/winhelp.h"

namespace gyrell::test {
namespace {

class PicturesOfSetup : public SetupTest {};

// The setup dialog as it opens, and the stop box of a setting that cannot be stored.
TEST_F(PicturesOfSetup, TheDialogAndTheBoxOfAFailedStore) {
  Then([](HWND dialog) {
    ExpectPicture(dialog, "setup");
    win16::kernel::InterruptNextProfileWrite(0);
    Click(Item(dialog, IDOK));
  });
  Then([](HWND box) {
    ExpectPicture(box, "setup_not_stored");
    Press(VK_RETURN);
  });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
}

class PicturesOfPrompt : public PasswordDialogTest {};

// The prompt over the running saver with a password being typed, and the box of a wrong one.
TEST_F(PicturesOfPrompt, ThePromptAndTheWrongPasswordBox) {
  ProtectWithPassword();
  StorePassword("secret");
  OpenSaver();
  int shown = 0;
  host.At(Tick() + 100, [&] {
    const HWND prompt = GetActiveWindow();
    Type("abc");
    host.At(Tick() + 50, [&, prompt] {
      ExpectPicture(prompt, "password_prompt");
      Press(VK_RETURN);
      host.At(Tick() + 50, [&] {
        ExpectPicture(GetActiveWindow(), "wrong_password");
        shown++;
        Press(VK_RETURN);
      });
    });
  });
  host.Deadline(Tick() + 20000, [] {
    ADD_FAILURE() << "the prompt is still open";
    win16::user::CloseProgramWindows();
  });
  promptActive = 1;  // as the saver window's end request sets it
  EXPECT_FALSE(PromptForPassword(mainWindow));
  host.Finish();
  EXPECT_EQ(shown, 1);
}

class PicturesOfChangePassword : public ChangePasswordDialogTest {
 protected:
  int shown = 0;
};

// The dialog with the old password stored, the box of a new password retyped wrong, and the
// help viewer on the dialog's topic from our own help file.
TEST_F(PicturesOfChangePassword, TheDialogTheMismatchBoxAndHelp) {
  win16::user::SetHelpDirectory(GYRELL_SOURCE_DIR "/help");
  StorePassword("secret");
  Run([this](HWND dialog) {
    ExpectPicture(dialog, "change_password");
    Type("secret");
    Press(VK_TAB);
    Type("new");
    Press(VK_TAB);
    Type("other");
    Press(VK_RETURN);
    Later([this, dialog] {
      ExpectPicture(GetActiveWindow(), "password_mismatch");
      Press(VK_RETURN);
      Later([this, dialog] {
        Click(GetDlgItem(dialog, IDC_HELPBUTTON));
        Later([this, dialog] {
          ASSERT_NE(win16::user::HelpViewerWindow(), NULL_HANDLE);
          ExpectPicture(win16::user::HelpViewerWindow(), "help");
          shown++;
          PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
      });
    });
  });
  EXPECT_EQ(shown, 1);
}

// Help that cannot start: the box that says so.
TEST_F(PicturesOfChangePassword, TheBoxOfHelpThatCannotStart) {
  win16::user::SetHelpDirectory(profile.Path());  // holds no help file
  Run([this](HWND dialog) {
    Press(VK_F1);
    Later([this, dialog] {
      ExpectPicture(GetActiveWindow(), "help_cannot_start");
      shown++;
      Press(VK_RETURN);
      Later([dialog] { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
    });
  });
  EXPECT_EQ(shown, 1);
}

class PicturesOfMessageBoxes : public PasswordDialogTest {};

// The platform's message boxes with each icon and set of buttons.
TEST_F(PicturesOfMessageBoxes, EachIconAndSetOfButtons) {
  const struct {
    UINT type;
    const char* name;
  } boxes[] = {
      {MB_OK | MB_ICONHAND, "message_stop"},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, "message_exclamation"},
      {MB_YESNO | MB_ICONQUESTION, "message_question"},
      {MB_YESNOCANCEL | MB_ICONASTERISK, "message_information"},
      {MB_RETRYCANCEL, "message_plain"},
  };
  for (const auto& box : boxes) {
    bool shown = false;
    host.At(Tick() + 100, [&] {
      ExpectPicture(GetActiveWindow(), box.name);
      shown = true;
      Press(VK_RETURN);
    });
    EXPECT_NE(MessageBox(NULL_HANDLE, "The screen saver says something here.", "Gyrell", box.type),
              0)
        << box.name;
    host.Finish();
    EXPECT_TRUE(shown) << box.name;
  }
}

}  // namespace
}  // namespace gyrell::test
