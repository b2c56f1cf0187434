#include "password/prompt.h"

#include "core/proc_cast.h"
#include "core/settings.h"
#include "resources/resource_ids.h"

namespace gyrell {

const char saverTitle[] = "Generate Roduvodi";

BOOL PromptForPassword(HWND window) {
  HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
  // The flag is read afresh at every check, so the setup dialog's changes count at once.
  if (GetPrivateProfileInt(SaverStrings.settingsSection, SaverStrings.protectedEntry, 0,
                           SaverStrings.profileFile) == 0)
    return TRUE;

  DLGPROC dialogProc =
      ProcCast<DLGPROC>(MakeProcInstance(ProcCast<FARPROC>(DLGGETPASSWORD), instance));
  if (dialogProc == nullptr) return FALSE;
  INT result = DialogBox(instance, MAKEINTRESOURCE(DLG_GETPASSWORD), window, dialogProc);
  FreeProcInstance(ProcCast<FARPROC>(dialogProc));
  // Only the prompt's own TRUE lets the saver close; -1 means it could not be shown.
  return result == TRUE;
}

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) EndDialog(dialog, FALSE);
      return FALSE;
  }
  return FALSE;
}

}  // namespace gyrell
