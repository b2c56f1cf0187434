#include "win16/host/kit/real_time_wait.h"

#include "win16/host_contract.h"

#include <poll.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace win16::host {
namespace {

struct Watched {
  int descriptor;
  std::function<bool()> take;
};

std::vector<Watched>& TheWatched() {
  static std::vector<Watched> watched;
  return watched;
}

// Runs `take` of every watched descriptor that is readable now; true when one brought input.
bool TakeWatched() {
  std::vector<pollfd> ready;
  for (const Watched& w : TheWatched()) ready.push_back({w.descriptor, POLLIN, 0});
  if (ready.empty() || poll(ready.data(), ready.size(), 0) <= 0) return false;
  bool input = false;
  for (const pollfd& p : ready) {
    if (!p.revents) continue;
    // Looked up again: an earlier `take` may have unwatched this one.
    for (const Watched& w : TheWatched()) {
      if (w.descriptor != p.fd) continue;
      std::function<bool()> take = w.take;  // a copy: `take` may unwatch itself
      input |= take();
      break;
    }
  }
  return input;
}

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
    bool input = take(wait);
    input |= TakeWatched();
    if (ending.Check() || input || due) return;
  }
}

void WaitReadable(int descriptor, uint32_t ms) {
  std::vector<pollfd> ready{{descriptor, POLLIN, 0}};
  for (const Watched& w : TheWatched()) ready.push_back({w.descriptor, POLLIN, 0});
  poll(ready.data(), ready.size(), static_cast<int>(ms));
}

void WatchDescriptor(int descriptor, std::function<bool()> take) {
  UnwatchDescriptor(descriptor);
  TheWatched().push_back({descriptor, std::move(take)});
}

void UnwatchDescriptor(int descriptor) {
  std::erase_if(TheWatched(),
                [descriptor](const Watched& w) { return w.descriptor == descriptor; });
}

}  // namespace win16::host
