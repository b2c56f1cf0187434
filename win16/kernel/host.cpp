#include "win16/kernel/host.h"

#include "win16/kernel/clock.h"
#include "win16/kernel/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace win16 {
namespace {

PlatformHost*& CurrentHost() {
  static PlatformHost* host = nullptr;
  return host;
}

// Without a host nothing can deliver input, so only the clock can move: a virtual clock jumps to
// the wake-up time, a real one is slept through.
void IdleWithoutHost(std::optional<uint32_t> until) {
  if (!until) {
    std::fputs("win16: the message loop waits for input that cannot come\n", stderr);
    std::abort();
  }
  int32_t ahead = static_cast<int32_t>(*until - kernel::Now());
  if (ahead <= 0) return;
  if (kernel::IsVirtualClock()) {
    kernel::AdvanceVirtualClock(static_cast<uint32_t>(ahead));
    return;
  }
  timespec ts{ahead / 1000, (ahead % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

void SetHost(PlatformHost* host) { CurrentHost() = host; }

void HostIdle(std::optional<uint32_t> until) {
  kernel::CommitProfiles();  // the program waits: what it wrote so far is one update
  if (PlatformHost* host = CurrentHost()) {
    host->Idle(until);
  } else {
    IdleWithoutHost(until);
  }
}

}  // namespace win16
