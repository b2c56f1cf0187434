#include "setup/setup_dialog.h"

namespace gyrell {

BOOL RegisterSetupClasses(HINSTANCE) { return TRUE; }

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, wParam == IDOK);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace gyrell
