// Painting one line of text, shared by TextOut, ExtTextOut and DrawText.
#pragma once

#include <win16/win16.h>

#include <cstdint>
#include <string_view>

namespace win16::gdi {

// A line of characters whose cell has its top-left corner at (x, y), in logical coordinates.
struct TextRun {
  int x = 0;
  int y = 0;
  std::string_view chars;
  const int* advances = nullptr;  // distance from each character to the next; nullptr: the font's
  const uint8_t* underlined = nullptr;  // nonzero: underline that character; nullptr: none
};

// Paints `run` in the DC's font and text colour, within the DC's visible region and, when
// `clip` is given, within that rectangle (logical coordinates).  In OPAQUE mode the run's cells
// are filled with the background colour first.  False when `hdc` is no device context or its
// font cannot be loaded.
bool PaintTextRun(HDC hdc, const TextRun& run, const RECT* clip);

}  // namespace win16::gdi
