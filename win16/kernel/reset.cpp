/*
 * Clears kernel state in one fixed sequence of calls, memory first and the profile-write
 * interruption last, with nothing returned to the caller.
 */
#include "win16/kernel/reset.h"

#include "win16/kernel/clock.h"
#include "win16/kernel/handles.h"
#include "win16/kernel/host.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/module.h"
#include "win16/kernel/profile.h"

namespace win16::kernel {

void Reset() {
  FreeAllMemory();
  UnloadModules();
  ResetHandles();
  UseVirtualClock(0);
  SetHost(nullptr);
  InterruptNextProfileWrite(std::nullopt);
}

}  // namespace win16::kernel
