#include "win16/host/sdl/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace win16::host {
namespace {

constexpr long kStateAdd = 1;        // _NET_WM_STATE's "add" action
constexpr long kSourceApplication = 1;  // EWMH source indication: a normal application

struct Monitor {
  int x, y, width, height;
};

std::vector<Monitor> Monitors(Display* display) {
  std::vector<Monitor> monitors;
  int count = 0;
  if (XineramaIsActive(display)) {
    if (XineramaScreenInfo* screens = XineramaQueryScreens(display, &count)) {
      for (int i = 0; i < count; ++i) {
        monitors.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
      }
      XFree(screens);
    }
  }
  if (monitors.empty()) {
    Screen* screen = DefaultScreenOfDisplay(display);
    monitors.push_back({0, 0, WidthOfScreen(screen), HeightOfScreen(screen)});
  }
  return monitors;
}

ScreenArea Union(const std::vector<Monitor>& monitors) {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const Monitor& m : monitors) {
    left = std::min(left, m.x), top = std::min(top, m.y);
    right = std::max(right, m.x + m.width), bottom = std::max(bottom, m.y + m.height);
  }
  return ScreenArea{left, top, right - left, bottom - top};
}

}  // namespace

struct X11Window::Connection {
  Display* display;  // SDL's own connection: grabs and events belong to it
  Window window;
  Window root;

  Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

  // Whether the window manager lists the hint in _NET_SUPPORTED.
  bool Supports(const char* name) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, Intern("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success || !data) {
      return false;
    }
    const Atom wanted = Intern(name);
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    const bool found = format == 32 && std::find(atoms, atoms + count, wanted) != atoms + count;
    XFree(data);
    return found;
  }

  void SendToRoot(const char* type, const std::array<long, 5>& data) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  }
};

std::optional<ScreenArea> X11MonitorUnion() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  ScreenArea area = Union(Monitors(display));
  XCloseDisplay(display);
  return area;
}

std::unique_ptr<X11Window> X11Window::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  x->root = DefaultRootWindow(x->display);
  return std::unique_ptr<X11Window>(new X11Window(std::move(x)));
}

X11Window::X11Window(std::unique_ptr<Connection> connection)
    : x_(std::move(connection)) {}

X11Window::~X11Window() = default;

void X11Window::AskFullScreen() {
  fullScreen_ = true;
  if (Monitors(x_->display).size() > 1 && !x_->Supports("_NET_WM_FULLSCREEN_MONITORS")) {
    // The window manager's fullscreen state would cover one monitor only: the window goes
    // round it, as screen savers' and lockers' windows do, and keeps itself on top.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(x_->display, x_->window, CWOverrideRedirect, &attributes);
    unmanaged_ = true;
    XFlush(x_->display);
    return;
  }
  // An unmapped window states what it wants in the property itself.
  const Atom states[] = {x_->Intern("_NET_WM_STATE_FULLSCREEN"), x_->Intern("_NET_WM_STATE_ABOVE")};
  XChangeProperty(x_->display, x_->window, x_->Intern("_NET_WM_STATE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
  XFlush(x_->display);
}

void X11Window::AfterMapped() {
  if (!fullScreen_) return;
  if (unmanaged_) {
    KeepOnTop();
    return;
  }
  // A window manager that took no notice of the property before the map hears it now.
  x_->SendToRoot("_NET_WM_STATE", {kStateAdd, long(x_->Intern("_NET_WM_STATE_FULLSCREEN")),
                                   long(x_->Intern("_NET_WM_STATE_ABOVE")), kSourceApplication, 0});
  // The fullscreen state covers one monitor unless told which monitors its edges lie on.
  const std::vector<Monitor> monitors = Monitors(x_->display);
  if (monitors.size() > 1) {
    long top = 0, bottom = 0, left = 0, right = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
      const Monitor& m = monitors[i];
      if (m.y < monitors[top].y) top = long(i);
      if (m.y + m.height > monitors[bottom].y + monitors[bottom].height) bottom = long(i);
      if (m.x < monitors[left].x) left = long(i);
      if (m.x + m.width > monitors[right].x + monitors[right].width) right = long(i);
    }
    x_->SendToRoot("_NET_WM_FULLSCREEN_MONITORS", {top, bottom, left, right, kSourceApplication});
  }
  XFlush(x_->display);
}

void X11Window::MapAgain() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_->display, x_->window, &attributes)) return;
  if (attributes.map_state == IsUnmapped) {
    // A withdrawn window has lost its state; a minimised one keeps it, and mapping it restores it.
    if (fullScreen_ && !unmanaged_) AskFullScreen();
    XMapRaised(x_->display, x_->window);
  } else {
    XRaiseWindow(x_->display, x_->window);
  }
  XFlush(x_->display);
}

void X11Window::KeepOnTop() {
  if (!unmanaged_) return;  // the window manager keeps a fullscreen window above
  XRaiseWindow(x_->display, x_->window);
  XFlush(x_->display);
}

bool X11Window::Grab() {
  // Not confined: a pointer outside a smaller window would be pulled into it, a move the user
  // never made.
  const bool keyboard = XGrabKeyboard(x_->display, x_->window, False, GrabModeAsync,
                                      GrabModeAsync, CurrentTime) == GrabSuccess;
  constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const bool pointer = XGrabPointer(x_->display, x_->window, False, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  return keyboard && pointer;
}

void X11Window::WaitForEvents(uint32_t ms) {
  // Events that Xlib has read already would never make the connection readable again.
  if (XEventsQueued(x_->display, QueuedAlready) > 0) return;
  pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
  poll(&connection, 1, static_cast<int>(ms));
}

std::optional<SDL_Point> X11Window::Pointer() {
  Window root, child;
  int rootX, rootY, windowX, windowY;
  unsigned mask;
  if (!XQueryPointer(x_->display, x_->root, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask)) {
    return std::nullopt;
  }
  return SDL_Point{rootX, rootY};
}

void X11Window::WarpPointer(int x, int y) {
  XWarpPointer(x_->display, None, x_->root, 0, 0, 0, 0, x, y);
  XFlush(x_->display);
}

}  // namespace win16::host
