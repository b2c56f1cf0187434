// The public header reaches into the platform.
#include "win16/kernel/handles.h"
#include <cstdint>
