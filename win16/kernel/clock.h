// The clock behind GetTickCount.  The host chooses it: real milliseconds counted from a start
// value, or a virtual clock that moves only when the message loop waits (tests, recordings).
#pragma once

#include <cstdint>
#include <optional>

namespace win16::kernel {

// Boot starts the clock as the platform's configuration says; Shutdown drops it.  The calls
// below change it while the platform runs.
void StartClock();
void StopClock();

// Real time.  The tick count starts at `startTick`, or at the milliseconds since boot.
void UseRealClock(std::optional<uint32_t> startTick = std::nullopt);
// Virtual time, starting at `startTick`; it changes only through AdvanceVirtualClock.
void UseVirtualClock(uint32_t startTick);
bool IsVirtualClock();

// The current tick count, wrapping after 2^32 ms.
uint32_t Now();

// Moves a virtual clock forward by `ms` (no effect on a real clock).
void AdvanceVirtualClock(uint32_t ms);

}  // namespace win16::kernel
