// Where a drawing call may paint: its device context, the offset from logical to screen
// coordinates, and the surfaces with their clip regions, all worked out afresh at every call
// (windows move).
#pragma once

#include "win16/gdi/raster.h"
#include "win16/gdi/region.h"
#include "win16/gdi/state.h"

#include <span>

namespace win16::gdi {

// One surface a drawing call paints and the part of it that it may touch.
struct Layer {
  Surface surface;
  const Region* clip = nullptr;  // screen coordinates, within the surface
};

struct Target {
  DeviceContext* dc = nullptr;
  int originX = 0;  // screen x of logical x 0
  int originY = 0;
  const Region* clip = nullptr;  // what of the screen it may touch (and read)
  // Where drawing lands: the screen within `clip` first, then the saved pixels of windows above.
  std::span<const Layer> layers;
};

// False when `hdc` is no device context or its window is gone.  `clipRect` (logical
// coordinates) narrows every clip further.  What it gives is valid until the next call.
bool GetTarget(HDC hdc, Target& out, const RECT* clipRect = nullptr);

}  // namespace win16::gdi
