// Puts the kernel back into its state at start-up (tests): no memory blocks, no modules, no pen
// system, every handle free, a virtual clock at tick 0, no host, no pending profile-write
// interruption.  The profile directory stays.
#pragma once

namespace win16::kernel {
void Reset();
}
