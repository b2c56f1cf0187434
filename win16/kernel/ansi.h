// The platform's ANSI character set, Windows-1252: its case mapping, shared by the string calls
// and the profile reader, which compare names the way lstrcmpi does; and its characters in
// Unicode, for the fonts that draw them and the keyboard that types them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win16::kernel {

uint8_t AnsiUpperByte(uint8_t c);
uint8_t AnsiLowerByte(uint8_t c);

// True when both texts are equal after folding to lower case.
bool AnsiEqualNoCase(std::string_view a, std::string_view b);

// The Unicode code point of a character of the ANSI set.  The five bytes the set leaves unused
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control codes of those numbers.
char32_t UnicodeOfAnsi(uint8_t c);
// The byte of the ANSI set for a code point; none for one that the set lacks, the control codes
// of 0x80-0x9F included.
std::optional<uint8_t> AnsiOfUnicode(char32_t c);

// The code points of a UTF-8 text; a byte that begins no valid sequence is left out.
std::u32string CodePointsOfUtf8(std::string_view utf8);
// The characters of a UTF-8 text that the ANSI set has, in that set; the others are left out.
std::string AnsiOfUtf8(std::string_view utf8);

}  // namespace win16::kernel
