/*
 * Keeps one tick state from StartClock to StopClock; using it outside that span ends in NotBooted.
 * A virtual tick is stored, while a real one is computed on each read.
 */
#include "win16/kernel/clock.h"

#include "win16/kernel/booted.h"

#include <win16/win16.h>

#include <ctime>

namespace win16::kernel {
namespace {

uint64_t Milliseconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

struct Clock {
  // A freshly started clock is virtual and stands at tick 0.
  bool isVirtual = true;
  uint32_t virtualTick = 0;
  uint32_t realStart = 0;   // tick count at realOrigin
  uint64_t realOrigin = 0;  // CLOCK_MONOTONIC milliseconds when the real clock was chosen
};

Booted<Clock> clock("the clock");

Clock& TheClock() { return *clock; }

}  // namespace

void StartClock() { clock.Start(); }
void StopClock() { clock.Stop(); }

void UseRealClock(std::optional<uint32_t> startTick) {
  Clock& c = TheClock();
  c.isVirtual = false;
  // CLOCK_BOOTTIME includes time spent suspended; CLOCK_MONOTONIC, which measures the progress
  // from here, does not.
  c.realStart = startTick.value_or(static_cast<uint32_t>(Milliseconds(CLOCK_BOOTTIME)));
  c.realOrigin = Milliseconds(CLOCK_MONOTONIC);
}

void UseVirtualClock(uint32_t startTick) {
  Clock& c = TheClock();
  c.isVirtual = true;
  c.virtualTick = startTick;
}

bool IsVirtualClock() { return TheClock().isVirtual; }

uint32_t Now() {
  const Clock& c = TheClock();
  if (c.isVirtual) return c.virtualTick;
  // Unsigned addition wraps: a start of 0xFFFFFFF0 plus 32 elapsed milliseconds gives 0x10.
  return c.realStart + static_cast<uint32_t>(Milliseconds(CLOCK_MONOTONIC) - c.realOrigin);
}

void AdvanceVirtualClock(uint32_t ms) {
  Clock& c = TheClock();
  if (c.isVirtual) c.virtualTick += ms;
}

}  // namespace win16::kernel

DWORD WINAPI GetTickCount() { return win16::kernel::Now(); }
