// Reaches into the platform.
#include "win16/gdi/screen.h"
#include "core/settings.h"
