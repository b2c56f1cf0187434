#include "password/prompt.h"

#include "core/proc_cast.h"
#include "core/settings.h"
#include "password/scramble.h"
#include "resources/resource_ids.h"

namespace gyrell {

const char saverTitle[] = "Generate Roduvodi";

uint16_t wrongBoxShown;
uint16_t wrongBoxClosing;

BOOL PromptForPassword(HWND window) {
  HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
  // The flag is read afresh at every check, so the setup dialog's changes count at once.
  if (GetPrivateProfileInt(SaverStrings.settingsSection, SaverStrings.protectedEntry, 0,
                           SaverStrings.profileFile) == 0)
    return TRUE;

  // Win16 enters a callback through an instance thunk that loads the program's data segment. The
  // thunk must outlast the modal call, so it is freed only after DialogBox returns.
  DLGPROC dialogProc =
      ProcCast<DLGPROC>(MakeProcInstance(ProcCast<FARPROC>(DLGGETPASSWORD), instance));
  if (dialogProc == nullptr) return FALSE;
  INT result = DialogBox(instance, MAKEINTRESOURCE(DLG_GETPASSWORD), window, dialogProc);
  FreeProcInstance(ProcCast<FARPROC>(dialogProc));
  // Only the prompt's own TRUE lets the saver close; -1 means it could not be shown.
  return result == TRUE;
}

// Puts the prompt in the middle of the screen, keeping its size.
static void CentreDialog(HWND dialog) {
  RECT rect;
  GetWindowRect(dialog, &rect);
  // Half the screen minus half the dialog: on a 640-pixel screen a dialog from 100 to 300 gives
  // 320 + (-200) / 2 = 220, so it spans 220 to 420.
  INT left = (INT)(GetSystemMetrics(SM_CXSCREEN) / 2 + (INT)(rect.left - rect.right) / 2);
  INT top = (INT)(GetSystemMetrics(SM_CYSCREEN) / 2 + (INT)(rect.top - rect.bottom) / 2);
  MoveWindow(dialog, left, top, (INT)(rect.right - rect.left), (INT)(rect.bottom - rect.top),
             FALSE);
}

static void InitPasswordPrompt(HWND dialog) {
  SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, LoadIcon(NULL_HANDLE, IDI_EXCLAMATION), 0);
  SetWindowText(dialog, saverTitle);
  CentreDialog(dialog);
  // At most 20 characters, so the text and its terminator fit the 21-byte buffer in
  // PasswordIsRight.
  PostMessage(GetDlgItem(dialog, IDC_PASSWORD), EM_LIMITTEXT, PasswordRoom - 1, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
}

static void EndPasswordPrompt(HWND dialog, BOOL result) {
  GetSystemMenu(dialog, TRUE);
  EndDialog(dialog, result);
}

static void ShowWrongPasswordBox(HWND dialog) {
  HINSTANCE instance = GetWindowWord(dialog, GWW_HINSTANCE);
  // Set before the box exists, because creating it already takes the activation from the prompt,
  // whose handlers would otherwise refuse.
  wrongBoxShown = 1;
  DLGPROC boxProc =
      ProcCast<DLGPROC>(MakeProcInstance(ProcCast<FARPROC>(DLGINVALIDPASSWORD), instance));
  if (boxProc != nullptr) {
    DialogBox(instance, MAKEINTRESOURCE(DLG_INVALIDPASSWORD), dialog, boxProc);
    FreeProcInstance(ProcCast<FARPROC>(boxProc));
  }
  wrongBoxShown = 0;
}

// TRUE when the typed password, scrambled, is the stored one.
static BOOL PasswordIsRight(HWND dialog) {
  char typed[PasswordRoom];
  char stored[PasswordRoom];
  GetDlgItemText(dialog, IDC_PASSWORD, typed, sizeof typed);
  GetPrivateProfileString(SaverStrings.passwordSection, SaverStrings.passwordEntry, "", stored,
                          sizeof stored, SaverStrings.profileFile);
  // The stored text is already scrambled, so only the typed one is converted, in place, before
  // comparing.
  ScramblePassword(typed);
  return lstrcmpi(stored, typed) == 0;
}

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      // The prompt keeps the activation, except to the wrong-password box it opens.
      return wParam == 0 && !wrongBoxShown;

    case WM_INITDIALOG:
      InitPasswordPrompt(dialog);
      return TRUE;  // the focus goes to the first tab stop, the password box

    case WM_COMMAND:
      if (wParam == IDOK) {
        if (PasswordIsRight(dialog)) {
          EndDialog(dialog, TRUE);
          return TRUE;
        }
        ShowWrongPasswordBox(dialog);
        EndPasswordPrompt(dialog, FALSE);
      } else if (wParam == IDCANCEL) {
        EndPasswordPrompt(dialog, FALSE);
      }
      return FALSE;

    case WM_SYSCOMMAND:
      switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW: return !wrongBoxShown;
        case SC_CLOSE:
        case SC_TASKLIST:
        case SC_HOTKEY: return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_NCACTIVATE: return wParam == 0 && !wrongBoxClosing;

    case WM_INITDIALOG:
      wrongBoxClosing = 0;
      SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, LoadIcon(NULL_HANDLE, IDI_HAND), 0);
      ShowWindow(dialog, SW_SHOWNORMAL);
      SetWindowText(dialog, saverTitle);
      return TRUE;

    case WM_COMMAND:  // OK, Enter and Escape alike
      wrongBoxClosing = 1;
      EndDialog(dialog, TRUE);
      return TRUE;

    case WM_SYSCOMMAND:
      switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_TASKLIST:
        case SC_HOTKEY: return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace gyrell
