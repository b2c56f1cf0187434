// Menus: the system menu of each window and the modal loop that tracks a popup menu.
#pragma once

#include <win16/win16.h>

#include <string>
#include <vector>

namespace win16::user {

struct MenuItem {
  UINT id = 0;       // 0 for a separator
  UINT flags = 0;    // MF_SEPARATOR, MF_GRAYED
  std::string text;  // a tab separates the shortcut shown at the right
};

// The menu that the window's system-menu box opens: its own copy, else the standard one.
HMENU SystemMenuOf(HWND hwnd);
// Opens the window's system menu below its system-menu box and tracks it until an item is
// chosen (WM_SYSCOMMAND is posted to the window) or the menu is dismissed.
void TrackSystemMenu(HWND hwnd, bool byMouse);
// Opens a popup menu of these items with its top left at `at` on the screen (for the platform's
// own windows) and tracks it: the id of the item chosen, or 0 when it was dismissed.
UINT TrackMenuAt(HWND owner, std::vector<MenuItem> items, POINT at);
// The popup of the menu being tracked, or NULL_HANDLE.
HWND OpenMenuWindow();
// The window went away: its copy of the system menu goes too.
void ForgetSystemMenu(HWND hwnd);
void StartMenus();
void StopMenus();

}  // namespace win16::user
