// Menus: the system menu of each window and the modal loop that tracks a popup menu.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// The menu that the window's system-menu box opens: its own copy, else the standard one.
HMENU SystemMenuOf(HWND hwnd);
// Opens the window's system menu below its system-menu box and tracks it until an item is
// chosen (WM_SYSCOMMAND is posted to the window) or the menu is dismissed.
void TrackSystemMenu(HWND hwnd, bool byMouse);
// The popup of the menu being tracked, or NULL_HANDLE.
HWND OpenMenuWindow();
// The window went away: its copy of the system menu goes too.
void ForgetSystemMenu(HWND hwnd);
void StartMenus();
void StopMenus();

}  // namespace win16::user
