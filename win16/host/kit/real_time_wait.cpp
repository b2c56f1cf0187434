#include "win16/host/kit/real_time_wait.h"

#include "win16/host_contract.h"

#include <algorithm>
#include <poll.h>

namespace win16::host {
namespace {

// How long to wait for events next: at most a slice, and no longer than until the tick count
// `until` or the run's end.  `due`: `until` has passed already (the events that are there are
// still taken).
struct NextWait {
  uint32_t ms;
  bool due;
};

NextWait WaitFor(Ending& ending, std::optional<uint32_t> until) {
  NextWait next{kWaitSliceMs, false};
  if (until) {
    const int32_t ahead = static_cast<int32_t>(*until - kernel::Now());
    next.due = ahead <= 0;
    next.ms = next.due ? 0 : std::min(next.ms, static_cast<uint32_t>(ahead));
  }
  if (std::optional<uint64_t> untilEnd = ending.MsUntilEnd()) {
    next.ms = static_cast<uint32_t>(std::min<uint64_t>(next.ms, *untilEnd));
  }
  return next;
}

}  // namespace

void WaitInSlices(Ending& ending, std::optional<uint32_t> until, const TakeEvents& take) {
  for (;;) {
    const auto [wait, due] = WaitFor(ending, until);
    const bool input = take(wait);
    if (ending.Check() || input || due) return;
  }
}

void WaitReadable(int descriptor, uint32_t ms) {
  pollfd ready{descriptor, POLLIN, 0};
  poll(&ready, 1, static_cast<int>(ms));
}

}  // namespace win16::host
