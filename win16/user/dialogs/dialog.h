// The dialog manager's seams: dialogs made from a template in memory and the modal loop that
// DialogBox, MessageBox and the menus share.
#pragma once

#include <win16/win16.h>

#include <functional>

namespace win16::user {

// Makes a dialog (hidden unless the template says WS_VISIBLE) and its controls, and sends it
// WM_INITDIALOG.  NULL_HANDLE when it cannot be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DIALOGRESOURCE& tmpl, HWND owner,
                              DLGPROC proc, LPARAM initParam);
// Runs the dialog modally as DialogBox does, filtering with CallMsgFilter(`filterCode`);
// answers EndDialog's result (0 when the dialog went away without one).
INT RunModalDialog(HWND dialog, HWND owner, INT filterCode);
// Takes the next message, letting the host wait while there is none; false as soon as
// `running` says the loop is over.
bool WaitForMessage(MSG& msg, const std::function<bool()>& running);
bool IsDialogWindow(HWND hwnd);
WORD DialogDefaultId(HWND dialog);  // DM_SETDEFID's id, 0 for none
SIZE DialogUnits(HWND dialog);      // the base units of the dialog's font
void StartDialogs();
void StopDialogs();

}  // namespace win16::user
