// Icons: the program's icon resources and the system's own.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// The rows of a system icon (IDI_HAND, ...), or nullptr.
const char* const* SystemIconRows(LPCSTR id);
void StartIcons();
void StopIcons();

}  // namespace win16::user
