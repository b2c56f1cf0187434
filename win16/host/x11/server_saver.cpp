/*
 * Resets the server's saver and flushes, so the request leaves at once.
 */
#include "win16/host/x11/server_saver.h"

namespace win16::host {

void ResetServerSaver(::Display* display) {
  XResetScreenSaver(display);
  XFlush(display);
}

}  // namespace win16::host
