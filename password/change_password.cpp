#include "password/change_password.h"

#include "core/settings.h"
#include "input/help_hook.h"
#include "password/prompt.h"
#include "resources/resource_ids.h"

namespace gyrell {

static const char PasswordNotStoredText[] =
    "The new password could not be stored, so the password has not changed.\n\nCheck that "
    "control.ini can be written, and then try again.";

char storedPassword[PasswordRoom];
uint16_t helpStarted;

// The controls the dialog enables, disables and reads.
static HWND oldBox, newBox, retypeBox, okButton, oldLabel, newLabel, retypeLabel;

static void InitChangePassword(HWND dialog) {
  oldBox = GetDlgItem(dialog, IDC_OLDPASSWORD);
  newBox = GetDlgItem(dialog, IDC_NEWPASSWORD);
  retypeBox = GetDlgItem(dialog, IDC_RETYPEPASSWORD);
  okButton = GetDlgItem(dialog, IDOK);
  oldLabel = GetDlgItem(dialog, IDC_OLDLABEL);
  newLabel = GetDlgItem(dialog, IDC_NEWLABEL);
  retypeLabel = GetDlgItem(dialog, IDC_RETYPELABEL);

  PostMessage(oldBox, EM_LIMITTEXT, PasswordRoom - 1, 0);
  PostMessage(newBox, EM_LIMITTEXT, PasswordRoom - 1, 0);
  PostMessage(retypeBox, EM_LIMITTEXT, PasswordRoom - 1, 0);

  GetPrivateProfileString(SaverStrings.passwordSection, SaverStrings.passwordEntry, "",
                          storedPassword, sizeof storedPassword, SaverStrings.profileFile);
  if (storedPassword[0] != 0) {
    // The new password can be typed once something stands in the old password box.
    EnableWindow(newBox, FALSE);
    EnableWindow(newLabel, FALSE);
    EnableWindow(retypeBox, FALSE);
    EnableWindow(retypeLabel, FALSE);
    SetFocus(oldBox);
  } else {
    EnableWindow(oldBox, FALSE);
    EnableWindow(oldLabel, FALSE);
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EnableWindow(okButton, FALSE);
    SetFocus(newBox);
  }
}

static void OldPasswordChanged(HWND dialog) {
  char text[PasswordRoom];
  GetDlgItemText(dialog, IDC_OLDPASSWORD, text, sizeof text);
  BOOL typed = text[0] != 0;
  EnableWindow(newBox, typed);
  EnableWindow(newLabel, typed);
  EnableWindow(retypeBox, typed);
  EnableWindow(retypeLabel, typed);
}

static void NewPasswordChanged(HWND dialog) {
  char text[PasswordRoom];
  GetDlgItemText(dialog, IDC_NEWPASSWORD, text, sizeof text);
  if (storedPassword[0] != 0) {
    EnableWindow(okButton, TRUE);
    return;
  }
  // Without a password to change, Enter in an empty box cancels.
  BOOL typed = text[0] != 0;
  SendMessage(dialog, DM_SETDEFID, typed ? IDOK : IDCANCEL, 0);
  EnableWindow(okButton, typed);
}

static void QuitHelp(HWND dialog) {
  if (helpStarted) WinHelp(dialog, SaverStrings.helpFile, HELP_QUIT, 0);
}

// TRUE when the new password was stored and the dialog ends.
static BOOL ChangePassword(HWND dialog) {
  char oldText[PasswordRoom];
  char newText[PasswordRoom];
  char retypeText[PasswordRoom];
  GetDlgItemText(dialog, IDC_OLDPASSWORD, oldText, sizeof oldText);
  ScramblePassword(oldText);
  GetDlgItemText(dialog, IDC_NEWPASSWORD, newText, sizeof newText);
  GetDlgItemText(dialog, IDC_RETYPEPASSWORD, retypeText, sizeof retypeText);

  if (storedPassword[0] != 0 && lstrcmpi(oldText, storedPassword) != 0) {
    MessageBox(dialog, SaverStrings.wrongOldPasswordText, SaverStrings.changePasswordCaption,
               MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
    SetDlgItemText(dialog, IDC_RETYPEPASSWORD, "");
    SetDlgItemText(dialog, IDC_OLDPASSWORD, "");
    SetFocus(oldBox);
    return FALSE;
  }
  if (lstrcmpi(newText, retypeText) != 0) {
    MessageBox(dialog, SaverStrings.passwordMismatchText, SaverStrings.changePasswordCaption,
               MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
    SetDlgItemText(dialog, IDC_RETYPEPASSWORD, "");
    SetFocus(newBox);
    return FALSE;
  }

  ScramblePassword(newText);
  // An empty password removes the protection's password.  A password that could not be stored
  // must not look set: the dialog says so and stays open, with what was typed kept for a retry.
  if (!WritePrivateProfileString(SaverStrings.passwordSection, SaverStrings.passwordEntry, newText,
                                 SaverStrings.profileFile)) {
    MessageBox(dialog, PasswordNotStoredText, SaverStrings.changePasswordCaption,
               MB_OK | MB_ICONHAND);
    return FALSE;
  }
  EndDialog(dialog, TRUE);
  QuitHelp(dialog);
  return TRUE;
}

static void ShowHelp(HWND dialog) {
  helpStarted = WinHelp(dialog, SaverStrings.helpFile, HELP_CONTEXT, HelpContextPassword) ? 1 : 0;
  if (!helpStarted) MessageBox(dialog, SaverStrings.helpMemoryText, saverTitle, MB_OK);
}

BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // HelpMessage is 0 when it could not be registered; message 0 is then no help request.
  if (message == HelpMessage && HelpMessage != 0) {
    ShowHelp(dialog);
    return FALSE;
  }
  switch (message) {
    case WM_INITDIALOG:
      InitChangePassword(dialog);
      return FALSE;  // the focus stays where the start put it

    case WM_COMMAND:
      switch (wParam) {
        case IDC_OLDPASSWORD: OldPasswordChanged(dialog); return FALSE;
        case IDC_NEWPASSWORD: NewPasswordChanged(dialog); return FALSE;
        case IDOK: return ChangePassword(dialog);
        case IDCANCEL:
          EndDialog(dialog, FALSE);
          QuitHelp(dialog);
          return FALSE;
        case IDC_HELPBUTTON: ShowHelp(dialog); return FALSE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace gyrell
