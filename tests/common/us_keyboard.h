// Keys pressed as the host hands them from a US layout: each press with the characters that the
// layout makes of it, as SDL's text input gives them, so that a test types as a user does.
#pragma once

#include "win16/user/input.h"

#include <win16/win16.h>

#include <string>

namespace gyrell::test {

// The characters that a US layout makes of the key, with Shift held or not: those of the
// letters, digits, signs and Space; none for every other key.
inline std::string UsText(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return std::string(1, char(shift ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') return std::string(1, shift ? ")!@#$%^&*("[vk - '0'] : char(vk));
  struct Sign {
    UINT vk;
    char plain, shifted;
  };
  static constexpr Sign signs[] = {
      {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
      {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '},
  };
  for (const Sign& s : signs) {
    if (s.vk == vk) return std::string(1, shift ? s.shifted : s.plain);
  }
  return "";
}

// A key going down or up with `held` (VK_SHIFT, VK_CONTROL, VK_MENU, or 0 for none) held: a press
// with Ctrl brings no characters.
inline void UsKey(UINT vk, bool down, UINT held = 0) {
  win16::user::Key(vk, down, down && held != VK_CONTROL ? UsText(vk, held == VK_SHIFT) : "");
}

}  // namespace gyrell::test
