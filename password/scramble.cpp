#include "password/scramble.h"

#include "core/settings.h"

namespace gyrell {

const char endByteEntry[] = "EndByte";

// The bytes a mixing step may produce: printable, and never one that a profile line could take
// for a section bracket or a key's equals sign.
static BOOL Accepted(uint8_t byte) {
  if (byte >= 0x21 && byte <= 0x7E) return byte != '=' && byte != '[' && byte != ']';
  return byte == 0x91 || byte == 0x92 || byte >= 0xA0;
}

uint16_t MixPasswordByte(uint8_t FAR* byte, uint16_t value) {
  uint8_t mixed = (uint8_t)(*byte ^ (value & 0xFF));
  if (!Accepted(mixed)) return 0;
  *byte = mixed;
  return 1;
}

static uint16_t EndByte() {
  return GetPrivateProfileInt(SaverStrings.passwordSection, endByteEntry, defaultEndByte,
                              SaverStrings.profileFile) &
         0xFF;
}

void ScramblePassword(LPSTR text) {
  AnsiUpper(text);
  uint8_t FAR* bytes = (uint8_t FAR*)text;
  int16_t length = (int16_t)lstrlen(text);
  if (length == 0) return;
  uint16_t endByte = EndByte();

  // Forward pass; each byte is mixed with its left neighbour as this pass has left it.
  for (int16_t i = 0; i < length; i++) {
    uint8_t c = bytes[i];
    MixPasswordByte(&c, (uint16_t)length);
    if (i == 0) {
      MixPasswordByte(&c, endByte);
    } else {
      MixPasswordByte(&c, (uint16_t)i);
      MixPasswordByte(&c, bytes[i - 1]);
    }
    bytes[i] = c;
  }
  if (length < 2) return;

  // Backward pass, with the right neighbour.
  for (int16_t i = (int16_t)(length - 1); i >= 0; i--) {
    uint8_t c = bytes[i];
    MixPasswordByte(&c, (uint16_t)length);
    if (i == length - 1) {
      MixPasswordByte(&c, endByte);
    } else {
      MixPasswordByte(&c, (uint16_t)i);
      MixPasswordByte(&c, bytes[i + 1]);
    }
    bytes[i] = c;
  }
}

}  // namespace gyrell
