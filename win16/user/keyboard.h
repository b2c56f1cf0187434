// The keyboard's places and the characters that the platform makes itself: the scan codes of a
// US keyboard's keys, and the control characters, which are the same on every layout.  Every
// other character comes from the user's layout, through the host.
#pragma once

#include <win16/win16.h>

namespace win16::user {

struct ScanCode {
  BYTE code = 0;
  bool extended = false;
};
// The scan code (set 1) of the key that has `vk` on a US keyboard (0 for keys that have none).
ScanCode ScanCodeOf(UINT vk);

// The control character that the key makes with Ctrl (and not Alt) held or not, or -1 when it
// makes none: Backspace, Tab, Enter and Escape, and with Ctrl the letters (1 to 26), Space,
// Enter (line feed) and Backspace (DEL).
int ControlCharacterOf(UINT vk, bool control);

}  // namespace win16::user
