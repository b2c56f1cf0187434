// The dialog keyboard's seams: moving the focus among a dialog's controls and keeping the
// default push button's look.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// Moves the focus to a control as the dialog manager does: an edit control's text is selected.
void SetDialogFocus(HWND dialog, HWND control);
// The push button with the focus looks default; without one, the default button does.
void UpdateDefaultLook(HWND dialog);
// Clicks a button as the user would: toggles an automatic check box, checks an automatic radio
// button and unchecks the others of its group, then tells the parent BN_CLICKED.
void ClickDialogButton(HWND control);

}  // namespace win16::user
