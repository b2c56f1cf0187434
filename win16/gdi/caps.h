// The colour depth that GetDeviceCaps reports.  The surface stays 8 bits deep; a host or a test
// sets another depth to see how the program behaves on a display without a palette.
#pragma once

#include <win16/win16.h>

namespace win16::gdi {
// RASTERCAPS has RC_PALETTE only for 8 bits in 1 plane.  Boot sets the configured depth.
void SetDisplayDepth(INT bitsPerPixel, INT planes);
}  // namespace win16::gdi
