// The emulated display: one 8-bit surface with a 256-entry hardware palette.  Entries 0-9 and
// 246-255 hold the 20 static colours; the others are free for logical palettes.  The host reads
// the surface, the palette and what changed since it last presented.
#pragma once

#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <vector>

namespace win16::gdi {

struct Screen {
  INT width = 640;
  INT height = 480;
  std::vector<uint8_t> pixels;            // width * height palette indices, row by row
  std::array<PALETTEENTRY, 256> palette;  // the hardware palette (peFlags unused)
  RECT dirty{};                           // pixels changed since the last present; empty: none
  bool paletteChanged = true;             // palette changed since the last present
};

Screen& TheScreen();
// Boot makes the screen: black, of the given size, with the static colours and every other
// entry free.  Shutdown drops it.
void StartScreen(INT width, INT height);
void StopScreen();
// Records that pixels inside `r` changed.
void MarkDirty(const RECT& r);
// Called by the host after it has shown the screen.
void ClearChanges();

}  // namespace win16::gdi
