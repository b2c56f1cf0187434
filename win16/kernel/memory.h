// Global memory blocks, as far as the rest of the kernel needs to know them.
#pragma once

namespace win16::kernel {
// No blocks at Boot; Shutdown frees every block (their handles go with the handle space).
void StartMemory();
void StopMemory();
}  // namespace win16::kernel
