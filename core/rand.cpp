/*
 * A linear congruential generator whose single static state srand overwrites and rand advances.
 */
#include "core/rand.h"

namespace gyrell {

static uint32_t randState = 0;

int16_t rand() {
  randState = randState * 214013u + 2531011u;
  return (int16_t)((randState >> 16) & 0x7FFF);
}

void srand(uint16_t seed) { randState = seed; }

}  // namespace gyrell
