// Reaches Xlib itself, which the SDL displays reach only through the X11 units.
#include <SDL.h>
#include <X11/Xlib.h>
#include "win16/host/x11/connection.h"
