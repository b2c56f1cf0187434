// Strings in the platform's ANSI character set, Windows-1252: its letters include the accented
// ones of 0xC0-0xFE and the few letter pairs that live in 0x8A-0x9F; its characters in Unicode.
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

namespace {

// 0x80-0x9F: where Windows-1252 differs from ISO 8859-1.
constexpr char32_t kAnsi80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t UnicodeOfAnsi(uint8_t c) { return c >= 0x80 && c <= 0x9F ? kAnsi80To9F[c - 0x80] : c; }

std::optional<uint8_t> AnsiOfUnicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return uint8_t(c);
  if (c < 0xA0) return std::nullopt;  // the control codes 0x80-0x9F
  for (uint8_t i = 0; i < 32; ++i) {
    if (kAnsi80To9F[i] == c) return uint8_t(0x80 + i);
  }
  return std::nullopt;
}

std::u32string CodePointsOfUtf8(std::string_view utf8) {
  std::u32string points;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const uint8_t lead = *p++;
    if (lead < 0x80) {
      points.push_back(lead);
      continue;
    }
    // The length the lead byte announces, the bits it carries and the least value of that length.
    int more;
    char32_t c, least;
    if ((lead & 0xE0) == 0xC0) {
      more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3, c = lead & 0x07, least = 0x10000;
    } else {
      continue;  // a continuation byte or no lead at all
    }
    const auto* q = p;
    for (; more > 0 && q < end && (*q & 0xC0) == 0x80; --more) c = (c << 6) | (*q++ & 0x3F);
    if (more > 0) continue;  // cut short: the bytes after the lead are read anew
    p = q;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (c >= least && c <= 0x10FFFF && !surrogate) points.push_back(c);
  }
  return points;
}

std::string AnsiOfUtf8(std::string_view utf8) {
  std::string ansi;
  for (const char32_t c : CodePointsOfUtf8(utf8)) {
    if (const std::optional<uint8_t> b = AnsiOfUnicode(c)) ansi.push_back(char(*b));
  }
  return ansi;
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
