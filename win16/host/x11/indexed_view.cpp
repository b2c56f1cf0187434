/*
 * Shows an 8-bit image in a child window laid over another client's window, through a separate X
 * connection. Over builds everything in order: pixels, connection, colormap, window, graphics
 * context, then an XImage that points at the pixels without copying them. After that the caller
 * writes palette indices into the pixels, sends rectangles with Show and polls Exposed to learn
 * when to send them again.
 */
#include "win16/host/x11/indexed_view.h"

#include "win16/host/x11/colormap.h"
#include "win16/host/x11/connection.h"
#include "win16/host/x11/x_errors.h"

#include <X11/Xutil.h>

#include <new>

namespace win16::host {

// Members are destroyed in reverse order, so the error watch goes before the connection it was
// made on.
struct X11IndexedView::Connection {
  XConnection display;
  Window window = 0;
  Colormap colormap = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // over the view's pixels, which it does not own
  // The view goes with the host's window, whose end the host hears of on its own connection.
  std::unique_ptr<XErrorWatch> errors;

  ~Connection() {
    if (!display) return;
    if (image) {
      // XDestroyImage would free the data too, but the pixels come from new[] and belong to the
      // view.
      image->data = nullptr;
      XDestroyImage(image);
    }
    if (gc) XFreeGC(display.get(), gc);
    // The window and its colormap go with the connection.
  }
};

Outcome<std::unique_ptr<X11IndexedView>> X11IndexedView::Over(Window parent, int width,
                                                              int height) {
  // The trailing parentheses zero the pixels, so the view starts as index 0 throughout; nothrow
  // turns a failed allocation into the null tested below.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow)
                                        uint8_t[static_cast<size_t>(width) * size_t(height)]());
  if (!pixels) {
    return Problem::Failed("no memory for an image of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels");
  }
  auto x = std::make_unique<Connection>();
  x->display = OpenXConnection();
  if (!x->display) return Problem::Failed("cannot open the X display a second time");
  ::Display* d = x->display.get();
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  // AllocAll makes all the cells writable by this client; it needs a visual with a writable
  // colormap, such as PseudoColor.
  x->colormap = XCreateColormap(d, RootWindow(d, screen), visual, AllocAll);
  XSetWindowAttributes attributes{};
  // Colormap and border pixel are given explicitly: inherited from a parent of another visual or
  // depth, they would make the window's creation fail with BadMatch.
  attributes.colormap = x->colormap;
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask;
  x->window = XCreateWindow(d, parent, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 8, InputOutput, visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  // A window manager installs the colormaps its client lists, the top-level window's last.
  Window windows[] = {x->window, parent};
  XSetWMColormapWindows(d, parent, windows, 2);
  x->gc = XCreateGC(d, x->window, 0, nullptr);
  x->errors = std::make_unique<XErrorWatch>(d, [window = x->window](const XErrorEvent& error) {
    return XErrorWatch::WindowGone(error, window);
  });
  std::unique_ptr<X11IndexedView> view(
      new X11IndexedView(std::move(x), width, height, std::move(pixels)));
  Connection& c = *view->x_;
  // Rows have no padding, hence a pad of 8 bits: a 5-pixel row takes 5 bytes, where a pad of 32
  // would need 8.
  c.image = XCreateImage(d, visual, 8, ZPixmap, 0, reinterpret_cast<char*>(view->pixels_.get()),
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 8,
                         static_cast<int>(view->Pitch()));
  if (!c.image) return Problem::Failed("cannot make an image of the window");
  XMapWindow(d, c.window);
  XFlush(d);
  return view;
}

X11IndexedView::X11IndexedView(std::unique_ptr<Connection> connection, int width, int height,
                               std::unique_ptr<uint8_t[]> pixels)
    : x_(std::move(connection)), width_(width), height_(height), pixels_(std::move(pixels)) {}

X11IndexedView::~X11IndexedView() = default;

void X11IndexedView::Show(int x, int y, int width, int height) {
  // Source and destination share one position, as the image and the window have the same
  // coordinates.
  XPutImage(x_->display.get(), x_->window, x_->gc, x_->image, x, y, x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(x_->display.get());
}

bool X11IndexedView::Exposed() {
  bool exposed = false;
  XEvent event;
  while (XCheckWindowEvent(x_->display.get(), x_->window, ExposureMask, &event)) exposed = true;
  return exposed;
}

void X11IndexedView::StoreColours(const std::array<PALETTEENTRY, 256>& colours) {
  win16::host::StoreColours(x_->display.get(), x_->colormap, {0, 0, 0}, colours);
}

bool X11IndexedView::ColormapIsInstalled() const {
  return win16::host::ColormapIsInstalled(x_->display.get(), x_->window, x_->colormap);
}

void X11IndexedView::InstallColormap() {
  XInstallColormap(x_->display.get(), x_->colormap);
  XFlush(x_->display.get());
}

}  // namespace win16::host
