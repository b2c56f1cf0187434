// The mouse and keyboard as USER sees them: the input queue, where each input message goes,
// the keyboard state, the cursor and the capture.
#pragma once

#include "win16/user/queue.h"

namespace win16::user {

// Decides the target of the queued input in order (hit-testing, activation by a click, cursor
// shape) and takes the first resulting message that passes the filter.
bool TakeInputMessage(MSG& msg, const Filter& filter, bool remove);
// After windows changed under the cursor, a mouse move is queued for the window now under it.
void RefreshCursor();
// A window went away: it no longer holds the capture or receives queued input.
void ForgetInputWindow(HWND hwnd);
HCURSOR SystemCursor(LPCSTR id);
void StartInput();
void StopInput();

}  // namespace win16::user
