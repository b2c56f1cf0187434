#include "win16/kernel/handles.h"

#include "win16/kernel/booted.h"

#include <bitset>

namespace win16::kernel {
namespace {

constexpr uint16_t kFirst = 0x0010;
constexpr uint16_t kLast = 0xFFEF;
constexpr uint32_t kCount = kLast - kFirst + 1;

struct HandleSpace {
  std::bitset<kCount> inUse;
  uint32_t next = 0;  // offset from kFirst where the search for a free value starts
  uint32_t used = 0;
};

Booted<HandleSpace> space("the handle space");

HandleSpace& Space() { return *space; }

}  // namespace

uint16_t AllocateHandle() {
  HandleSpace& s = Space();
  if (s.used == kCount) return 0;
  // Round-robin from the value after the last one handed out, so a released value comes back
  // only after every other free value has had its turn.
  while (s.inUse[s.next]) s.next = (s.next + 1) % kCount;
  uint32_t offset = s.next;
  s.inUse[offset] = true;
  ++s.used;
  s.next = (offset + 1) % kCount;
  return static_cast<uint16_t>(kFirst + offset);
}

void ReleaseHandle(uint16_t handle) {
  if (handle < kFirst || handle > kLast) return;
  HandleSpace& s = Space();
  uint32_t offset = handle - kFirst;
  if (!s.inUse[offset]) return;
  s.inUse[offset] = false;
  --s.used;
}

void StartHandles() { space.Start(); }
void StopHandles() { space.Stop(); }

}  // namespace win16::kernel
