// Reaches Xlib itself, which the SDL displays reach only through the X11 units.
#include "win16/host/x11/connection.h"
#include <SDL.h>
#include <X11/Xlib.h>
