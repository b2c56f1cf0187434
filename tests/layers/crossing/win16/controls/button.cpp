// Reaches into the window records of USER.
#include <win16/win16.h>
#include "win16/controls/controls.h"
#include "win16/user/window.h"
