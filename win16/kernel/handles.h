// One 16-bit handle space for every kind of platform object (memory blocks, GDI objects, device
// contexts, windows, icons, ...), so that no two live objects share a value.  Values run from
// 0x0010 to 0xFFEF; a released value is handed out again only after all others have been used.
#pragma once

#include <cstdint>

namespace win16::kernel {
uint16_t AllocateHandle();  // 0 when all are in use
void ReleaseHandle(uint16_t handle);
// Every value free: Boot starts the space, Shutdown drops it.
void StartHandles();
void StopHandles();
}  // namespace win16::kernel
