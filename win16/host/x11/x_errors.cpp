/*
 * Keeps one process-wide list of living watches, which each joins when built and leaves when
 * destroyed; a refused request is offered to those on its connection until one takes it, and is
 * otherwise reported.
 */
#include "win16/host/x11/x_errors.h"

#include "win16/host/ending.h"
#include "win16/host/messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win16::host {
namespace {

std::vector<XErrorWatch*>& Watches() {
  static std::vector<XErrorWatch*> watches;
  return watches;
}

// Xlib exits itself when the handler returns, so it never does.
int OnLostConnection(::Display* x) {
  const char* name = x ? DisplayString(x) : nullptr;
  Ending::LoseDisplay("the connection to the X server " + std::string(name ? name : "") +
                      " was lost");
}

}  // namespace

// The watches are looked through here, where their connection is known.
struct XErrorRouter {
  static int OnError(::Display* x, XErrorEvent* error) {
    // Oldest first: with two watches on one connection, the later sees only what the earlier
    // declined.
    for (XErrorWatch* watch : Watches()) {
      if (watch->connection_ == x && watch->take_(*error)) return 0;
    }
    char text[256] = "";
    XGetErrorText(x, error->error_code, text, sizeof text);
    Say("the X server refused request " + std::to_string(error->request_code) + "." +
        std::to_string(error->minor_code) + ": " + text);
    return 0;
  }
};

void HandleXErrors() {
  XSetIOErrorHandler(OnLostConnection);
  XSetErrorHandler(XErrorRouter::OnError);
}

XErrorWatch::XErrorWatch(::Display* connection, Take take)
    : connection_(connection), take_(std::move(take)) {
  // The list holds the bare address, so the object must stay in place while registered.
  Watches().push_back(this);
}

XErrorWatch::~XErrorWatch() { std::erase(Watches(), this); }

bool XErrorWatch::WindowGone(const XErrorEvent& error, unsigned long window) {
  // Drawing requests name a window as a drawable, so its absence can come back as either code.
  return (error.error_code == BadWindow || error.error_code == BadDrawable) &&
         error.resourceid == window;
}

}  // namespace win16::host
