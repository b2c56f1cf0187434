// Message-filter hooks.
#pragma once

#include <win16/win16.h>

namespace win16::user {
void StartHooks();
void StopHooks();
}  // namespace win16::user
