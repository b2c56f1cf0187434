// The password check that guards the end of the saver: the prompt and the wrong-password box.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

// Title of the password dialogs and the caption of the help-failure box.
extern const char saverTitle[];

extern uint16_t wrongBoxShown;    // set while the prompt shows the wrong-password box
extern uint16_t wrongBoxClosing;  // set once a command ends the wrong-password box

// TRUE when the saver may close: protection is off, or the prompt got the right password.
BOOL PromptForPassword(HWND window);

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace gyrell
