/*
 * Turns an SDL key into a platform virtual-key code, by its place on a US keyboard or by what the
 * user's layout puts on it. The layout lookup starts from the place's code and changes it only for
 * keys that carry characters, so control, navigation and keypad keys come out alike under either
 * lookup. No state is kept: Num Lock is passed in with every call.
 */
#include "win16/host/sdl/keymap.h"

namespace win16::host {
namespace {

bool IsLetter(UINT vk) { return vk >= 'A' && vk <= 'Z'; }

// The keys that carry characters: letters, digits and signs.
bool IsCharacterKey(UINT vk) {
  // VK_OEM_1 to VK_OEM_3 also spans the codes of plus, comma, minus and period, which lie between
  // them. Space and the keypad's keys are left out, so the layout never changes those.
  return IsLetter(vk) || (vk >= '0' && vk <= '9') || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7) || vk == VK_OEM_102;
}

// The US keyboard's key that has the sign unshifted; 0 for another character.
UINT UsKeyOfSign(SDL_Keycode sign) {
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

}  // namespace

UINT VirtualKeyOfPlace(SDL_Scancode scancode, bool numLock) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<UINT>('A' + (scancode - SDL_SCANCODE_A));
  }
  // SDL's scan codes follow the digit row, where 0 comes after 9; it has its own case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<UINT>('1' + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<UINT>(VK_F1 + (scancode - SDL_SCANCODE_F1));
  }
  // With Num Lock on, KP_5 is 4 past KP_1 and gives VK_NUMPAD0 + 5. With it off, these keys fall
  // through to the navigation codes in the switch.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9 && numLock) {
    return static_cast<UINT>(VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1));
  }

  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;

    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;  // the same key on keyboards of either shape
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;

    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;

    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;

    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_1: return VK_END;
    case SDL_SCANCODE_KP_2: return VK_DOWN;
    case SDL_SCANCODE_KP_3: return VK_NEXT;
    case SDL_SCANCODE_KP_4: return VK_LEFT;
    case SDL_SCANCODE_KP_5: return VK_CLEAR;
    case SDL_SCANCODE_KP_6: return VK_RIGHT;
    case SDL_SCANCODE_KP_7: return VK_HOME;
    case SDL_SCANCODE_KP_8: return VK_UP;
    case SDL_SCANCODE_KP_9: return VK_PRIOR;

    // The sides of Shift, Ctrl and Alt share one code, so a caller cannot tell left from right by
    // the result.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;

    default: return 0;
  }
}

UINT VirtualKeyOfLayout(SDL_Scancode scancode, SDL_Keycode layoutKey, bool numLock) {
  const UINT place = VirtualKeyOfPlace(scancode, numLock);
  // This also passes on 0, so a key without a code at its place gets none from the layout either.
  if (!IsCharacterKey(place)) return place;
  // A Latin letter wins over any character place: on a German layout the key at Y's place gives
  // 'z', so the result is 'Z'.
  if (layoutKey >= 'a' && layoutKey <= 'z') return UINT('A' + (layoutKey - 'a'));
  // A letter's place that the layout gives no Latin letter keeps its letter (a Cyrillic or Greek
  // layout's), unless a sign of the US keyboard stands there.
  if (IsLetter(place)) {
    // On a Dvorak layout Q's place carries an apostrophe and becomes VK_OEM_7.
    if (const UINT sign = UsKeyOfSign(layoutKey)) return sign;
  }
  // Digit places stay digits here: a French layout's '&' at the place of 1 still gives '1'.
  return place;
}

}  // namespace win16::host
