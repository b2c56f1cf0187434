// The SDL host's key mapping: SDL's keys to the platform's virtual-key codes, as the platform
// documents them (the numbers, not the header's names): by their place, with Num Lock off and
// on, and as the user's layout has them.
#include "win16/host/sdl/keymap.h"

#include <gtest/gtest.h>

namespace win16::host {
namespace {

// A key by its place and the code expected for each state of Num Lock. The two codes differ only
// for the keypad's digits and its period; 0 means that there is no code.
struct KeyCase {
  SDL_Scancode scancode;
  UINT withoutNumLock;
  UINT withNumLock;
};

TEST(HostKeymap, MapsEachPlaceToTheVirtualKeyCodeOfTheUsKey) {
  // Letters and digits have their ASCII codes, A being 0x41. The left and right Shift, Ctrl and
  // Alt share one code per pair, 0x10, 0x11 and 0x12, so the side is lost, and the keypad's Enter
  // gives 0x0D like Return.
  const KeyCase cases[] = {
      {SDL_SCANCODE_A, 0x41, 0x41},
      {SDL_SCANCODE_B, 0x42, 0x42},
      {SDL_SCANCODE_Z, 0x5A, 0x5A},
      {SDL_SCANCODE_0, 0x30, 0x30},
      {SDL_SCANCODE_1, 0x31, 0x31},
      {SDL_SCANCODE_9, 0x39, 0x39},
      {SDL_SCANCODE_F1, 0x70, 0x70},
      {SDL_SCANCODE_F2, 0x71, 0x71},
      {SDL_SCANCODE_F3, 0x72, 0x72},
      {SDL_SCANCODE_F4, 0x73, 0x73},
      {SDL_SCANCODE_F5, 0x74, 0x74},
      {SDL_SCANCODE_F6, 0x75, 0x75},
      {SDL_SCANCODE_F7, 0x76, 0x76},
      {SDL_SCANCODE_F8, 0x77, 0x77},
      {SDL_SCANCODE_F9, 0x78, 0x78},
      {SDL_SCANCODE_F10, 0x79, 0x79},
      {SDL_SCANCODE_F11, 0x7A, 0x7A},
      {SDL_SCANCODE_F12, 0x7B, 0x7B},
      {SDL_SCANCODE_RETURN, 0x0D, 0x0D},
      {SDL_SCANCODE_ESCAPE, 0x1B, 0x1B},
      {SDL_SCANCODE_TAB, 0x09, 0x09},
      {SDL_SCANCODE_BACKSPACE, 0x08, 0x08},
      {SDL_SCANCODE_SPACE, 0x20, 0x20},
      {SDL_SCANCODE_LEFT, 0x25, 0x25},
      {SDL_SCANCODE_UP, 0x26, 0x26},
      {SDL_SCANCODE_RIGHT, 0x27, 0x27},
      {SDL_SCANCODE_DOWN, 0x28, 0x28},
      {SDL_SCANCODE_PAGEUP, 0x21, 0x21},
      {SDL_SCANCODE_PAGEDOWN, 0x22, 0x22},
      {SDL_SCANCODE_END, 0x23, 0x23},
      {SDL_SCANCODE_HOME, 0x24, 0x24},
      {SDL_SCANCODE_INSERT, 0x2D, 0x2D},
      {SDL_SCANCODE_DELETE, 0x2E, 0x2E},
      {SDL_SCANCODE_LSHIFT, 0x10, 0x10},
      {SDL_SCANCODE_RSHIFT, 0x10, 0x10},
      {SDL_SCANCODE_LCTRL, 0x11, 0x11},
      {SDL_SCANCODE_RCTRL, 0x11, 0x11},
      {SDL_SCANCODE_LALT, 0x12, 0x12},
      {SDL_SCANCODE_RALT, 0x12, 0x12},
      {SDL_SCANCODE_CAPSLOCK, 0x14, 0x14},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x90},
      {SDL_SCANCODE_SEMICOLON, 0xBA, 0xBA},
      {SDL_SCANCODE_SLASH, 0xBF, 0xBF},
      {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0xE2},  // the key left of Z
      {SDL_SCANCODE_NONUSHASH, 0xDC, 0xDC},
      // The keypad: digits with Num Lock, the cursor keys printed on them without.
      {SDL_SCANCODE_KP_0, 0x2D, 0x60},
      {SDL_SCANCODE_KP_1, 0x23, 0x61},
      {SDL_SCANCODE_KP_2, 0x28, 0x62},
      {SDL_SCANCODE_KP_3, 0x22, 0x63},
      {SDL_SCANCODE_KP_4, 0x25, 0x64},
      {SDL_SCANCODE_KP_5, 0x0C, 0x65},
      {SDL_SCANCODE_KP_6, 0x27, 0x66},
      {SDL_SCANCODE_KP_7, 0x24, 0x67},
      {SDL_SCANCODE_KP_8, 0x26, 0x68},
      {SDL_SCANCODE_KP_9, 0x21, 0x69},
      {SDL_SCANCODE_KP_PERIOD, 0x2E, 0x6E},
      {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x6F},
      {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x6A},
      {SDL_SCANCODE_KP_MINUS, 0x6D, 0x6D},
      {SDL_SCANCODE_KP_PLUS, 0x6B, 0x6B},
      {SDL_SCANCODE_KP_ENTER, 0x0D, 0x0D},
      // Keys the platform has no code for.
      {SDL_SCANCODE_UNKNOWN, 0, 0},
      {SDL_SCANCODE_F13, 0, 0},
      {SDL_SCANCODE_MUTE, 0, 0},
  };
  for (const KeyCase& c : cases) {
    // Names the key in a failure of either check below, since the codes alone would not tell which
    // row it was.
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(VirtualKeyOfPlace(c.scancode, false), c.withoutNumLock);
    // Keypad 7, for example, gives 0x67 here and 0x24, the code of Home, in the check before.
    EXPECT_EQ(VirtualKeyOfPlace(c.scancode, true), c.withNumLock);
  }
}

TEST(HostKeymap, LetterKeysFollowTheLayoutOtherKeysTheirPlace) {
  struct LayoutCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode layoutKey;  // what the layout puts on the key
    UINT vk;
  };
  // A layout letter from a to z gives its own code wherever it stands: 'z' on the US Y gives 0x5A.
  // A US letter's place that bears a sign gives the code of that sign's key if it has one, as ','
  // on the US M gives 0xBC. What is left goes by place: '+' on the right bracket stays 0xDD, and
  // at the US Q both 0x439 and 0xA7 give 0x51, so a Cyrillic layout still yields the Latin codes.
  const LayoutCase cases[] = {
      {"German Z", SDL_SCANCODE_Y, 'z', 0x5A},
      {"German Y", SDL_SCANCODE_Z, 'y', 0x59},
      {"German \xE4 keeps its place", SDL_SCANCODE_APOSTROPHE, 0xE4, 0xDE},
      {"German sharp s", SDL_SCANCODE_MINUS, 0xDF, 0xBD},
      {"German +", SDL_SCANCODE_RIGHTBRACKET, '+', 0xDD},
      {"German <", SDL_SCANCODE_NONUSBACKSLASH, '<', 0xE2},
      {"French A", SDL_SCANCODE_Q, 'a', 0x41},
      {"French Q", SDL_SCANCODE_A, 'q', 0x51},
      {"French M", SDL_SCANCODE_SEMICOLON, 'm', 0x4D},
      {"French comma at the US M", SDL_SCANCODE_M, ',', 0xBC},
      {"French 2, a digit for SDL", SDL_SCANCODE_2, '2', 0x32},
      {"Dvorak apostrophe at the US Q", SDL_SCANCODE_Q, '\'', 0xDE},
      {"Dvorak S at the US semicolon", SDL_SCANCODE_SEMICOLON, 's', 0x53},
      {"Russian short i at the US Q", SDL_SCANCODE_Q, 0x439, 0x51},
      {"Turkish dotless i at the US I", SDL_SCANCODE_I, 0x131, 0x49},
      {"a US letter's place with another sign", SDL_SCANCODE_Q, 0xA7, 0x51},
      {"keypad", SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0x70},
      {"Space", SDL_SCANCODE_SPACE, ' ', 0x20},
      {"unknown", SDL_SCANCODE_F13, SDLK_F13, 0},
  };
  for (const LayoutCase& c : cases) {
    // Num Lock is passed as on, which is why the keypad row expects the digit's code 0x67 and not
    // 0x24. F13 has no code by place, and its layout key does not give it one either.
    EXPECT_EQ(VirtualKeyOfLayout(c.scancode, c.layoutKey, true), c.vk) << c.what;
  }
}

}  // namespace
}  // namespace win16::host
