// Comparing tick counts.  The tick count is 32-bit milliseconds and wraps after about 49.7 days, so
// "later" is decided by the signed distance between the two counts: a time up to 2^31 - 1 ms after
// the stored one counts as later, also across the wrap.  The stored time itself is not later.
#pragma once

#include <cstdint>

namespace gyrell {

inline bool TickIsLater(uint32_t now, uint32_t stored) { return (int32_t)(now - stored) > 0; }

}  // namespace gyrell
