// Global memory blocks, as far as the rest of the kernel needs to know them.
#pragma once

namespace win16::kernel {
// Frees every block and returns its handle (Reset).
void FreeAllMemory();
}  // namespace win16::kernel
