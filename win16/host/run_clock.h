// How long a run has gone, on the platform's clock, and how long it may go (--seconds).
#pragma once

#include <cstdint>
#include <optional>

namespace win16::host {

class RunClock {
 public:
  // The run ends `seconds` after now, when given.
  explicit RunClock(std::optional<uint32_t> seconds);

  // Milliseconds since the start, summed up in steps, so that the 32-bit tick count may wrap
  // during a run.
  uint64_t ElapsedMs();
  // Until the end; nothing without --seconds.
  std::optional<uint64_t> MsUntilEnd();
  // Whether --seconds have run out.
  bool TimeUp() { return MsUntilEnd() == uint64_t{0}; }

 private:
  std::optional<uint64_t> endMs_;
  uint32_t lastTick_;
  uint64_t elapsedMs_ = 0;
};

}  // namespace win16::host
