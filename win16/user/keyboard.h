// The keyboard layout: US scan codes and the characters that keys make.
#pragma once

#include <win16/win16.h>

namespace win16::user {

struct ScanCode {
  BYTE code = 0;
  bool extended = false;
};
// The key's scan code in the US set 1 (0 for keys that have none).
ScanCode ScanCodeOf(UINT vk);

// The character the key makes on a US layout, or -1 when it makes none.
int CharacterOf(UINT vk, bool shift, bool capsLock, bool control);

}  // namespace win16::user
