// The platform's virtual-key codes for a keyboard's keys: by the key's place, as a US keyboard has
// its keys (the scan code follows the place), and as the user's layout has the key.  A place is
// the USB HID usage of the key there (the keyboard page), which SDL's scan codes are and which
// each display's own key numbers translate to.
#pragma once

#include <win16/win16.h>

#include <cstdint>
#include <string_view>

namespace win16::host {

enum class KeyPlace : uint16_t {
  None = 0,
  A = 4,  // to Z = 29
  Z = 29,
  Digit1 = 30,  // to 9 = 38, then 0
  Digit9 = 38,
  Digit0 = 39,
  Return = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  Minus = 45,
  Equals = 46,
  LeftBracket = 47,
  RightBracket = 48,
  Backslash = 49,
  NonUsHash = 50,
  Semicolon = 51,
  Apostrophe = 52,
  Grave = 53,
  Comma = 54,
  Period = 55,
  Slash = 56,
  CapsLock = 57,
  F1 = 58,  // to F12 = 69
  F12 = 69,
  PrintScreen = 70,
  ScrollLock = 71,
  Pause = 72,
  Insert = 73,
  Home = 74,
  PageUp = 75,
  Delete = 76,
  End = 77,
  PageDown = 78,
  Right = 79,
  Left = 80,
  Down = 81,
  Up = 82,
  NumLock = 83,
  KeypadDivide = 84,
  KeypadMultiply = 85,
  KeypadMinus = 86,
  KeypadPlus = 87,
  KeypadEnter = 88,
  Keypad1 = 89,
  Keypad2 = 90,
  Keypad3 = 91,
  Keypad4 = 92,
  Keypad5 = 93,
  Keypad6 = 94,
  Keypad7 = 95,
  Keypad8 = 96,
  Keypad9 = 97,
  Keypad0 = 98,
  KeypadPeriod = 99,
  NonUsBackslash = 100,
  LeftCtrl = 224,
  LeftShift = 225,
  LeftAlt = 226,
  RightCtrl = 228,
  RightShift = 229,
  RightAlt = 230,
};

// The code of the US keyboard's key at the place; 0 for a key the platform has no code for.  With
// Num Lock off the keypad's digit keys are the cursor keys printed on them, as on the platform.
UINT VirtualKeyOfPlace(KeyPlace place, bool numLock);

// The code of the key as the layout has it, from `layoutCharacter`, what the layout puts on the
// key (its character without modifiers; 0 for none), as the period's keyboard drivers gave them:
// a key with a Latin letter on it gives that letter's code (VK_Z for the key labelled Z on a German
// keyboard); a letter's place with a sign of the US keyboard on it, that sign's code (VK_OEM_COMMA
// for the comma at the French keyboard's M); every other key, the code of its place.
UINT VirtualKeyOfLayout(KeyPlace place, char32_t layoutCharacter, bool numLock);

// A press with Right Alt held (and Left Alt not) whose text is not what the key itself carries
// (`keyCharacter`, or that character's capital) got its text from the layout's AltGr.
bool MadeByAltGr(char32_t keyCharacter, std::string_view text);

}  // namespace win16::host
