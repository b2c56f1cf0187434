// The 20 static colours of the hardware palette and how colours are matched against entries.
#pragma once

#include <win16/win16.h>

#include <array>
#include <cstdint>

namespace win16::gdi {

inline constexpr int kStaticCount = 20;

// Hardware entries of the static colours, in the platform's order: the default palette's
// entries 0..19 map to these.
inline constexpr std::array<uint8_t, kStaticCount> kStaticIndex = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255};

inline constexpr std::array<PALETTEENTRY, kStaticCount> kStaticColors = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

// Hardware entries 10..245 are free for logical palettes.
inline constexpr int kFirstFree = 10;
inline constexpr int kLastFree = 245;

inline bool IsStaticEntry(int index) { return index < kFirstFree || index > kLastFree; }

// Squared distance of two colours in RGB space.
inline int ColorDistance(const PALETTEENTRY& a, BYTE r, BYTE g, BYTE b) {
  const int dr = int(a.peRed) - r, dg = int(a.peGreen) - g, db = int(a.peBlue) - b;
  return dr * dr + dg * dg + db * db;
}

inline COLORREF ToColorRef(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

}  // namespace win16::gdi
