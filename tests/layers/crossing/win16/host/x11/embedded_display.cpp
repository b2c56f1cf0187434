// Reaches SDL and the SDL displays, which the X11 units and the embedded display do without.
#include <SDL.h>
#include <X11/Xlib.h>
#include "win16/host/sdl/sdl_x11.h"
