// The password check that guards the end of the saver.
#pragma once

#include <win16/win16.h>

namespace gyrell {

// Title of the password dialogs and the caption of the help-failure box.
extern const char saverTitle[];

// TRUE when the saver may close: protection is off, or the prompt got the right password.
BOOL PromptForPassword(HWND window);

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace gyrell
