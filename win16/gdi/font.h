// Font objects: the stock System font, the face that draws a font object, and the base units
// that dialog templates are measured in.
#pragma once

#include "win16/gdi/font_face.h"

#include <win16/win16.h>

namespace win16::gdi {

// The face of a font object, or nullptr.
const FontFace* FaceOfFont(HFONT font);

// The stock System font: the sans-serif family, bold, with a 16-pixel cell.
LOGFONT SystemLogFont();

// The dialog base units of `font`: cx is the average width of the 52 letters "A".."Z" and
// "a".."z", rounded as the platform rounds it ((total / 26 + 1) / 2), cy the font's cell height.
// A dialog unit is MulDiv(units, cx, 4) pixels across and MulDiv(units, cy, 8) down.  When the
// font cannot be loaded the units are those of the platform's usual System font, 8 x 16.
SIZE DialogBaseUnits(HFONT font);

}  // namespace win16::gdi
