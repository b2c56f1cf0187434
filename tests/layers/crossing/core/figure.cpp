// Reaches into the platform.
#include "core/settings.h"
#include "win16/gdi/screen.h"
