// Where a key lies, from the number a Wayland compositor gives it: Linux's input event code
// (an XKB keycode less 8).
#pragma once

#include "win16/host/kit/keymap.h"

#include <cstdint>

namespace win16::host {

// KeyPlace::None for a key the platform's keyboard has no place for.
KeyPlace PlaceOfLinuxKey(uint32_t code);

}  // namespace win16::host
