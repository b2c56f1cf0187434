#include "win16/host/x11/lost_connection.h"

#include "win16/host/ending.h"

#include <X11/Xlib.h>

#include <string>

namespace win16::host {
namespace {

// Xlib exits itself when the handler returns, so it never does.
int OnLostConnection(::Display* x) {
  const char* name = x ? DisplayString(x) : nullptr;
  Ending::LoseDisplay("the connection to the X server " + std::string(name ? name : "") +
                      " was lost");
}

}  // namespace

void EndRunOnLostConnection() { XSetIOErrorHandler(OnLostConnection); }

}  // namespace win16::host
