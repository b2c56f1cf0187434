// Puts the kernel back into its state at start-up (tests): no memory blocks, no modules besides
// none, no pen system, a virtual clock at tick 0, no host.  The profile directory stays.
#pragma once

namespace win16::kernel {
void Reset();
}
