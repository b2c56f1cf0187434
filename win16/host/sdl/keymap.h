// The platform's virtual-key codes for SDL's keys: by the key's place, as a US keyboard has its
// keys (the scan code follows the place), and as the user's layout has the key.
#pragma once

#include <win16/win16.h>

#include <SDL.h>

namespace win16::host {

// The code of the US keyboard's key at the place; 0 for a key the platform has no code for.  With
// Num Lock off the keypad's digit keys are the cursor keys printed on them, as on the platform.
UINT VirtualKeyOfPlace(SDL_Scancode scancode, bool numLock);

// The code of the key as the layout has it, from `layoutKey`, what the layout puts on the key
// (SDL's keycode: its character without modifiers), as the period's keyboard drivers gave them: a
// key with a Latin letter on it gives that letter's code (VK_Z for the key labelled Z on a German
// keyboard); a letter's place with a sign of the US keyboard on it, that sign's code (VK_OEM_COMMA
// for the comma at the French keyboard's M); every other key, the code of its place.
UINT VirtualKeyOfLayout(SDL_Scancode scancode, SDL_Keycode layoutKey, bool numLock);

}  // namespace win16::host
