/*
 * Names the missing state on stderr, then aborts, so callers never regain control.
 */
#include "win16/kernel/booted.h"

#include <cstdio>
#include <cstdlib>

namespace win16::kernel {

void NotBooted(const char* what) {
  std::fprintf(stderr, "win16: %s is used while the platform is not booted\n", what);
  std::abort();
}

}  // namespace win16::kernel
