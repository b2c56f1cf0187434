// Timers: their messages, due times and resolution.
#pragma once

#include "win16/user/queue.h"

#include <cstdint>
#include <optional>

namespace win16::user {

// Makes WM_TIMER for the most overdue timer that passes the filter; removing it moves the
// timer's due time to the first point of its grid after now.
bool TakeTimerMessage(MSG& msg, const Filter& filter, bool remove);
// When the next timer that passes the filter is due.
std::optional<uint32_t> NextTimerDue(const Filter& filter);
void KillWindowTimers(HWND hwnd);
// The TIMERPROC that a WM_TIMER's lParam names, or nullptr.
TIMERPROC TimerProcOf(LPARAM lParam);
// Boot starts the timers with the resolution that periods round up to (milliseconds).
void StartTimers(uint32_t resolution);
void StopTimers();

}  // namespace win16::user
