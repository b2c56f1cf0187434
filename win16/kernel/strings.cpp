// Strings in the platform's ANSI character set, Windows-1252: its letters include the accented
// ones of 0xC0-0xFE and the few letter pairs that live in 0x8A-0x9F.
#include "win16/kernel/ansi.h"

#include <win16/win16.h>

#include <cstring>

namespace win16::kernel {

uint8_t AnsiUpperByte(uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // 0xF7 is the division sign
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;       // 0xDF (sharp s) and 0xB5 (micro) have no capital of their own
  }
}

uint8_t AnsiLowerByte(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // 0xD7 is the multiplication sign
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

bool AnsiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AnsiLowerByte(static_cast<uint8_t>(a[i])) != AnsiLowerByte(static_cast<uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace win16::kernel

LPSTR WINAPI AnsiUpper(LPSTR s) {
  for (char* p = s; *p != '\0'; ++p) {
    *p = static_cast<char>(win16::kernel::AnsiUpperByte(static_cast<uint8_t>(*p)));
  }
  return s;
}

INT WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
  using win16::kernel::AnsiLowerByte;
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  // Folding to lower case puts '_' and the other signs between 'Z' and 'a' before the letters.
  while (true) {
    int ca = AnsiLowerByte(*pa++);
    int cb = AnsiLowerByte(*pb++);
    if (ca != cb || ca == 0) return static_cast<INT>(ca - cb);
  }
}

INT WINAPI lstrlen(LPCSTR s) { return s == nullptr ? 0 : static_cast<INT>(std::strlen(s)); }

LPSTR WINAPI lstrcpy(LPSTR dst, LPCSTR src) { return std::strcpy(dst, src); }

LPSTR WINAPI lstrcat(LPSTR dst, LPCSTR src) { return std::strcat(dst, src); }
