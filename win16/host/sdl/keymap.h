// The platform's virtual-key codes for SDL's keys (kit/keymap.h): SDL's scan codes are the places'
// USB HID usages.
#pragma once

#include "win16/host/kit/keymap.h"

#include <win16/win16.h>

#include <SDL.h>

namespace win16::host {

static_assert(int(KeyPlace::A) == SDL_SCANCODE_A && int(KeyPlace::Digit0) == SDL_SCANCODE_0 &&
              int(KeyPlace::F12) == SDL_SCANCODE_F12 &&
              int(KeyPlace::Keypad0) == SDL_SCANCODE_KP_0 &&
              int(KeyPlace::NonUsBackslash) == SDL_SCANCODE_NONUSBACKSLASH &&
              int(KeyPlace::RightAlt) == SDL_SCANCODE_RALT);

inline KeyPlace PlaceOf(SDL_Scancode scancode) { return KeyPlace(scancode); }

// The code of the US keyboard's key at the place; 0 for a key the platform has no code for.
inline UINT VirtualKeyOfPlace(SDL_Scancode scancode, bool numLock) {
  return VirtualKeyOfPlace(PlaceOf(scancode), numLock);
}

// The code of the key as the layout has it, from `layoutKey`, what the layout puts on the key
// (SDL's keycode: its character without modifiers).
inline UINT VirtualKeyOfLayout(SDL_Scancode scancode, SDL_Keycode layoutKey, bool numLock) {
  const char32_t character = layoutKey & SDLK_SCANCODE_MASK ? 0 : char32_t(layoutKey);
  return VirtualKeyOfLayout(PlaceOf(scancode), character, numLock);
}

}  // namespace win16::host
