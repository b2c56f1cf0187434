// The system's own icons.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// The rows of a system icon (IDI_HAND, ...), or nullptr.
const char* const* SystemIconRows(LPCSTR id);

}  // namespace win16::user
