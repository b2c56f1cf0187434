// Reaches a display library of its own.
#include <wayland-client.h>
#include "win16/gdi/dc.h"
