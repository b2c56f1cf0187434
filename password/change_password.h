// The dialog that sets, changes or removes the saver's password; the setup dialog opens it.
#pragma once

#include "password/scramble.h"

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

const DWORD HelpContextPassword = 9000;  // the help topic of the dialog

extern char storedPassword[PasswordRoom];  // scrambled, as read when the dialog started
extern uint16_t helpStarted;               // the result of the last help request

// Ends with TRUE when a new password was stored, FALSE when cancelled.
BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace gyrell
