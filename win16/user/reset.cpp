// USER's state at start-up.

#include "win16/user/reset.h"

#include "win16/user/cursor.h"
#include "win16/user/focus.h"
#include "win16/user/hooks.h"
#include "win16/user/icons.h"
#include "win16/user/input.h"
#include "win16/user/queue.h"
#include "win16/user/timer.h"
#include "win16/user/window.h"

namespace win16::user {

// The desktop is made anew (and paints the screen) on first use after this.
void Reset() {
  ResetWindows();
  ResetQueue();
  ResetTimers();
  ResetFocus();
  ResetInput();
  ResetHooks();
  ResetIcons();
  DesktopHandle();
}

}  // namespace win16::user
