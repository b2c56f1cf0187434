// USER's state at start-up.

#include "win16/user/reset.h"

#include "win16/user/combobox.h"
#include "win16/user/controls.h"
#include "win16/user/cursor.h"
#include "win16/user/dialog.h"
#include "win16/user/menu.h"
#include "win16/user/winhelp.h"
#include "win16/user/focus.h"
#include "win16/user/hooks.h"
#include "win16/user/icons.h"
#include "win16/user/input.h"
#include "win16/user/listbox.h"
#include "win16/user/queue.h"
#include "win16/user/scrollbar.h"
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
  ResetDialogs();
  ResetMenus();
  ResetHelp();
  RegisterControlClasses();
  RegisterScrollBarClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  DesktopHandle();
}

}  // namespace win16::user
