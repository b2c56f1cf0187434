// The platform's virtual-key codes for SDL's physical keys, as on a US keyboard.
#pragma once

#include <win16/win16.h>

#include <SDL.h>

namespace win16::host {

// 0 for a key the platform has no code for.  With Num Lock off the keypad's digit keys are the
// cursor keys printed on them, as on the platform.
UINT VirtualKeyFromScancode(SDL_Scancode scancode, bool numLock);

}  // namespace win16::host
