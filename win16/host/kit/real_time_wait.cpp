#include "win16/host/kit/real_time_wait.h"

#include <poll.h>

namespace win16::host {

void WaitInSlices(Ending& ending, std::optional<uint32_t> until, const TakeEvents& take) {
  for (;;) {
    const auto [wait, due] = ending.WaitFor(until, kWaitSliceMs);
    const bool input = take(wait);
    if (ending.Check() || input || due) return;
  }
}

void WaitReadable(int descriptor, uint32_t ms) {
  pollfd ready{descriptor, POLLIN, 0};
  poll(&ready, 1, static_cast<int>(ms));
}

}  // namespace win16::host
