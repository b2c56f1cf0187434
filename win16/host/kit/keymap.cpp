#include "win16/host/kit/keymap.h"

#include "win16/host_contract.h"

#include <string>

namespace win16::host {
namespace {

bool IsLetter(UINT vk) { return vk >= 'A' && vk <= 'Z'; }

// The keys that carry characters: letters, digits and signs.
bool IsCharacterKey(UINT vk) {
  return IsLetter(vk) || (vk >= '0' && vk <= '9') || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7) || vk == VK_OEM_102;
}

// The US keyboard's key that has the sign unshifted; 0 for another character.
UINT UsKeyOfSign(char32_t sign) {
  switch (sign) {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    default: return 0;
  }
}

// Lower case for the letters of Latin-1, enough to tell a letter from its capital.
char32_t Folded(char32_t c) {
  const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
  return capital ? c + 0x20 : c;
}

// Where `place` lies from `first` in a run of places, when it lies within `first` .. `last`.
bool Within(KeyPlace place, KeyPlace first, KeyPlace last, int& offset) {
  offset = int(place) - int(first);
  return place >= first && place <= last;
}

}  // namespace

UINT VirtualKeyOfPlace(KeyPlace place, bool numLock) {
  using P = KeyPlace;
  int offset;
  if (Within(place, P::A, P::Z, offset)) return UINT('A' + offset);
  if (Within(place, P::Digit1, P::Digit9, offset)) return UINT('1' + offset);
  if (Within(place, P::F1, P::F12, offset)) return UINT(VK_F1 + offset);
  if (Within(place, P::Keypad1, P::Keypad9, offset) && numLock)
    return UINT(VK_NUMPAD0 + 1 + offset);

  switch (place) {
    case P::Digit0: return '0';
    case P::Return: return VK_RETURN;
    case P::Escape: return VK_ESCAPE;
    case P::Backspace: return VK_BACK;
    case P::Tab: return VK_TAB;
    case P::Space: return VK_SPACE;

    case P::Minus: return VK_OEM_MINUS;
    case P::Equals: return VK_OEM_PLUS;
    case P::LeftBracket: return VK_OEM_4;
    case P::RightBracket: return VK_OEM_6;
    case P::Backslash:
    case P::NonUsHash: return VK_OEM_5;  // the same key on keyboards of either shape
    case P::NonUsBackslash: return VK_OEM_102;
    case P::Semicolon: return VK_OEM_1;
    case P::Apostrophe: return VK_OEM_7;
    case P::Grave: return VK_OEM_3;
    case P::Comma: return VK_OEM_COMMA;
    case P::Period: return VK_OEM_PERIOD;
    case P::Slash: return VK_OEM_2;

    case P::CapsLock: return VK_CAPITAL;
    case P::NumLock: return VK_NUMLOCK;
    case P::ScrollLock: return VK_SCROLL;
    case P::PrintScreen: return VK_SNAPSHOT;
    case P::Pause: return VK_PAUSE;

    case P::Insert: return VK_INSERT;
    case P::Delete: return VK_DELETE;
    case P::Home: return VK_HOME;
    case P::End: return VK_END;
    case P::PageUp: return VK_PRIOR;
    case P::PageDown: return VK_NEXT;
    case P::Left: return VK_LEFT;
    case P::Right: return VK_RIGHT;
    case P::Up: return VK_UP;
    case P::Down: return VK_DOWN;

    case P::KeypadDivide: return VK_DIVIDE;
    case P::KeypadMultiply: return VK_MULTIPLY;
    case P::KeypadMinus: return VK_SUBTRACT;
    case P::KeypadPlus: return VK_ADD;
    case P::KeypadEnter: return VK_RETURN;
    case P::Keypad0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case P::KeypadPeriod: return numLock ? VK_DECIMAL : VK_DELETE;
    case P::Keypad1: return VK_END;
    case P::Keypad2: return VK_DOWN;
    case P::Keypad3: return VK_NEXT;
    case P::Keypad4: return VK_LEFT;
    case P::Keypad5: return VK_CLEAR;
    case P::Keypad6: return VK_RIGHT;
    case P::Keypad7: return VK_HOME;
    case P::Keypad8: return VK_UP;
    case P::Keypad9: return VK_PRIOR;

    case P::LeftShift:
    case P::RightShift: return VK_SHIFT;
    case P::LeftCtrl:
    case P::RightCtrl: return VK_CONTROL;
    case P::LeftAlt:
    case P::RightAlt: return VK_MENU;

    default: return 0;
  }
}

UINT VirtualKeyOfLayout(KeyPlace place, char32_t layoutCharacter, bool numLock) {
  const UINT vk = VirtualKeyOfPlace(place, numLock);
  if (!IsCharacterKey(vk)) return vk;
  if (layoutCharacter >= 'a' && layoutCharacter <= 'z') return UINT('A' + (layoutCharacter - 'a'));
  // A letter's place that the layout gives no Latin letter keeps its letter (a Cyrillic or Greek
  // layout's), unless a sign of the US keyboard stands there.
  if (IsLetter(vk)) {
    if (const UINT sign = UsKeyOfSign(layoutCharacter)) return sign;
  }
  return vk;
}

bool MadeByAltGr(char32_t keyCharacter, std::string_view text) {
  if (text.empty()) return false;
  const std::u32string typed = kernel::CodePointsOfUtf8(text);
  const bool own = typed.size() == 1 && keyCharacter && Folded(typed[0]) == Folded(keyCharacter);
  return !own;
}

}  // namespace win16::host
