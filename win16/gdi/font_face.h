// Fonts as they are drawn: the installed outline face that stands for a logical font, at its
// pixel size, with the metrics the platform reports and a one-bit bitmap per character of the
// ANSI set, rendered at first use and kept.
#pragma once

#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct FT_FaceRec_;

namespace win16::gdi {

// A character's pixels: `width` x `rows`, each row `pitch` bytes of bits, high bit first.  Its
// top-left pixel lies `left` to the right of the pen and `top` rows above the baseline (the
// baseline is the first row under the character's body).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int pitch = 0;
  std::vector<uint8_t> bits;

  bool Set(int x, int y) const {
    return bits[size_t(y) * size_t(pitch) + size_t(x / 8)] & (0x80 >> (x % 8));
  }
};

struct FontFace {
  TEXTMETRIC metrics{};             // tmItalic, tmUnderlined and tmStruckOut come from the LOGFONT
  std::array<int, 256> advances{};  // by ANSI code: distance from each character to the next
  int strikeOutRise = 0;            // rows from the baseline up to the strike-out line

  FT_FaceRec_* face = nullptr;
  bool embolden = false;  // bold asked for, but the installed face is not
  mutable std::array<std::optional<Glyph>, 256> glyphs;
};

// The face that draws `font`, made at first use; nullptr when no font can be loaded at all (the
// reason is said once on stderr).
const FontFace* RealizeFont(const LOGFONT& font);
const Glyph& GlyphOf(const FontFace& face, uint8_t c);

}  // namespace win16::gdi
