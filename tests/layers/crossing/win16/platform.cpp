// The platform's lifetime reaches up into the host.
#include "win16/host/display.h"
#include "win16/kernel/clock.h"
