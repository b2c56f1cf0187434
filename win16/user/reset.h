// Puts USER back into its state at start-up (tests): no classes besides the system's, no windows,
// empty queues, no timers or hooks, the cursor at the screen's centre, timer resolution 55 ms.
#pragma once

#include <cstdint>

namespace win16::user {
void Reset();
// Periods of timers round up to this resolution (the host's --timer-ms).
void SetTimerResolution(uint32_t ms);
}  // namespace win16::user
