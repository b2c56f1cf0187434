// The US keyboard's scan codes of set 1, and the control characters of every layout.

#include "win16/user/keyboard.h"

namespace win16::user {

namespace {

// Both functions here answer from fixed data and keep no state, so they can be called in any
// order. One looks a virtual key up in a table to get its scan code and extended flag; the other
// computes the control character a key makes, with or without Ctrl. Each has a value that means
// nothing was found: a zero code or -1.
struct KeyRow {
  BYTE vk;
  BYTE scan;
  // Tells apart keys that share a code: VK_OEM_2 and VK_DIVIDE are both 0x35, and only the second
  // is extended.
  bool extended;
};

// clang-format off
constexpr KeyRow kKeys[] = {
    {VK_ESCAPE, 0x01, false},  {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},        {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},        {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},        {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},   {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},        {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},        {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},        {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},        {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},  {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false},
    {'S', 0x1F, false},        {'D', 0x20, false},        {'F', 0x21, false},
    {'G', 0x22, false},        {'H', 0x23, false},        {'J', 0x24, false},
    {'K', 0x25, false},        {'L', 0x26, false},        {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},   {VK_OEM_3, 0x29, false},   {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},   {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},        {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},        {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false},    {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},      {VK_F2, 0x3C, false},      {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},      {VK_F5, 0x3F, false},      {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},      {VK_F8, 0x42, false},      {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},     {VK_NUMLOCK, 0x45, true},  {VK_SCROLL, 0x46, false},
    {VK_NUMPAD0 + 7, 0x47, false}, {VK_NUMPAD0 + 8, 0x48, false}, {VK_NUMPAD0 + 9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD0 + 4, 0x4B, false}, {VK_NUMPAD0 + 5, 0x4C, false},
    {VK_NUMPAD0 + 6, 0x4D, false}, {VK_ADD, 0x4E, false}, {VK_NUMPAD0 + 1, 0x4F, false},
    {VK_NUMPAD0 + 2, 0x50, false}, {VK_NUMPAD0 + 3, 0x51, false}, {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false}, {VK_F11, 0x57, false},     {VK_F12, 0x58, false},
    {VK_CLEAR, 0x4C, false},   {VK_PAUSE, 0x45, false},   {VK_DIVIDE, 0x35, true},
    {VK_SNAPSHOT, 0x37, true}, {VK_CANCEL, 0x46, true},   {VK_HOME, 0x47, true},
    {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},    {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true},    {VK_END, 0x4F, true},      {VK_DOWN, 0x50, true},
    {VK_NEXT, 0x51, true},     {VK_INSERT, 0x52, true},   {VK_DELETE, 0x53, true},
    {VK_OEM_102, 0x56, false},
};
// clang-format on

}  // namespace

ScanCode ScanCodeOf(UINT vk) {
  // The search goes by `vk`, which appears once per row. The reverse would be ambiguous, since
  // VK_NUMPAD0 + 5 and VK_CLEAR have the same code and flag.
  for (const KeyRow& k : kKeys) {
    if (k.vk == vk) return ScanCode{k.scan, k.extended};
  }
  // No row has code 0, so a zero code can't be mistaken for a key.
  return ScanCode{};
}

int ControlCharacterOf(UINT vk, bool control) {
  // Letter keys have the codes of the capitals, so 'C' gives 67 - 65 + 1 = 3. Without Ctrl a
  // letter falls through to -1, because its character depends on the layout.
  if (control && vk >= 'A' && vk <= 'Z') return int(vk - 'A' + 1);
  switch (vk) {
    case VK_BACK: return control ? 0x7F : 0x08;
    case VK_TAB: return control ? -1 : 0x09;
    case VK_RETURN: return control ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    // A plain space comes from the layout as text, so only Ctrl+Space is answered here.
    case VK_SPACE: return control ? ' ' : -1;
    default: return -1;
  }
}

}  // namespace win16::user
