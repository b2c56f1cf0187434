// The non-client area: the frame and caption that DefWindowProc paints, and what it does with
// clicks on it and with the system keys.
#pragma once

#include "win16/gdi/region.h"
#include "win16/user/window.h"

#include <win16/win16.h>

namespace win16::user {

// Paints the frame, the caption and the system-menu box at once.
void PaintFrame(HWND hwnd, bool active);
// DefWindowProc's handling of the frame, the caption and the system menu; false when the
// message is not one of these, so that DefWindowProc goes on with it.
bool NonClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// What the caption and the system-menu box open lies above the window core: the menus and the
// move loop install it at boot.  Until they do, the frame opens nothing and greys nothing.
struct FrameCommands {
  void (*trackSystemMenu)(HWND hwnd, bool byMouse) = nullptr;
  void (*trackMove)(HWND hwnd, bool byMouse, POINT pressed) = nullptr;
  bool (*closeGreyed)(HWND hwnd) = nullptr;  // the window's system menu greys its Close
};
void SetFrameCommands(const FrameCommands& commands);

}  // namespace win16::user
