// GDI's state besides its objects: where windows' device contexts draw, the hardware palette's
// holders, and the display's depth.
#pragma once

#include "win16/gdi/dc.h"
#include "win16/gdi/object_store.h"

#include <win16/win16.h>

#include <array>

namespace win16::gdi {

struct Gdi {
  GeometryProvider provider = nullptr;
  // The palette that holds each hardware entry (NULL_HANDLE: a static or a free entry), and
  // whether it holds it for a PC_RESERVED entry.
  std::array<HPALETTE, 256> holder{};
  std::array<bool, 256> animated{};
  INT bitsPerPixel = 8;
  INT planes = 1;
};

// GDI as it stands.  Boot starts it with the stock objects (after the screen); Shutdown drops it.
Gdi& TheGdi();
void StartGdi();
void StopGdi();

}  // namespace win16::gdi
