// The saver window's default behaviour: which input ends the saver (after the password check),
// what the window refuses while it runs, the hidden cursor, and the end of the message loop.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

extern uint16_t anchorTaken;   // the first cursor position has been recorded
extern POINT cursorAnchor;     // screen coordinates
extern uint16_t promptActive;  // an end request is being checked, or the window is closing

LRESULT BaseSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace gyrell
