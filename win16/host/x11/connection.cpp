/*
 * Opens the default X display and sets close-on-exec on its socket.
 */
#include "win16/host/x11/connection.h"

#include <fcntl.h>

namespace win16::host {

XConnection OpenXConnection() {
  XConnection x(XOpenDisplay(nullptr));
  if (x) fcntl(ConnectionNumber(x.get()), F_SETFD, FD_CLOEXEC);
  return x;
}

}  // namespace win16::host
