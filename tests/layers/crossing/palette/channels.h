// Climbs out of its folder.
#include "../core/settings.h"
#include <cstdint>
