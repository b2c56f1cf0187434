// The dialog keyboard: Tab and groups, Enter and the default button, Escape, mnemonics,
// WM_NEXTDLGCTL, and message filters that see the dialog's messages first.

#include "dialog_fixture.h"

using namespace dlgtest;

// Pressed keys are handled only when the step returns to the dialog's loop, so each step reads
// what the keys of the step before it did. The arrows move among 20, 21 and 22 only, because
// WS_GROUP on 30 starts the next group.
TEST_F(DialogTest, TabVisitsTabStopsInOrderAndArrowsStayInTheGroup) {
  std::vector<INT> tabs, backTabs, arrows;
  Run(NULL_HANDLE, {[&] {
                      EnableWindow(Item(40), FALSE);  // disabled: skipped
                      for (int i = 0; i < 5; ++i) Press(VK_TAB);
                    },
                    [&] {
                      tabs.push_back(GetDlgCtrlID(GetFocus()));
                      // Back from the first tab stop, 11, the focus wraps to the end and passes
                      // the disabled 40, so it lands on Cancel.
                      WithKey(VK_SHIFT, VK_TAB);
                    },
                    [&] {
                      backTabs.push_back(GetDlgCtrlID(GetFocus()));
                      SetFocus(Item(20));
                      Press(VK_DOWN);
                    },
                    [&] {
                      arrows.push_back(GetDlgCtrlID(GetFocus()));
                      Press(VK_DOWN);
                      Press(VK_DOWN);  // round the group, back to the first
                    },
                    [&] {
                      arrows.push_back(GetDlgCtrlID(GetFocus()));
                      // Up from the first of the group, 20, wraps to its last, 22.
                      Press(VK_UP);
                    },
                    [&] {
                      arrows.push_back(GetDlgCtrlID(GetFocus()));
                      EndDialog(Dialog(), 0);
                    }});
  // 11 -> 20 -> 30 -> OK -> Cancel -> (Apply disabled) 11
  EXPECT_EQ(tabs, std::vector<INT>{11});
  EXPECT_EQ(backTabs, std::vector<INT>{IDCANCEL});
  EXPECT_EQ(arrows, (std::vector<INT>{21, 20, 22}));
  EXPECT_EQ(IsDlgButtonChecked(Dialog(), 22), 0u) << "the dialog is gone";
}

// Button 20 starts checked, so the test sees the check move: after one Down, 21 has it and 20 has
// lost it. The arrow also sends the command that a click would.
TEST_F(DialogTest, ArrowsCheckTheAutomaticRadioButtonTheyLandOn) {
  std::vector<UINT> checks;
  Run(NULL_HANDLE, {[&] {
                      CheckRadioButton(Dialog(), 20, 22, 20);
                      SetFocus(Item(20));
                      Press(VK_DOWN);
                    },
                    [&] {
                      for (INT id : {20, 21, 22})
                        checks.push_back(IsDlgButtonChecked(Dialog(), id));
                      EndDialog(Dialog(), 0);
                    }});
  EXPECT_EQ(checks, (std::vector<UINT>{0, 1, 0}));
  const std::vector<WPARAM> commands = Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), WPARAM(21)), commands.end())
      << "BN_CLICKED for 21";
}

TEST_F(DialogTest, EnterChoosesTheDefaultButtonWhichFollowsTheFocus) {
  std::vector<LRESULT> defIds;
  std::vector<bool> looks;
  // This answers before Proc gets to EndDialog, so OK and Cancel leave the dialog open for the
  // later steps. Proc records the call first, so Commands still lists them.
  onMessage = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) return TRUE;  // stays open
    return std::nullopt;
  };
  Run(NULL_HANDLE, {[&] {
                      EXPECT_TRUE(LooksDefault(Item(IDOK)));
                      Press(VK_RETURN);  // in the edit box: OK, the template's default
                    },
                    [&] {
                      // The focus is still in the edit box, so the default look follows the new id
                      // at once: OK loses it and Cancel gains it.
                      SendMessage(Dialog(), DM_SETDEFID, IDCANCEL, 0);
                      defIds.push_back(SendMessage(Dialog(), DM_GETDEFID, 0, 0));
                      looks = {LooksDefault(Item(IDOK)), LooksDefault(Item(IDCANCEL))};
                      Press(VK_RETURN);
                    },
                    [&] {
                      SetFocus(Item(40));  // a push button with the focus looks default
                      Press(VK_RETURN);
                    },
                    [&] {
                      looks.push_back(LooksDefault(Item(40)));
                      looks.push_back(LooksDefault(Item(IDCANCEL)));
                      // Apply is the last tab stop, so Tab wraps to 11. That is no push button, so
                      // the look returns to the default id, Cancel.
                      Press(VK_TAB);  // the focus leaves to the edit box
                    },
                    [&] {
                      looks.push_back(LooksDefault(Item(40)));
                      looks.push_back(LooksDefault(Item(IDCANCEL)));
                      EnableWindow(Item(IDCANCEL), FALSE);
                      Press(VK_RETURN);  // a disabled default takes no Enter
                      // Escape sends IDCANCEL even with the Cancel button disabled; it accounts
                      // for the last entry in Commands, as Enter adds none.
                      Press(VK_ESCAPE);
                    },
                    [&] { EndDialog(Dialog(), 0); }});
  EXPECT_EQ(defIds, std::vector<LRESULT>{MAKELONG(IDCANCEL, DC_HASDEFID)});
  // Three pairs: OK and Cancel after DM_SETDEFID, Apply and Cancel with the focus on Apply, and
  // the same two after the focus has left.
  EXPECT_EQ(looks, (std::vector<bool>{false, true, true, false, false, true}));
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDOK, IDCANCEL, 40, IDCANCEL}));
}

TEST_F(DialogTest, EscapeCancels) {
  EXPECT_EQ(Run(NULL_HANDLE, {[] { Press(VK_ESCAPE); }}), IDCANCEL);
}

TEST_F(DialogTest, MnemonicsFocusClickAndChoose) {
  std::vector<INT> focus;
  std::vector<UINT> checks;
  Run(NULL_HANDLE, {[&] {
                      SetFocus(Item(IDOK));
                      // A label cannot take the focus, so its mnemonic passes it to the next
                      // control, the edit box 11.
                      WithKey(VK_MENU, 'N');  // a label: the control after it
                    },
                    [&] {
                      focus.push_back(GetDlgCtrlID(GetFocus()));
                      WithKey(VK_MENU, 'G');  // a radio button: focused and checked
                    },
                    [&] {
                      focus.push_back(GetDlgCtrlID(GetFocus()));
                      checks.push_back(IsDlgButtonChecked(Dialog(), 21));
                      Press('C');  // a button does not want characters: plain letters work
                    },
                    [&] {
                      focus.push_back(GetDlgCtrlID(GetFocus()));
                      checks.push_back(IsDlgButtonChecked(Dialog(), 30));
                      // Proc does nothing for 40, so the dialog stays open and only the recorded
                      // command shows the choice.
                      WithKey(VK_MENU, 'A');  // a push button: chosen
                    },
                    [&] {
                      SetFocus(Item(11));
                      Press('C');  // the edit box wants characters
                    },
                    [&] {
                      char text[16];
                      GetDlgItemText(Dialog(), 11, text, sizeof text);
                      EXPECT_STREQ(text, "c");
                      // Still 1: had the letter worked as a mnemonic, the automatic check box
                      // would have toggled back to 0.
                      checks.push_back(IsDlgButtonChecked(Dialog(), 30));
                      EndDialog(Dialog(), 0);
                    }});
  EXPECT_EQ(focus, (std::vector<INT>{11, 21, 30}));
  EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 1}));
  const std::vector<WPARAM> commands = Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), WPARAM(40)), commands.end());
}

// With a nonzero lParam, wParam is the control to focus; with zero, wParam 0 means the next tab
// stop and nonzero the previous. From OK that gives Cancel, then two steps back pass OK to 30.
// Sent messages act at once, so one step is enough.
TEST_F(DialogTest, NextDlgCtlMovesTheFocus) {
  std::vector<INT> focus;
  Run(NULL_HANDLE, {[&] {
        const HWND dlg = Dialog();
        SendMessage(dlg, WM_NEXTDLGCTL, Item(IDOK), 1);
        focus.push_back(GetDlgCtrlID(GetFocus()));
        SendMessage(dlg, WM_NEXTDLGCTL, 0, 0);
        focus.push_back(GetDlgCtrlID(GetFocus()));
        SendMessage(dlg, WM_NEXTDLGCTL, 1, 0);
        SendMessage(dlg, WM_NEXTDLGCTL, 1, 0);
        focus.push_back(GetDlgCtrlID(GetFocus()));
        EndDialog(dlg, 0);
      }});
  EXPECT_EQ(focus, (std::vector<INT>{IDOK, IDCANCEL, 30}));
}

namespace {
std::vector<INT> filterCodes;
// A nonzero answer tells the loop that the message is dealt with, so the dialog does not process
// it. Only the Escape key-down in a dialog gets one; other messages pass.
LRESULT CALLBACK SwallowEscape(INT code, WPARAM, LPMSG msg) {
  filterCodes.push_back(code);
  return code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
}
}  // namespace

TEST_F(DialogTest, MessageFilterSwallowsAKey) {
  filterCodes.clear();
  SetWindowsHook(WH_MSGFILTER, SwallowEscape);
  // Had Escape got through, the dialog would have ended with IDCANCEL and left the second step
  // unrun, which TearDown also reports.
  const INT result = Run(NULL_HANDLE, {[] { Press(VK_ESCAPE); }, [] { EndDialog(Dialog(), 9); }});
  // The hook comes off before the checks, since a failed ASSERT returns at once and would leave it
  // set for later tests.
  UnhookWindowsHook(WH_MSGFILTER, SwallowEscape);
  EXPECT_EQ(result, 9) << "Escape never reached the dialog";
  ASSERT_FALSE(filterCodes.empty());
  EXPECT_EQ(filterCodes.front(), MSGF_DIALOGBOX);
}

TEST_F(DialogTest, DialogItemNumbers) {
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // The limits are those of 16 bits: 65535 is the largest unsigned value, and 40000 is over the
  // signed limit of 32767. Leading blanks are skipped, but an empty text, a trailing letter or an
  // unsigned minus gives 0 and FALSE.
  const Case cases[] = {
      {"123", FALSE, 123, TRUE}, {"  42", FALSE, 42, TRUE},     {"-5", TRUE, UINT(-5), TRUE},
      {"-5", FALSE, 0, FALSE},   {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
      {"40000", TRUE, 0, FALSE}, {"12x", FALSE, 0, FALSE},      {"", FALSE, 0, FALSE},
  };
  Run(NULL_HANDLE, {[&] {
        for (const Case& c : cases) {
          SetDlgItemText(Dialog(), 11, c.text);
          // Neither TRUE nor FALSE, so a call that left it unwritten would fail the check.
          BOOL translated = 2;
          EXPECT_EQ(GetDlgItemInt(Dialog(), 11, &translated, c.isSigned), c.value) << c.text;
          EXPECT_EQ(translated, c.translated) << c.text;
        }
        char text[16];
        SetDlgItemInt(Dialog(), 11, UINT(-300), TRUE);
        GetDlgItemText(Dialog(), 11, text, sizeof text);
        EXPECT_STREQ(text, "-300");
        // The same 16 bits read as unsigned: 65536 - 300 = 65236.
        SetDlgItemInt(Dialog(), 11, UINT(-300), FALSE);
        GetDlgItemText(Dialog(), 11, text, sizeof text);
        EXPECT_STREQ(text, "65236");
        EndDialog(Dialog(), 0);
      }});
}
