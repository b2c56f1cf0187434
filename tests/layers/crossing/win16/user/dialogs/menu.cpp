// Builds on the window core, as the dialogs may.
#include "win16/user/dialogs/dialog.h"
#include "win16/user/window.h"
