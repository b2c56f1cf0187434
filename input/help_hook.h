// The message-filter hook that turns F1 in the program's dialog boxes into HelpMessage, posted to
// the dialog.
#pragma once

#include <win16/win16.h>

namespace gyrell {

extern UINT HelpMessage;  // registered at start; 0 when registration failed
extern HHOOK nextHook;    // the hook installed before this one

LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(INT code, WPARAM wParam, LPMSG message);

}  // namespace gyrell
