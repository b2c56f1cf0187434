// A library that the system does without.
#include <zlib.h>
#include <cstdint>
