// What the platform asks of its host: to wait when the program has nothing to do.
#pragma once

#include <cstdint>
#include <optional>

namespace win16 {

class PlatformHost {
 public:
  virtual ~PlatformHost() = default;
  // Called by the message loop when no message is waiting.  The host shows what changed on the
  // screen, then waits until input has been handed to the platform or the tick count has passed
  // `until` (when given).  With a virtual clock it moves the clock to `until` at once.
  virtual void Idle(std::optional<uint32_t> until) = 0;
};

// The host in charge; without one, Idle moves the virtual clock to `until` and, with nothing to
// wait for, reports the dead end on stderr and aborts.  Boot starts without a host and Shutdown
// forgets it.
void SetHost(PlatformHost* host);
void HostIdle(std::optional<uint32_t> until);

}  // namespace win16
