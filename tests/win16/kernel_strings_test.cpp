// ANSI strings, the ANSI set in Unicode, and wsprintf.
#include "win16/kernel/ansi.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

TEST(KernelStrings, AnsiUpperMapsWindows1252Letters) {
  // Most pairs lie 0x20 apart, but the letters 0x9A, 0x9C and 0x9E lie 0x10 above their capitals,
  // and 0xFF goes to 0x9F. A single subtraction could not serve them all.
  struct Case {
    uint8_t lower, upper;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF8, 0xD8},
      {0xFE, 0xDE}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
  };
  for (const Case& c : cases) {
    char s[2] = {static_cast<char>(c.lower), 0};
    AnsiUpper(s);
    EXPECT_EQ(static_cast<uint8_t>(s[0]), c.upper) << std::hex << int(c.lower);
  }

  // Nothing else changes: capitals, signs, the division sign, sharp s, micro, and so on.
  int changed = 0;
  // The count starts at 1 because a zero byte would just be an empty string.
  for (int b = 1; b < 256; ++b) {
    char s[2] = {static_cast<char>(b), 0};
    AnsiUpper(s);
    if (static_cast<uint8_t>(s[0]) != b) ++changed;
  }
  // The sum is 26 letters a to z, 30 from 0xE0 to 0xFE without the division sign 0xF7, and the
  // four letters 0x9A, 0x9C, 0x9E and 0xFF.
  EXPECT_EQ(changed, 26 + 30 + 4);
  for (int b : {0xF7, 0xDF, 0xB5, 0xC0, 0x8A, 0x9F, int('_'), int('{'), int('1')}) {
    char s[2] = {static_cast<char>(b), 0};
    AnsiUpper(s);
    EXPECT_EQ(static_cast<uint8_t>(s[0]), b) << std::hex << int(b);
  }

  char text[] = "pw d\xE9j\xE0 vu\xFF";
  EXPECT_EQ(AnsiUpper(text), text) << "in place";
  EXPECT_STREQ(text, "PW D\xC9J\xC0 VU\x9F");
}

// Windows-1252 in Unicode, both ways: ISO 8859-1 but for 0x80-0x9F, where 27 signs and letters
// stand and five bytes are unused.
TEST(KernelStrings, TheAnsiSetInUnicode) {
  using win16::kernel::AnsiOfUnicode;
  using win16::kernel::UnicodeOfAnsi;
  const std::pair<uint8_t, char32_t> known[] = {
      {'A', U'A'},       {0x80, U'\u20AC'}, {0x82, U'\u201A'}, {0x8A, U'\u0160'}, {0x8C, U'\u0152'},
      {0x8E, U'\u017D'}, {0x92, U'\u2019'}, {0x96, U'\u2013'}, {0x99, U'\u2122'}, {0x9C, U'\u0153'},
      {0x9F, U'\u0178'}, {0xA3, U'\u00A3'}, {0xDF, U'\u00DF'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
  };
  for (const auto& [byte, point] : known) {
    EXPECT_EQ(UnicodeOfAnsi(byte), point) << std::hex << int(byte);
    EXPECT_EQ(AnsiOfUnicode(point), byte) << std::hex << int(byte);
  }
  int unused = 0;
  // Each byte goes to Unicode and back. It must return as itself or have no way back, so two bytes
  // can never share a character unnoticed.
  for (int b = 0; b < 256; ++b) {
    const std::optional<uint8_t> back = AnsiOfUnicode(UnicodeOfAnsi(uint8_t(b)));
    if (back) {
      EXPECT_EQ(*back, b);
    } else {
      ++unused;
    }
  }
  EXPECT_EQ(unused, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D";
  // U+0080 and U+009D have no byte although their numbers would fit in one: 0x80 stands for the
  // euro sign and 0x9D is unused.
  for (char32_t none : {U'\u0080', U'\u009D', U'\u0167', U'\u0100', U'\U0001F600'}) {
    EXPECT_FALSE(AnsiOfUnicode(none)) << std::hex << uint32_t(none);
  }
}

TEST(KernelStrings, Utf8BecomesTheCharactersOfTheAnsiSet) {
  using win16::kernel::AnsiOfUtf8;
  // Whatever is malformed or outside the set is dropped without a substitute. In "\xC3\x28" the
  // lead byte goes but "(" stays, since it is no continuation byte. Both overlong forms vanish and
  // leave just the real "/". The first literals are split so that the letter e is not read as a
  // hex digit.
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"\xC5\x93\xC5\xA7\xC5\xA0", "\x9C\x8A"},  // t stroke is not in the set
      {"\xF0\x9F\x98\x80!", "!"},                // nor an emoji
      {"\xC3\x28", "("},                         // cut short
      {"\xC0\xAF\xE0\x80\xAF/", "/"},            // overlong forms of /
      {"\xED\xA0\x80x", "x"},                    // a surrogate
      {"\xA9\xFE\xFFok", "ok"},                  // no lead byte
      {"\xF4\x90\x80\x80", ""},                  // above U+10FFFF
      {"\xE2\x82", ""},                          // the end cuts it short
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiOfUtf8(c.utf8), c.ansi) << c.utf8;
}

// Reduces a result to -1, 0 or 1, so the test relies on the sign of lstrcmpi and not on its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(KernelStrings, LstrcmpiFoldsToLowerCase) {
  // The underscore cases fix the direction of folding: '_' is 0x5F, below 'a' (0x61) but above 'A'
  // (0x41), so folding to capitals would turn the order round. 0xD7 and 0xF7 lie 0x20 apart like a
  // letter pair but must stay different.
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Password", "PASSWORD", 0},
      {"", "", 0},
      {"SAVED_1", "saved_1", 0},
      {"\xC4\xD6\x8A\x9F", "\xE4\xF6\x9A\xFF", 0},  // accented capitals and their small letters
      {"_", "A", -1},                               // '_' before the letters, even capitals
      {"a_b", "aab", -1},
      {"ab", "abc", -1},
      {"b", "A", 1},
      {"\xE9", "z", 1},      // bytes compare unsigned
      {"\xD7", "\xF7", -1},  // multiplication and division signs are no letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments must turn the sign round, which a sort by this comparison depends on.
    EXPECT_EQ(Sign(lstrcmpi(c.b, c.a)), -c.sign);
  }
}

TEST(KernelStrings, LengthCopyAndConcatenation) {
  char buffer[32];
  EXPECT_EQ(lstrcpy(buffer, "Gyrell"), buffer);
  EXPECT_EQ(lstrcat(buffer, "=60"), buffer);
  EXPECT_STREQ(buffer, "Gyrell=60");
  EXPECT_EQ(lstrlen(buffer), 9);
  EXPECT_EQ(lstrlen(""), 0);
  // A null pointer counts as length 0.
  EXPECT_EQ(lstrlen(nullptr), 0);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The buffer is larger than the 1024 bytes wsprintf writes at most.
  char buffer[1100];
  INT n = wsprintf(buffer, format, args...);
  // The returned count leaves out the terminating zero. Checking it here covers each format in the
  // table below.
  EXPECT_EQ(n, static_cast<INT>(std::strlen(buffer))) << format;
  return buffer;
}

TEST(KernelStrings, WsprintfFormats) {
  // Without l an argument is cut to 16 bits, so 65535 prints as -1 with %d. The width includes the
  // prefix: %#06X of 255 gives "0X00FF", six characters. A minus flag overrides the zero flag, and
  // for %5.1s the text is cut to one character before it is padded to five.
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {Format("%u", UINT(0)), "0"},
      {Format("%u", UINT(600)), "600"},
      {Format("%u", UINT(1000)), "1000"},
      {Format("%u", UINT(65535)), "65535"},
      {Format("%lu", DWORD(16777216)), "16777216"},
      {Format("%lu", DWORD(0xFFFFFFFF)), "4294967295"},
      {Format("%d", INT(-1)), "-1"},
      {Format("%i", INT(-32768)), "-32768"},
      {Format("%d", 65535), "-1"},  // without l the argument is 16 bits
      {Format("%u", -1), "65535"},
      {Format("%u", 0x12345), "9029"},  // 0x2345
      {Format("%ld", LONG(-100000)), "-100000"},
      {Format("%ld", LONG(INT32_MIN)), "-2147483648"},
      {Format("%x", UINT(0xBEEF)), "beef"},
      {Format("%X", UINT(0xBEEF)), "BEEF"},
      {Format("%lx", DWORD(0x12345678)), "12345678"},
      {Format("%#x", UINT(255)), "0xff"},
      {Format("%#x", UINT(0)), "0"},
      {Format("%#06X", UINT(255)), "0X00FF"},
      {Format("%5d|", INT(42)), "   42|"},
      {Format("%-5d|", INT(42)), "42   |"},
      {Format("%05d", INT(-42)), "-0042"},
      {Format("%-05u|", UINT(7)), "7    |"},
      {Format("%03u", UINT(1000)), "1000"},  // width is a minimum
      {Format("%.3u", UINT(7)), "007"},
      {Format("%c%c", 'o', 'k'), "ok"},
      {Format("%3c|", 'A'), "  A|"},
      {Format("%s", "abc"), "abc"},
      {Format("%.2s", "abc"), "ab"},
      {Format("%5.1s|", "abc"), "    a|"},
      {Format("%-4s|", "ab"), "ab  |"},
      {Format("%s", ""), ""},
      {Format("100%%"), "100%"},
      {Format("SAVED_%u=%s", UINT(3), "Fast"), "SAVED_3=Fast"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(KernelStrings, WsprintfWritesAtMost1024Bytes) {
  std::string longText(2000, 'y');
  char buffer[2048];
  std::memset(buffer, 'x', sizeof buffer);
  // 1023 characters and the terminating zero fill the 1024 bytes, indexes 0 to 1023. Index 1024
  // must therefore still hold the fill byte.
  EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);
  EXPECT_EQ(std::strlen(buffer), 1023u);
  EXPECT_EQ(buffer[1024], 'x');

  std::memset(buffer, 'x', sizeof buffer);
  // The number is padded on the left to 2000 places, so the digit 5 falls beyond the cut and the
  // last character kept, at index 1022, is a blank.
  EXPECT_EQ(wsprintf(buffer, "%2000u", UINT(5)), 1023) << "a huge width is cut as well";
  EXPECT_EQ(buffer[1022], ' ');
  EXPECT_EQ(buffer[1024], 'x');
}

}  // namespace
