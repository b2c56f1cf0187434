// The public header reaches into the platform.
#include <cstdint>
#include "win16/kernel/handles.h"
