// Reaches the display library.
#include <SDL.h>
#include <fontconfig/fontconfig.h>
