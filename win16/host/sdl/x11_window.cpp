/*
 * Works on SDL's window with plain Xlib calls. X11Window borrows SDL's own connection;
 * X11IndexedView opens a second one and lays an 8-bit child window over the first; the free
 * functions open a connection just long enough to ask about the display. AskFullScreen comes
 * before the window is mapped and AfterMapped once it is: the first decides whether the window
 * manager is left out, and the raising and remapping methods act on that choice. OwnColormap must
 * succeed before StoreColours or InstallColormap has any effect on the window. X reports refused
 * requests late, so an error watch on the connection records that the window has gone.
 */
#include "win16/host/sdl/x11_window.h"

#include "win16/host/kit/real_time_wait.h"
#include "win16/host/x11/visual_class.h"
#include "win16/host/x11/x_errors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>

#include <SDL_syswm.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <new>
#include <string>
#include <vector>

namespace win16::host {
namespace {

constexpr long kStateAdd = 1;        // _NET_WM_STATE's "add" action
constexpr long kSourceApplication = 1;  // EWMH source indication: a normal application
constexpr unsigned long kAllDesktops = 0xFFFFFFFF;  // _NET_WM_DESKTOP: on every desktop

struct Monitor {
  int x, y, width, height;
};

// Falls back to the whole default screen when Xinerama is inactive or reports nothing, so the list
// is never empty. Union and AfterMapped rely on that. The order is Xinerama's own, which gives the
// indices that AfterMapped sends.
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

// Needs at least one monitor, since the starting extremes would overflow in the subtraction.
// Monitors of 1920 x 1080 at 0,0 and 1280 x 1024 at 1920,0 give left 0, top 0, right 3200 and
// bottom 1080, so an area of 3200 x 1080.
ScreenArea Union(const std::vector<Monitor>& monitors) {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const Monitor& m : monitors) {
    left = std::min(left, m.x), top = std::min(top, m.y);
    right = std::max(right, m.x + m.width), bottom = std::max(bottom, m.y + m.height);
  }
  return ScreenArea{left, top, right - left, bottom - top};
}

// Whether `mask` is 8 contiguous bits: a channel of 256 entries.
bool EightBits(unsigned long mask) { return mask && mask >> std::countr_zero(mask) == 0xff; }

// Entry i of `colormap` set to colours[i]; a pixel picks each channel's entry by the bits at the
// given shifts (all 0 on PseudoColor).
void Store(Display* display, Colormap colormap, const std::array<int, 3>& shifts,
           const std::array<PALETTEENTRY, 256>& colours) {
  std::array<XColor, 256> cells;
  for (unsigned long i = 0; i < 256; ++i) {
    // With shifts 16, 8 and 0, entry 5 is pixel 0x050505, which sets place 5 of the three channels
    // at once; with shifts of 0 it is simply pixel 5.
    cells[i].pixel = i << shifts[0] | i << shifts[1] | i << shifts[2];
    // X takes 16 bits a channel. Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and
    // 0xff reaches the full 0xffff.
    cells[i].red = static_cast<unsigned short>(colours[i].peRed * 257);
    cells[i].green = static_cast<unsigned short>(colours[i].peGreen * 257);
    cells[i].blue = static_cast<unsigned short>(colours[i].peBlue * 257);
    cells[i].flags = DoRed | DoGreen | DoBlue;
  }
  // The server refuses this for read-only cells, so both callers pass colormaps made with
  // AllocAll.
  XStoreColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
  XFlush(display);
}

bool Installed(Display* display, Window window, Colormap colormap) {
  int count = 0;
  Colormap* installed = XListInstalledColormaps(display, window, &count);
  if (!installed) return false;
  const bool found = std::find(installed, installed + count, colormap) != installed + count;
  XFree(installed);
  // A colormap of 0 means none was made, and it never counts as installed.
  return colormap && found;
}

}  // namespace

// The display and the window are borrowed: nothing here closes or destroys them. The X11Window
// must go while SDL's connection is still open, as its destructor makes requests on it.
struct X11Window::Connection {
  Display* display;  // SDL's own connection: grabs and events belong to it
  Window window;
  Window root;
  std::unique_ptr<XErrorWatch> errors;  // takes what is refused about the window: it is gone

  Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

  // Whether the window manager lists the hint in _NET_SUPPORTED.
  bool Supports(const char* name) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 atoms are read; a hint listed beyond them
    // counts as unsupported.
    if (XGetWindowProperty(display, root, Intern("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success || !data) {
      return false;
    }
    const Atom wanted = Intern(name);
    // Xlib returns items of format 32 as an array of long, even where long has 64 bits, and Atom
    // has that size. Any other format would be misread through this cast, so the test below
    // rejects it first.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    const bool found = format == 32 && std::find(atoms, atoms + count, wanted) != atoms + count;
    XFree(data);
    return found;
  }

  // EWMH requests are client messages about a window sent to the root; the two substructure masks
  // are what bring them to the window manager. Nothing is flushed here, so the caller can send
  // several and flush once.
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

Done X11ColormapsShow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  Done shows;
  int opcode, event, error;
  // By convention a compositing manager owns a selection named after its screen: for screen 0 that
  // is _NET_WM_CM_S0. An owner is taken as proof that one is running.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) {
    shows = Problem::Declined(
        "Xwayland's compositor shows windows in true colour, not through colormaps");
  } else if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) {
    shows = Problem::Declined(
        "a compositing manager draws the windows in true colour, not through colormaps");
  }
  XCloseDisplay(display);
  return shows;
}

bool X11DefaultVisualIndexed() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  const bool indexed = visual->c_class == PseudoColor && DefaultDepth(display, screen) == 8 &&
                       visual->map_entries == 256;
  XCloseDisplay(display);
  return indexed;
}

std::unique_ptr<X11Window> X11Window::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL fills in the information only for a caller that states the version it was built with, so
  // this must come before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  x->root = DefaultRootWindow(x->display);
  return std::unique_ptr<X11Window>(new X11Window(std::move(x)));
}

X11Window::X11Window(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {
  // Returning false leaves an error that is not about this window's end to others. The lambda
  // keeps `this`, so the object must not move; For hands it out by pointer only.
  x_->errors = std::make_unique<XErrorWatch>(x_->display, [this](const XErrorEvent& error) {
    if (!XErrorWatch::WindowGone(error, x_->window)) return false;
    destroyed_ = true;
    return true;
  });
}

// The body runs before x_ is destroyed, so the watch still exists while XSync waits for the server
// to work through the requests sent so far.
X11Window::~X11Window() {
  if (colormap_) XFreeColormap(x_->display, colormap_);
  // What the server refuses about the window, destroyed just before, still reaches the watch.
  XSync(x_->display, False);
}

// The event is made up locally and put at the head of Xlib's queue; the server hears nothing and
// the window's real state does not change.
void X11Window::PutBackUnmapping() {
  XEvent event{};
  event.xunmap.type = UnmapNotify;
  event.xunmap.display = x_->display;
  event.xunmap.event = x_->window;
  event.xunmap.window = x_->window;
  XPutBackEvent(x_->display, &event);
}

void X11Window::See(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == x_->window) destroyed_ = true;
}

void X11Window::AskFullScreen() {
  fullScreen_ = true;
  if (Monitors(x_->display).size() > 1 && !x_->Supports("_NET_WM_FULLSCREEN_MONITORS")) {
    // The window manager's fullscreen state would cover one monitor only: the window goes
    // round it, as screen savers' and lockers' windows do, and keeps itself on top.
    XSetWindowAttributes attributes{};
    // A window manager looks at this flag when the window is mapped, which is why it has to be set
    // before.
    attributes.override_redirect = True;
    XChangeWindowAttributes(x_->display, x_->window, CWOverrideRedirect, &attributes);
    unmanaged_ = true;
    XFlush(x_->display);
    return;
  }
  // An unmapped window states what it wants in the properties themselves: full screen, above,
  // and on every desktop, so that a switch of desktops leaves it where it is.
  const Atom states[] = {x_->Intern("_NET_WM_STATE_FULLSCREEN"), x_->Intern("_NET_WM_STATE_ABOVE"),
                         x_->Intern("_NET_WM_STATE_STICKY")};
  XChangeProperty(x_->display, x_->window, x_->Intern("_NET_WM_STATE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 3);
  // Xlib reads format 32 data as longs, so the value has to be a long; a 32-bit variable would be
  // read past its end where long has 64 bits.
  const unsigned long desktop = kAllDesktops;
  XChangeProperty(x_->display, x_->window, x_->Intern("_NET_WM_DESKTOP"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop), 1);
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
  // A _NET_WM_STATE message has room for two states, so the third needs a message of its own.
  x_->SendToRoot("_NET_WM_STATE",
                 {kStateAdd, long(x_->Intern("_NET_WM_STATE_STICKY")), 0, kSourceApplication, 0});
  x_->SendToRoot("_NET_WM_DESKTOP", {long(kAllDesktops), kSourceApplication, 0, 0, 0});
  // The fullscreen state covers one monitor unless told which monitors its edges lie on.
  const std::vector<Monitor> monitors = Monitors(x_->display);
  if (monitors.size() > 1) {
    // These are monitor indices, not coordinates. With 1920 x 1080 at 0,0 and 1280 x 1024 at
    // 1920,0, top, bottom and left stay 0, and right becomes 1 because 3200 exceeds 1920. The
    // comparisons are strict, so on a tie the lower index stays.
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
  // Fails when the window no longer exists, and then there is nothing to map.
  if (!XGetWindowAttributes(x_->display, x_->window, &attributes)) return;
  if (attributes.map_state == IsUnmapped) {
    // A withdrawn window has lost its state; a minimised one keeps it, and mapping it restores it.
    if (fullScreen_ && !unmanaged_) AskFullScreen();
    // An unmanaged window needs no new request before this: its override-redirect flag outlasts
    // the unmapping.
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

void X11Window::ResetServerSaver() {
  XResetScreenSaver(x_->display);
  XFlush(x_->display);
}

bool X11Window::Grab() {
  // Not confined: a pointer outside a smaller window would be pulled into it, a move the user
  // never made.
  const bool keyboard = XGrabKeyboard(x_->display, x_->window, False, GrabModeAsync,
                                      GrabModeAsync, CurrentTime) == GrabSuccess;
  // With owner events off, pointer events during the grab are reported to this window, and only
  // the kinds named here.
  constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const bool pointer = XGrabPointer(x_->display, x_->window, False, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  // Both grabs are tried even if the first is refused, and one that succeeds alone is not
  // released. Calling again is fine, since X lets a client renew a grab it already holds.
  grabbed_ = keyboard && pointer;
  return grabbed_;
}

void X11Window::WaitForEvents(uint32_t ms) {
  // Events that Xlib has read already would never make the connection readable again.
  if (XEventsQueued(x_->display, QueuedAlready) > 0) return;
  // The check above neither reads the connection nor flushes it, so requests should have been
  // flushed before waiting for their effects. An event from PutBackUnmapping is already queued and
  // ends the wait at once.
  WaitReadable(ConnectionNumber(x_->display), ms);
}

std::optional<SDL_Point> X11Window::Pointer() {
  Window root, child;
  int rootX, rootY, windowX, windowY;
  unsigned mask;
  // Reports failure when the pointer is on another screen than this root's.
  if (!XQueryPointer(x_->display, x_->root, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask)) {
    return std::nullopt;
  }
  return SDL_Point{rootX, rootY};
}

void X11Window::WarpPointer(int x, int y) {
  // With the root as destination, x and y are absolute positions; with no source window, the four
  // zeros are ignored.
  XWarpPointer(x_->display, None, x_->root, 0, 0, 0, 0, x, y);
  XFlush(x_->display);
}

Done X11Window::KeepsPalette() const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_->display, x_->window, &attributes)) {
    return Problem::Declined("a window whose visual cannot be read");
  }
  const Visual& v = *attributes.visual;
  // The class matters as much as the masks, because a TrueColor visual may have the same masks but
  // its colormap is read-only. On a 5-6-5 visual the red mask 0xf800 shifts down to 0x1f, not
  // 0xff, and is declined.
  if (v.c_class == DirectColor && v.map_entries == 256 && EightBits(v.red_mask) &&
      EightBits(v.green_mask) && EightBits(v.blue_mask)) {
    return {};
  }
  return Problem::Declined(std::string(VisualClassName(v.c_class)) + " of depth " +
                           std::to_string(attributes.depth) + " and " +
                           std::to_string(v.map_entries) + " colormap entries a channel");
}

Done X11Window::OwnColormap() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_->display, x_->window, &attributes)) {
    return Problem::Failed("cannot read the window's visual");
  }
  // One of our own, every entry writable whatever SDL made for the window.
  const Visual& v = *attributes.visual;
  // A red mask of 0xff0000 gives a shift of 16. A mask of 0 would give the full width of the type,
  // which Store cannot shift by, so the visual should have passed KeepsPalette first.
  shifts_ = {std::countr_zero(v.red_mask), std::countr_zero(v.green_mask),
             std::countr_zero(v.blue_mask)};
  // AllocAll is allowed only for visual classes with writable colormaps. The entries have no
  // defined colours until StoreColours fills them.
  colormap_ = XCreateColormap(x_->display, x_->root, attributes.visual, AllocAll);
  if (!colormap_) return Problem::Failed("cannot make a colormap for the window");
  XSetWindowColormap(x_->display, x_->window, colormap_);
  XFlush(x_->display);
  return {};
}

void X11Window::StoreColours(const std::array<PALETTEENTRY, 256>& colours) {
  if (colormap_) Store(x_->display, colormap_, shifts_, colours);
}

bool X11Window::ColormapIsInstalled() const {
  return Installed(x_->display, x_->window, colormap_);
}

bool X11Window::HasFocus() const {
  Window focus;
  int revert;
  XGetInputFocus(x_->display, &focus, &revert);
  // The focus may also be none, or follow the pointer; both compare unequal and count as not
  // having it.
  return focus == x_->window;
}

unsigned long X11Window::Id() const { return x_->window; }

void X11Window::InstallColormap() {
  if (!colormap_) return;
  XInstallColormap(x_->display, colormap_);
  XFlush(x_->display);
}


struct X11IndexedView::Connection {
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // over the view's pixels, which it does not own
  // The view goes with the host's window, whose end the host hears of on its own connection.
  std::unique_ptr<XErrorWatch> errors;

  ~Connection() {
    if (!display) return;
    if (image) {
      // XDestroyImage would free the data too, but the pixels belong to the view, so the pointer
      // is cleared first.
      image->data = nullptr;
      XDestroyImage(image);
    }
    if (gc) XFreeGC(display, gc);
    // The window and its colormap go with the connection.
    XCloseDisplay(display);
  }
};

Outcome<std::unique_ptr<X11IndexedView>> X11IndexedView::Over(const X11Window& parent,
                                                              int width, int height) {
  // Allocated without throwing, so that a size too large for memory comes back as a Problem. The
  // bytes start at zero, so the view begins with index 0 throughout.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow)
                                        uint8_t[static_cast<size_t>(width) * size_t(height)]());
  if (!pixels) {
    return Problem::Failed("no memory for an image of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels");
  }
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(nullptr);
  if (!x->display) return Problem::Failed("cannot open the X display a second time");
  Display* d = x->display;
  // Keeps a program started by this process from inheriting the connection.
  fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  // Needs a default visual with writable cells and, for the window below, a depth of 8;
  // X11DefaultVisualIndexed is the test for both.
  x->colormap = XCreateColormap(d, RootWindow(d, screen), visual, AllocAll);
  // The parent may have another visual and depth. A child that differs must name its own colormap
  // and border, as the defaults are copied from the parent and the server would refuse the window.
  XSetWindowAttributes attributes{};
  attributes.colormap = x->colormap;
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask;
  x->window = XCreateWindow(d, parent.Id(), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 8, InputOutput, visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  // A window manager installs the colormaps its client lists, the top-level window's last.
  Window windows[] = {x->window, parent.Id()};
  XSetWMColormapWindows(d, parent.Id(), windows, 2);
  x->gc = XCreateGC(d, x->window, 0, nullptr);
  // The window's id is copied into the lambda because `x` is moved into the view just below.
  x->errors = std::make_unique<XErrorWatch>(d, [window = x->window](const XErrorEvent& error) {
    return XErrorWatch::WindowGone(error, window);
  });
  std::unique_ptr<X11IndexedView> view(
      new X11IndexedView(std::move(x), width, height, std::move(pixels)));
  Connection& c = *view->x_;
  // The image points straight at the view's pixels. Padding to 8 bits and a pitch equal to the
  // width leave no gaps between rows: at width 640, the pixel at 3,2 is byte 1283.
  c.image = XCreateImage(c.display, visual, 8, ZPixmap, 0,
                         reinterpret_cast<char*>(view->pixels_.get()),
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 8,
                         static_cast<int>(view->Pitch()));
  if (!c.image) return Problem::Failed("cannot make an image of the window");
  XMapWindow(c.display, c.window);
  XFlush(c.display);
  return view;
}

X11IndexedView::X11IndexedView(std::unique_ptr<Connection> connection, int width, int height,
                               std::unique_ptr<uint8_t[]> pixels)
    : x_(std::move(connection)), width_(width), height_(height), pixels_(std::move(pixels)) {}

// Defaulted here, where Connection is a complete type. pixels_ is declared last and so freed
// first; Connection's destructor then only clears the image's pointer and never reads through it.
X11IndexedView::~X11IndexedView() = default;

// The area has the same position in the image and in the window, and must lie inside both. The
// pixels are copied into the request, so the buffer may be changed as soon as this returns.
void X11IndexedView::Show(const SDL_Rect& area) {
  XPutImage(x_->display, x_->window, x_->gc, x_->image, area.x, area.y, area.x, area.y,
            static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
  XFlush(x_->display);
}

// Takes the waiting exposures off the queue without blocking, so several count as one, and the
// next call reports only newer ones.
bool X11IndexedView::Exposed() {
  bool exposed = false;
  XEvent event;
  while (XCheckWindowEvent(x_->display, x_->window, ExposureMask, &event)) exposed = true;
  return exposed;
}

void X11IndexedView::StoreColours(const std::array<PALETTEENTRY, 256>& colours) {
  // Shifts of 0 make the pixel value the palette index itself: entry 200 colours the pixels that
  // hold 200.
  Store(x_->display, x_->colormap, {0, 0, 0}, colours);
}

bool X11IndexedView::ColormapIsInstalled() const {
  return Installed(x_->display, x_->window, x_->colormap);
}

void X11IndexedView::InstallColormap() {
  XInstallColormap(x_->display, x_->colormap);
  XFlush(x_->display);
}

}  // namespace win16::host
