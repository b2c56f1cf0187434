// Case mapping of the platform's ANSI character set (Windows-1252), shared by the string calls
// and the profile reader, which compare names the way lstrcmpi does.
#pragma once

#include <cstdint>
#include <string_view>

namespace win16::kernel {

uint8_t AnsiUpperByte(uint8_t c);
uint8_t AnsiLowerByte(uint8_t c);

// True when both texts are equal after folding to lower case.
bool AnsiEqualNoCase(std::string_view a, std::string_view b);

}  // namespace win16::kernel
