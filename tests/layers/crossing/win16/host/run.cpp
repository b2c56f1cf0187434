// Reaches into the system, and SDL, which only the SDL displays see.
#include "core/entry.h"
#include <SDL.h>
