// Logical palettes as device contexts use them: colour resolution and hardware entries.
#pragma once

#include "win16/gdi/state.h"

#include <cstdint>

namespace win16::gdi {

// The 20 static colours as a logical palette, mapped onto their hardware entries.
Palette MakeDefaultPalette();

// The hardware entry that `color` paints with in `dc`: PALETTEINDEX through the DC's palette,
// PALETTERGB the nearest of that palette's entries, a plain RGB the nearest static colour.
uint8_t ResolveColor(const DeviceContext& dc, COLORREF color);

// Forgets the palette's mapping and gives its hardware entries back (they keep their colours
// until another palette takes them).
void UnmapPalette(HPALETTE handle, Palette& palette);

}  // namespace win16::gdi
