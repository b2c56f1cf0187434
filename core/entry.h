// The program's entry (WinMain, global) and its two run modes: saver mode covers the screen with
// the saver window until input ends it; configure mode shows the setup dialog.
#pragma once

#include <win16/win16.h>

namespace gyrell {

extern HINSTANCE appInstance;
extern HWND mainWindow;  // the saver window; none in configure mode

// The pen system's registration procedure, looked up by name when a pen system is installed.
typedef void(WINAPI* REGISTERPENAPPPROC)(UINT flags, BOOL registering);

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
INT RunSetup(HINSTANCE instance, BOOL withOwner);

}  // namespace gyrell
