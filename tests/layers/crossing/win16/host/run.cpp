// Reaches into the system.
#include "core/entry.h"
#include <SDL.h>
