// Reaches SDL, X11 and the SDL display, none of which a headless display may use.
#include <SDL.h>
#include <X11/Xlib.h>
#include "win16/host/display.h"
#include "win16/host/sdl/sdl_display.h"
