// The program's pseudo-random generator, shared by the figure and the palette animation.  Its own,
// so that nothing else draws from it: state = state * 214013 + 2531011 (mod 2^32), and each draw
// returns bits 16..30 of the new state.
#pragma once

#include <cstdint>

namespace gyrell {

int16_t rand();             // 0..32767
void srand(uint16_t seed);  // state = seed, upper half 0

}  // namespace gyrell
