// The change-password dialog: its two forms, storing, every failure path, and help.
#include "saver_password_dialog_fixture.h"

#include "win16/kernel/profile.h"
#include "win16/user/dialogs/winhelp.h"

#include <fstream>
#include <vector>

namespace gyrell::test {
namespace {

// Drives the change-password dialog with keys and clicks, then checks its result and what is left
// under ScreenSaver, Password in control.ini. Run opens the dialog and hands its window to a
// callback; checks that depend on earlier input are nested in Later, so the steps of a test run
// one after another while the dialog is open. Run gives TRUE when a password was stored and FALSE
// when the dialog was cancelled. Message boxes go through ExpectBox, which records their captions
// in boxes so that a test can count them afterwards.
class ChangePasswordTest : public ChangePasswordDialogTest {
 protected:
  // Expects a message box over `dialog` with the caption, dismisses it with Enter and then
  // runs `then`.
  void ExpectBox(HWND dialog, const std::string& caption, std::function<void()> then) {
    // The captures are copies because this step runs after ExpectBox has returned, when its
    // parameters are gone.
    Later([this, dialog, caption, then] {
      HWND box = GetActiveWindow();
      // If the dialog itself is still the active window, no box came up.
      EXPECT_NE(box, dialog) << "no message box";
      EXPECT_EQ(Title(box), caption);
      boxes.push_back(caption);
      Press(VK_RETURN);
      Later(then);
    });
  }

  static bool Enabled(HWND dialog, INT id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
  // DM_GETDEFID returns the id in the low word; the high word carries the DC_HASDEFID flag and has
  // to be dropped.
  static WORD DefaultId(HWND dialog) { return LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)); }

  // Captions of the boxes dismissed so far. They add up over the runs of one test, so a loop that
  // counts them per case has to clear this first.
  std::vector<std::string> boxes;
};

// With a stored password only the old-password box is open at first and OK is the default button.
// With none, the new-password boxes are open, and OK stays disabled, with Cancel as the default,
// until something is typed.
TEST_F(ChangePasswordTest, TwoFormsFollowTheStoredPassword) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "none");
    // A null value deletes the key, which gives the form for no stored password whatever the
    // previous pass left behind.
    WritePrivateProfileString("ScreenSaver", "Password",
                              stored ? Scrambled("secret").c_str() : nullptr, "control.ini");
    const std::string before = StoredValue();
    EXPECT_EQ(Run([this, stored](HWND dialog) {
                EXPECT_EQ(Enabled(dialog, IDC_OLDPASSWORD), stored);
                EXPECT_EQ(Enabled(dialog, IDC_OLDLABEL), stored);
                for (INT id : {IDC_NEWPASSWORD, IDC_NEWLABEL, IDC_RETYPEPASSWORD, IDC_RETYPELABEL})
                  EXPECT_EQ(Enabled(dialog, id), !stored) << id;
                EXPECT_EQ(Enabled(dialog, IDOK), stored);
                EXPECT_EQ(DefaultId(dialog), stored ? IDOK : IDCANCEL);
                EXPECT_EQ(GetFocus(),
                          GetDlgItem(dialog, stored ? IDC_OLDPASSWORD : IDC_NEWPASSWORD));
                Type("abcdefghij0123456789x");  // the 21st character is refused
                Later([dialog, stored] {
                  EXPECT_EQ(ItemText(dialog, stored ? IDC_OLDPASSWORD : IDC_NEWPASSWORD),
                            "abcdefghij0123456789");
                  Press(VK_ESCAPE);
                });
              }),
              FALSE);
    // Escape must leave the setting exactly as it was, whether present or missing.
    EXPECT_EQ(StoredValue(), before);
  }
}

// Case does not count when passwords are compared: SECRET is accepted for secret, and Abc matches
// a retyped aBC.
TEST_F(ChangePasswordTest, StoresTheNewPasswordScrambled) {
  const struct {
    const char* stored;  // nullptr: none
    const char* old;
    const char* typed;
    const char* retyped;
    const char* result;  // the plain text of what is stored
  } cases[] = {
      {nullptr, "", "new1", "new1", "new1"},
      {nullptr, "", "Abc", "aBC", "ABC"},  // equal but for case
      {"secret", "secret", "other", "OTHER", "other"},
      {"secret", "SECRET", "", "", ""},  // the empty password removes the password
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "none") << " -> " << c.result);
    WritePrivateProfileString("ScreenSaver", "Password",
                              c.stored ? Scrambled(c.stored).c_str() : nullptr, "control.ini");
    EXPECT_EQ(Run([this, &c](HWND dialog) {
                // The focus starts in the old-password box only when a password is stored. With
                // none it starts in the new-password box, and an extra Tab would put the text in
                // the wrong place.
                if (c.stored) {
                  Type(c.old);
                  Press(VK_TAB);
                }
                Type(c.typed);
                Press(VK_TAB);
                Type(c.retyped);
                Later([dialog] {
                  EXPECT_TRUE(Enabled(dialog, IDOK));
                  EXPECT_EQ(DefaultId(dialog), IDOK);
                  Press(VK_RETURN);
                });
              }),
              TRUE);
    EXPECT_EQ(StoredValue(), Scrambled(c.result));
    EXPECT_TRUE(boxes.empty());
  }
}

// What is emptied depends on the failure. A wrong old password empties all three boxes and puts
// the focus back on the old one; a mismatch keeps the accepted old password, empties the other two
// and puts the focus on the new one. The near misses differ at the end of the text (secrets for
// secret, ab for abc), so comparing only a common prefix would fail.
TEST_F(ChangePasswordTest, FailuresEmptyTheBoxesAndStoreNothing) {
  const struct {
    const char* name;
    const char* stored;  // nullptr: none
    const char* old;
    const char* typed;
    const char* retyped;
    const char* oldAfter;
    INT focusAfter;
  } cases[] = {
      {"wrong old", "secret", "secrets", "abc", "abc", "", IDC_OLDPASSWORD},
      {"empty old", "secret", "", "", "", "", IDC_OLDPASSWORD},
      {"mismatch", "secret", "secret", "abc", "abd", "secret", IDC_NEWPASSWORD},
      {"mismatch, none stored", nullptr, "", "abc", "ab", "", IDC_NEWPASSWORD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    WritePrivateProfileString("ScreenSaver", "Password",
                              c.stored ? Scrambled(c.stored).c_str() : nullptr, "control.ini");
    const std::string before = StoredValue();
    EXPECT_EQ(Run([&](HWND dialog) {
                // With an empty old password no Tab is pressed, so Enter comes from the
                // old-password box while the new ones are still locked.
                if (c.stored && c.old[0]) {
                  Type(c.old);
                  Press(VK_TAB);
                }
                if (c.typed[0]) {
                  Type(c.typed);
                  Press(VK_TAB);
                  Type(c.retyped);
                }
                Press(VK_RETURN);
                // The window is captured by value because it is a parameter of the enclosing
                // callback, which has returned by the time this runs; c outlives Run and can stay
                // a reference.
                ExpectBox(dialog, "Change Password", [&, dialog] {
                  EXPECT_EQ(GetActiveWindow(), dialog) << "the dialog stays open";
                  EXPECT_EQ(ItemText(dialog, IDC_OLDPASSWORD), c.oldAfter);
                  EXPECT_EQ(ItemText(dialog, IDC_NEWPASSWORD), "");
                  EXPECT_EQ(ItemText(dialog, IDC_RETYPEPASSWORD), "");
                  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.focusAfter));
                  Press(VK_ESCAPE);
                });
              }),
              FALSE);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(StoredValue(), before);
  }
}

// When the write fails, the dialog stays open with the typed text, so a second Enter can store it
// without retyping.
TEST_F(ChangePasswordTest, APasswordThatCannotBeStoredIsNotReportedAsSet) {
  WritePrivateProfileString("ScreenSaver", "Password", Scrambled("secret").c_str(), "control.ini");
  EXPECT_EQ(
      Run([this](HWND dialog) {
        Type("secret");
        Press(VK_TAB);
        Type("other");
        Press(VK_TAB);
        Type("other");
        Later([this, dialog] {
          // Set up just before Enter, so that the dialog's own write is the one that fails, not
          // the one that stored secret above. It affects a single write, which is why the retry
          // goes through.
          win16::kernel::InterruptNextProfileWrite(0);  // the write fails as a full disk would
          Press(VK_RETURN);
          ExpectBox(dialog, "Change Password", [dialog] {
            EXPECT_EQ(GetActiveWindow(), dialog) << "the dialog stays open";
            EXPECT_EQ(ItemText(dialog, IDC_NEWPASSWORD), "other");
            Press(VK_RETURN);  // the retry succeeds
          });
        });
      }),
      TRUE);
  // One box for the failed attempt and none for the successful one.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(StoredValue(), Scrambled("other"));
}

// Emptying the box disables OK and makes Cancel the default again, so the same Enter that would
// have stored a password now closes the dialog with FALSE.
TEST_F(ChangePasswordTest, EnterInAnEmptyNewBoxCancels) {
  EXPECT_EQ(Run([this](HWND dialog) {
              Type("a");
              // Each state is checked in its own step, because the next key changes the buttons
              // again.
              Later([this, dialog] {
                EXPECT_TRUE(Enabled(dialog, IDOK));
                EXPECT_EQ(DefaultId(dialog), IDOK);
                Press(VK_BACK);
                Later([dialog] {
                  EXPECT_FALSE(Enabled(dialog, IDOK));
                  EXPECT_EQ(DefaultId(dialog), IDCANCEL);
                  Press(VK_RETURN);
                });
              });
            }),
            FALSE);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(StoredValue(), "<missing>");
}

TEST_F(ChangePasswordTest, EmptyingTheOldBoxLocksTheNewBoxesButKeepsTheirText) {
  StorePassword("secret");
  EXPECT_EQ(Run([this](HWND dialog) {
              // Any text in the old-password box unlocks the new ones, even a wrong password; it
              // is checked only on OK. Removing this single character locks them again.
              Type("x");
              Press(VK_TAB);
              Type("abc");
              Chord(VK_SHIFT, VK_TAB);
              Press(VK_BACK);
              Later([dialog] {
                EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_OLDPASSWORD));
                EXPECT_EQ(ItemText(dialog, IDC_OLDPASSWORD), "");
                for (INT id : {IDC_NEWPASSWORD, IDC_NEWLABEL, IDC_RETYPEPASSWORD, IDC_RETYPELABEL})
                  EXPECT_FALSE(Enabled(dialog, id)) << id;
                EXPECT_EQ(ItemText(dialog, IDC_NEWPASSWORD), "abc");
                Press(VK_ESCAPE);
              });
            }),
            FALSE);
}

// Help comes from topic 9000 of control.hlp, by the button or by F1 from any control, and is told
// to quit when the dialog ends.
class ChangePasswordHelpTest : public ChangePasswordTest {
 protected:
  // Help is looked up in the test's own profile directory, which has no control.hlp until a test
  // writes one.
  void SetUp() override {
    ChangePasswordTest::SetUp();
    win16::user::SetHelpDirectory(profile.Path());
  }

  // The help directory is set outside the fixture, so it is reset here to keep later tests from
  // looking in this profile.
  void TearDown() override {
    win16::user::SetHelpDirectory("");
    ChangePasswordTest::TearDown();
  }

  void WriteHelpFile() {
    // Topic 1 comes first with another text, so opening the first topic instead of 9000 would
    // show. The stream is a temporary and closes at the end of the statement, so the file is
    // complete before help reads it.
    std::ofstream(profile.File("control.hlp")) << "[1] Screen Savers\nNot this one.\n"
                                                  "[9000] Password\nSet a password.\n";
  }
};

TEST_F(ChangePasswordHelpTest, TheButtonAndF1FromAnyControlOpenTopic9000) {
  WriteHelpFile();
  StorePassword("secret");
  const INT controls[] = {IDC_OLDPASSWORD, IDC_NEWPASSWORD, IDC_RETYPEPASSWORD, IDOK,
                          IDC_HELPBUTTON,  IDCANCEL};
  for (INT id : controls) {
    for (bool byButton : {false, true}) {
      // F1 is tried from all six controls, the click only on the help button, which makes seven
      // runs.
      if (byButton && id != IDC_HELPBUTTON) continue;
      SCOPED_TRACE(testing::Message() << (byButton ? "click on " : "F1 in ") << id);
      helpStarted = 0;
      EXPECT_EQ(Run([this, id, byButton](HWND dialog) {
                  Type("x");  // unlocks the new password boxes
                  Later([this, dialog, id, byButton] {
                    if (byButton) {
                      Click(GetDlgItem(dialog, id));
                    } else {
                      // Moves the focus straight to the control through the dialog, whatever the
                      // tab order; TRUE says that wParam is a window handle.
                      SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, id), TRUE);
                      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, id));
                      Press(VK_F1);
                    }
                    Later([dialog] {
                      EXPECT_NE(win16::user::HelpViewerWindow(), NULL_HANDLE);
                      EXPECT_EQ(win16::user::HelpViewerText(), "Set a password.");
                      EXPECT_NE(helpStarted, 0);
                      EXPECT_TRUE(IsWindow(dialog));
                      // Posted to the dialog rather than pressed as Escape, since a key would go
                      // to whichever window has the focus, and the help viewer is open now.
                      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                    });
                  });
                }),
                FALSE);
      EXPECT_EQ(win16::user::HelpViewerWindow(), NULL_HANDLE) << "help was not told to quit";
      EXPECT_TRUE(boxes.empty());
    }
  }
}

// The other way out of the dialog: help has to close after OK as it does after Cancel.
TEST_F(ChangePasswordHelpTest, HelpQuitsWhenANewPasswordIsStored) {
  WriteHelpFile();
  EXPECT_EQ(Run([this](HWND dialog) {
              Type("new");
              Press(VK_TAB);
              Type("new");
              Press(VK_F1);
              Later([dialog] {
                EXPECT_NE(win16::user::HelpViewerWindow(), NULL_HANDLE);
                PostMessage(dialog, WM_COMMAND, IDOK, 0);
              });
            }),
            TRUE);
  EXPECT_EQ(win16::user::HelpViewerWindow(), NULL_HANDLE);
  EXPECT_EQ(StoredValue(), Scrambled("new"));
}

// The box is titled with the saver's name, not Change Password, and the attempt can be repeated:
// F1 raises the first box and the help button the second.
TEST_F(ChangePasswordHelpTest, HelpThatCannotStartShowsTheMemoryBox) {
  // No help file at all, and a help file without the topic.
  for (bool file : {false, true}) {
    SCOPED_TRACE(file ? "no topic 9000" : "no file");
    // The pass without a file has to come first, because the file written here stays in the
    // directory.
    if (file) std::ofstream(profile.File("control.hlp")) << "[1] Screen Savers\nNot this.\n";
    boxes.clear();
    // Starts as if help were running, so the 0 seen after the box shows that the failed start
    // cleared it.
    helpStarted = 1;
    EXPECT_EQ(Run([this](HWND dialog) {
                Type("abc");
                Press(VK_F1);
                ExpectBox(dialog, saverTitle, [this, dialog] {
                  EXPECT_EQ(helpStarted, 0);
                  EXPECT_EQ(win16::user::HelpViewerWindow(), NULL_HANDLE);
                  EXPECT_EQ(ItemText(dialog, IDC_NEWPASSWORD), "abc");  // the dialog is as it was
                  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NEWPASSWORD));
                  Click(GetDlgItem(dialog, IDC_HELPBUTTON));
                  ExpectBox(dialog, saverTitle, [] { Press(VK_ESCAPE); });
                });
              }),
              FALSE);
    EXPECT_EQ(boxes.size(), 2u);
  }
}

}  // namespace
}  // namespace gyrell::test
