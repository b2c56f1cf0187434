// Reaches up into USER.
#include "win16/user/window.h"
