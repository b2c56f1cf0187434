// Calls up into the dialogs, which lie above the window core.
#include "win16/user/dialogs/menu.h"
#include "win16/user/window.h"
