// How a display that keeps real time waits between frames: in slices, so that signals and the end
// of the run are noticed soon, until its events bring input, the tick count it waits for, or the
// run's end.  Besides the display's own events, every wait wakes on the descriptors watched here
// (a group of runs' input).
#pragma once

#include "win16/host/ending.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace win16::host {

// The longest single wait for events, so that signals, the end of the run and what a display
// looks at between its events (a pointer moving outside a smaller saver window) are noticed soon.
constexpr uint32_t kWaitSliceMs = 50;

// Takes the display's events, waiting at most `ms` for them (none: 0); true when input came.
using TakeEvents = std::function<bool(uint32_t ms)>;

// Waits in slices of at most kWaitSliceMs until `take` reports input, the tick count `until` has
// come, or `ending` has something to do (then it has done it).  After each slice the watched
// descriptors that are readable are taken.
void WaitInSlices(Ending& ending, std::optional<uint32_t> until, const TakeEvents& take);

// Waits until `descriptor`, or one of the watched descriptors, has something to read or `ms`
// pass; a signal cuts it short.
void WaitReadable(int descriptor, uint32_t ms);

// A descriptor that every wait wakes on: whenever it is readable (or at its end of file) after a
// slice, `take` runs, true when input went to the platform.  `take` may unwatch it.
void WatchDescriptor(int descriptor, std::function<bool()> take);
void UnwatchDescriptor(int descriptor);

}  // namespace win16::host
