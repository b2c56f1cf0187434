// Climbs out of its folder.
#include <cstdint>
#include "../core/settings.h"
