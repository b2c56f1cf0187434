#include "input/help_hook.h"

namespace gyrell {

UINT HelpMessage;
HHOOK nextHook;

LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(INT code, WPARAM wParam, LPMSG message) {
  if (code < 0) return DefHookProc(code, wParam, message, &nextHook);
  if (code != MSGF_DIALOGBOX) return 0;  // menus, scroll bars, moving and sizing
  if (message->message != WM_KEYDOWN || message->wParam != VK_F1)
    return DefHookProc(code, wParam, message, &nextHook);

  // From the control with the focus up to the dialog box itself.
  HWND target = message->hwnd;
  while ((GetWindowLong(target, GWL_STYLE) & WS_CHILD) &&
         GetWindowWord(target, GWW_HWNDPARENT) != NULL_HANDLE)
    target = GetWindowWord(target, GWW_HWNDPARENT);
  if (target != NULL_HANDLE) PostMessage(target, HelpMessage, 0, 0);
  return 1;
}

}  // namespace gyrell
