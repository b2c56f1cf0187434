// The active window and the keyboard focus.
#pragma once

#include <win16/win16.h>

namespace win16::user {

HWND ActiveWindow();
HWND FocusWindow();
// Makes the top-level window of `hwnd` (or none) the active window.  The window losing the
// activation may refuse it by answering 0 to WM_NCACTIVATE: then false.  `state` is WA_ACTIVE or
// WA_CLICKACTIVE.
bool Activate(HWND hwnd, WORD state);
// The same (WA_ACTIVE), without the refusal: the window losing the activation is being hidden or
// destroyed.
void ForceActivate(HWND hwnd);
// The active window `gone` is being hidden or has been destroyed: the activation moves to its
// owner when that can take it, else to the top-most window that can, else to none.
void ActivateAnotherThan(HWND gone, HWND owner);
// Moves the focus, sending WM_KILLFOCUS and WM_SETFOCUS.
void MoveFocus(HWND to);
void StartFocus();
void StopFocus();

}  // namespace win16::user
