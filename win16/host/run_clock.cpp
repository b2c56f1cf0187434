/*
 * Adds up tick differences into a run's elapsed time, and derives the time left.
 */
#include "win16/host/run_clock.h"

#include "win16/host_contract.h"

namespace win16::host {

RunClock::RunClock(std::optional<uint32_t> seconds) : lastTick_(kernel::Now()) {
  if (seconds) endMs_ = uint64_t{*seconds} * 1000;
}

// A step from 0xFFFFFFF0 to 0x10 adds 32; calls 2^32 ms or more apart lose a whole wrap.
uint64_t RunClock::ElapsedMs() {
  uint32_t now = kernel::Now();
  elapsedMs_ += static_cast<uint32_t>(now - lastTick_);
  lastTick_ = now;
  return elapsedMs_;
}

// Stays at 0 past the end, which TimeUp tests for.
std::optional<uint64_t> RunClock::MsUntilEnd() {
  if (!endMs_) return std::nullopt;
  uint64_t elapsed = ElapsedMs();
  return elapsed >= *endMs_ ? 0 : *endMs_ - elapsed;
}

}  // namespace win16::host
