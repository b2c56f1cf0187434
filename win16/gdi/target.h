// Where a drawing call may paint: its device context, the offset from logical to screen
// coordinates and the clip region, all worked out afresh at every call (windows move).
#pragma once

#include "win16/gdi/region.h"
#include "win16/gdi/state.h"

namespace win16::gdi {

struct Target {
  DeviceContext* dc = nullptr;
  int originX = 0;  // screen x of logical x 0
  int originY = 0;
  const Region* clip = nullptr;  // screen coordinates, within the screen; valid until the next call
};

// False when `hdc` is no device context or its window is gone.
bool GetTarget(HDC hdc, Target& out);

}  // namespace win16::gdi
