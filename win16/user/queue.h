// The program's message queue: posted messages and the quit request, and the order in which
// GetMessage and PeekMessage take messages from it and from input, painting and timers.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// The window and message-number filter of GetMessage and PeekMessage.
struct Filter {
  HWND hwnd = NULL_HANDLE;  // none: every window; else the window and its descendants
  UINT first = 0;
  UINT last = 0;  // first = last = 0: every message

  bool AcceptsWindow(HWND h) const;
  bool AcceptsMessage(UINT message) const;
  bool Accepts(HWND h, UINT message) const { return AcceptsWindow(h) && AcceptsMessage(message); }
};

// Takes the next message that passes the filter: posted messages, then WM_QUIT, then input,
// then WM_PAINT, then WM_TIMER.
bool TakeMessage(MSG& msg, const Filter& filter, bool remove);
// Drops what is posted to a window that goes away.
void PurgeMessages(HWND hwnd);
void StartQueue();
void StopQueue();

}  // namespace win16::user
