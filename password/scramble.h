// The scramble every password goes through before it is stored or compared.  A password is never
// unscrambled: a typed one is scrambled the same way and the two texts are compared.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

const int16_t PasswordRoom = 21;  // 20 characters and the terminator

// The end byte is kept in the profile (EndByte in passwordSection); this is its value when the
// key is missing.  Only its low 8 bits count.
extern const char endByteEntry[];
const uint16_t defaultEndByte = 0xB7;

uint16_t MixPasswordByte(uint8_t FAR* byte, uint16_t value);
void ScramblePassword(LPSTR text);

}  // namespace gyrell
