// The setup dialog of configure mode.
#pragma once

#include <win16/win16.h>

namespace gyrell {

// Registers the window classes the setup dialog needs (none); TRUE lets the dialog open.
BOOL RegisterSetupClasses(HINSTANCE instance);

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace gyrell
