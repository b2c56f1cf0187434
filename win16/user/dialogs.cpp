// Dialog boxes made from the module's templates.  The dialog manager is not here yet: a
// template is looked up, but no dialog can be made from it.

#include "win16/kernel/module.h"

using namespace win16;

namespace {

const DIALOGRESOURCE* FindTemplate(HINSTANCE instance, LPCSTR name) {
  const MODULEDEFINITION* module = kernel::FindModule(instance);
  if (!module || !IS_INTRESOURCE(name)) return nullptr;
  for (UINT i = 0; i < module->dialogCount; ++i) {
    if (module->dialogs[i].id == UINT(uintptr_t(name))) return &module->dialogs[i];
  }
  return nullptr;
}

}  // namespace

// -1: the dialog cannot be made.
INT WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND /*hWndParent*/,
                     DLGPROC /*lpDialogFunc*/) {
  if (!FindTemplate(hInstance, lpTemplate)) return -1;  // no such template
  return -1;  // making a dialog from its template is still to come
}

void WINAPI EndDialog(HWND /*hDlg*/, INT /*nResult*/) {}
