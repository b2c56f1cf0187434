// Reaches SDL, which the embedded display does without.
#include <SDL.h>
#include <X11/Xlib.h>
