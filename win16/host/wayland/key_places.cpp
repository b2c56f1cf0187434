/*
 * Maps a Linux input event code to the physical place of a key, whatever layout is in use, and
 * keeps no state. A switch answers for the codes that need a case of their own; two range checks
 * after it take the codes that can be worked out by subtraction. The arithmetic relies on KeyPlace
 * numbering its letters, its digits from 1 and its function keys in unbroken rows, so reordering
 * that enum breaks the results here.
 */
#include "win16/host/wayland/key_places.h"

#include <linux/input-event-codes.h>

namespace win16::host {

// The code must already have the XKB offset of 8 taken off: KEY_A is 30, and 38 would come out as
// L.
KeyPlace PlaceOfLinuxKey(uint32_t code) {
  using P = KeyPlace;
  // Linux numbers the letters by their rows, the digits from 1 to 0.
  switch (code) {
    // KEY_A is 30 but KEY_B is 48, so no single subtraction serves the letters; each case gives
    // its distance from A instead.
    case KEY_A: return P(int(P::A) + 0);
    case KEY_B: return P(int(P::A) + 1);
    case KEY_C: return P(int(P::A) + 2);
    case KEY_D: return P(int(P::A) + 3);
    case KEY_E: return P(int(P::A) + 4);
    case KEY_F: return P(int(P::A) + 5);
    case KEY_G: return P(int(P::A) + 6);
    case KEY_H: return P(int(P::A) + 7);
    case KEY_I: return P(int(P::A) + 8);
    case KEY_J: return P(int(P::A) + 9);
    case KEY_K: return P(int(P::A) + 10);
    case KEY_L: return P(int(P::A) + 11);
    case KEY_M: return P(int(P::A) + 12);
    case KEY_N: return P(int(P::A) + 13);
    case KEY_O: return P(int(P::A) + 14);
    case KEY_P: return P(int(P::A) + 15);
    case KEY_Q: return P(int(P::A) + 16);
    case KEY_R: return P(int(P::A) + 17);
    case KEY_S: return P(int(P::A) + 18);
    case KEY_T: return P(int(P::A) + 19);
    case KEY_U: return P(int(P::A) + 20);
    case KEY_V: return P(int(P::A) + 21);
    case KEY_W: return P(int(P::A) + 22);
    case KEY_X: return P(int(P::A) + 23);
    case KEY_Y: return P(int(P::A) + 24);
    case KEY_Z: return P(int(P::A) + 25);
    // KEY_0 is 11, one past KEY_9, and so outside the digits' range check below.
    case KEY_0: return P::Digit0;
    // KEY_F11 is 87 while KEY_F10 is 68, so the run from F1 cannot reach it.
    case KEY_F11: return P(int(P::F1) + 10);
    case KEY_F12: return P::F12;

    case KEY_ENTER: return P::Return;
    case KEY_ESC: return P::Escape;
    case KEY_BACKSPACE: return P::Backspace;
    case KEY_TAB: return P::Tab;
    case KEY_SPACE: return P::Space;
    case KEY_MINUS: return P::Minus;
    case KEY_EQUAL: return P::Equals;
    case KEY_LEFTBRACE: return P::LeftBracket;
    case KEY_RIGHTBRACE: return P::RightBracket;
    // Linux has one code for the key above Return on either shape of keyboard.
    case KEY_BACKSLASH: return P::Backslash;
    case KEY_SEMICOLON: return P::Semicolon;
    case KEY_APOSTROPHE: return P::Apostrophe;
    case KEY_GRAVE: return P::Grave;
    case KEY_COMMA: return P::Comma;
    case KEY_DOT: return P::Period;
    case KEY_SLASH: return P::Slash;
    case KEY_102ND: return P::NonUsBackslash;

    case KEY_CAPSLOCK: return P::CapsLock;
    case KEY_NUMLOCK: return P::NumLock;
    case KEY_SCROLLLOCK: return P::ScrollLock;
    // Linux reports the Print Screen key under its SysRq name.
    case KEY_SYSRQ: return P::PrintScreen;
    case KEY_PAUSE: return P::Pause;

    case KEY_INSERT: return P::Insert;
    case KEY_DELETE: return P::Delete;
    case KEY_HOME: return P::Home;
    case KEY_END: return P::End;
    case KEY_PAGEUP: return P::PageUp;
    case KEY_PAGEDOWN: return P::PageDown;
    case KEY_LEFT: return P::Left;
    case KEY_RIGHT: return P::Right;
    case KEY_UP: return P::Up;
    case KEY_DOWN: return P::Down;

    // Num Lock plays no part here: KEY_KP7 is Keypad7 whether it types a digit or moves the
    // cursor.
    case KEY_KPSLASH: return P::KeypadDivide;
    case KEY_KPASTERISK: return P::KeypadMultiply;
    case KEY_KPMINUS: return P::KeypadMinus;
    case KEY_KPPLUS: return P::KeypadPlus;
    case KEY_KPENTER: return P::KeypadEnter;
    case KEY_KP0: return P::Keypad0;
    case KEY_KP1: return P::Keypad1;
    case KEY_KP2: return P::Keypad2;
    case KEY_KP3: return P::Keypad3;
    case KEY_KP4: return P::Keypad4;
    case KEY_KP5: return P::Keypad5;
    case KEY_KP6: return P::Keypad6;
    case KEY_KP7: return P::Keypad7;
    case KEY_KP8: return P::Keypad8;
    case KEY_KP9: return P::Keypad9;
    case KEY_KPDOT: return P::KeypadPeriod;

    case KEY_LEFTCTRL: return P::LeftCtrl;
    case KEY_LEFTSHIFT: return P::LeftShift;
    case KEY_LEFTALT: return P::LeftAlt;
    case KEY_RIGHTCTRL: return P::RightCtrl;
    case KEY_RIGHTSHIFT: return P::RightShift;
    case KEY_RIGHTALT: return P::RightAlt;
    // Leaves only the switch, so that the range checks still get their turn.
    default: break;
  }
  // The digits 1 to 9 and F1 to F10 lie in runs.
  if (code >= KEY_1 && code <= KEY_9) return P(int(P::Digit1) + int(code - KEY_1));
  // KEY_F5 is 63 and KEY_F1 is 59, which gives F1 + 4. Testing the lower bound first keeps the
  // unsigned subtraction from wrapping.
  if (code >= KEY_F1 && code <= KEY_F10) return P(int(P::F1) + int(code - KEY_F1));
  return P::None;
}

}  // namespace win16::host
