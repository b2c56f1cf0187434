// Reaches into the system, into USER's insides past the host's contract, and SDL, which only
// the SDL displays see.
#include <SDL.h>
#include "core/entry.h"
#include "win16/user/window.h"
