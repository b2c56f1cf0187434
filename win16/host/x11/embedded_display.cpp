#include "win16/host/x11/embedded_display.h"

#include "win16/gdi/screen.h"
#include "win16/host/image_writer.h"
#include "win16/host/x11/lost_connection.h"
#include "win16/host/x11/visual_class.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win16::host {
namespace {

// The longest single wait for events, so that signals and the end of the run are noticed soon.
constexpr uint32_t kWaitSliceMs = 50;

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The bits of `mask` that an 8-bit channel value fills, scaled to the mask's width.
uint32_t Channel(uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return static_cast<uint32_t>(((value * top + 127) / 255) << shift);
}

class EmbeddedDisplay final : public Display {
 public:
  EmbeddedDisplay(::Display* x, Window window, const XWindowAttributes& attributes, int scale);
  ~EmbeddedDisplay() override;
  EmbeddedDisplay(const EmbeddedDisplay&) = delete;
  EmbeddedDisplay& operator=(const EmbeddedDisplay&) = delete;

  int Width() const override { return std::max(1, window_.width / scale_); }
  int Height() const override { return std::max(1, window_.height / scale_); }
  std::string Name() const override { return DisplayString(x_); }
  bool RealTime() const override { return true; }
  void Attach(Ending& ending) override { ending_ = &ending; }
  void Present(const Frame& frame) override;
  // Takes the window's events (no input ever comes from them) until the run ends or `until`.
  void Wait(std::optional<uint32_t> until) override;

  // The X error handler's way in: errors on this connection about the window mean it is gone;
  // others are reported, and none ends the process.
  static int OnError(::Display* x, XErrorEvent* error);

 private:
  void HandleEvents();
  void MakeImage(WindowSize screen);
  void DropImage();
  void SetColours(const gdi::Screen& screen);
  // Sends the image's pixels in `area` (window coordinates, within the image) to the window.
  void Put(int x, int y, int width, int height);

  static EmbeddedDisplay* current_;
  static XErrorHandler previousHandler_;

  ::Display* x_;
  Window id_;
  Visual* visual_;
  int depth_;
  WindowSize window_;  // the window's size as last configured
  int scale_;
  GC gc_ = nullptr;
  Ending* ending_ = nullptr;
  bool gone_ = false;    // destroyed, or refused by the server: nothing more is drawn
  uint32_t opaque_ = 0;  // the bits a depth-32 visual has beyond its colour masks: alpha

  int shmOpcode_ = 0;       // MIT-SHM's major opcode, when the server has it here
  bool shmFailed_ = false;  // the server could not attach a segment: plain XPutImage
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;  // the screen's size times the scale
  WindowSize imageScreen_{0, 0};
  ImageWriter writer_;
  ShownArea shown_;
};

EmbeddedDisplay* EmbeddedDisplay::current_ = nullptr;
XErrorHandler EmbeddedDisplay::previousHandler_ = nullptr;

EmbeddedDisplay::EmbeddedDisplay(::Display* x, Window window, const XWindowAttributes& attributes,
                                 int scale)
    : x_(x), id_(window), visual_(attributes.visual), depth_(attributes.depth),
      window_{attributes.width, attributes.height}, scale_(scale) {
  current_ = this;
  previousHandler_ = XSetErrorHandler(OnError);
  gc_ = XCreateGC(x_, id_, 0, nullptr);
  if (depth_ == 32) {
    opaque_ = ~static_cast<uint32_t>(visual_->red_mask | visual_->green_mask | visual_->blue_mask);
  }
  int event, error;
  if (XQueryExtension(x_, "MIT-SHM", &shmOpcode_, &event, &error) && !XShmQueryExtension(x_)) {
    shmOpcode_ = 0;
  }
  // Only what tells of the window's size, its end and lost contents: the owner's input stays the
  // owner's, and a mask another client holds exclusively (on the root window) is not asked for.
  XSelectInput(x_, id_, StructureNotifyMask | ExposureMask);
  XSync(x_, False);
}

EmbeddedDisplay::~EmbeddedDisplay() {
  DropImage();
  XFreeGC(x_, gc_);
  if (!gone_) XSelectInput(x_, id_, NoEventMask);
  XSync(x_, False);
  XCloseDisplay(x_);
  XSetErrorHandler(previousHandler_);
  current_ = nullptr;
}

int EmbeddedDisplay::OnError(::Display* x, XErrorEvent* error) {
  EmbeddedDisplay* self = current_;
  if (!self || x != self->x_) return previousHandler_ ? previousHandler_(x, error) : 0;
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
      error->resourceid == self->id_) {
    self->gone_ = true;
  } else if (self->shmOpcode_ && error->request_code == self->shmOpcode_) {
    self->shmFailed_ = true;
  } else {
    char text[256];
    XGetErrorText(x, error->error_code, text, sizeof text);
    std::fprintf(stderr, "gyrell: the X server refused request %d: %s\n", error->request_code,
                 text);
  }
  return 0;
}

void EmbeddedDisplay::MakeImage(WindowSize screen) {
  DropImage();
  const unsigned width = static_cast<unsigned>(screen.width * scale_);
  const unsigned height = static_cast<unsigned>(screen.height * scale_);
  if (shmOpcode_ && !shmFailed_) {
    image_ = XShmCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_,
                             width, height);
    if (image_) {
      shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height,
                          IPC_CREAT | 0600);
      shm_.shmaddr = shm_.shmid < 0 ? nullptr : static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
      if (shm_.shmaddr == reinterpret_cast<char*>(-1)) shm_.shmaddr = nullptr;
      if (shm_.shmaddr) {
        image_->data = shm_.shmaddr;
        shm_.readOnly = False;
        XShmAttach(x_, &shm_);
        XSync(x_, False);  // a server that cannot reach the segment says so now
      }
      if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed with its last user
      if (!shm_.shmaddr || shmFailed_) {
        if (shm_.shmaddr) shmdt(shm_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        shm_ = {};
        shmFailed_ = true;
      }
    }
  }
  if (!image_) {
    image_ = XCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr, width,
                          height, 32, 0);
    if (image_) {
      image_->data = static_cast<char*>(
          std::calloc(static_cast<size_t>(image_->bytes_per_line) * height, 1));
      // The pixels are written in this machine's order; Xlib swaps them for a server of another.
      image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    }
  }
  imageScreen_ = screen;
}

void EmbeddedDisplay::DropImage() {
  if (!image_) return;
  if (shm_.shmaddr) {
    XShmDetach(x_, &shm_);
    XSync(x_, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    shm_ = {};
  }
  XDestroyImage(image_);  // frees the plain image's calloc'd pixels too
  image_ = nullptr;
}

void EmbeddedDisplay::SetColours(const gdi::Screen& screen) {
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) {
    const PALETTEENTRY& entry = screen.palette[i];
    colours[i] = Channel(entry.peRed, visual_->red_mask) |
                 Channel(entry.peGreen, visual_->green_mask) |
                 Channel(entry.peBlue, visual_->blue_mask) | opaque_;
  }
  writer_.SetColours(colours);
}

void EmbeddedDisplay::Put(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  if (shm_.shmaddr) {
    XShmPutImage(x_, id_, gc_, image_, x, y, x, y, w, h, False);
    XSync(x_, False);  // the server has read the pixels before they change again
  } else {
    XPutImage(x_, id_, gc_, image_, x, y, x, y, w, h);
    XFlush(x_);
  }
}

void EmbeddedDisplay::Present(const Frame& frame) {
  if (gone_) return;
  const gdi::Screen& screen = frame.screen;
  bool all = false;
  if (!image_ || imageScreen_ != WindowSize{screen.width, screen.height}) {
    MakeImage(WindowSize{screen.width, screen.height});
    all = true;
  }
  if (!image_) return;
  if (all || frame.paletteChanged) SetColours(screen);
  const RECT area = shown_.Of(frame, RECT{0, 0, screen.width, screen.height}, all);
  if (area.right <= area.left || area.bottom <= area.top) return;
  writer_.Write(screen, area, scale_, reinterpret_cast<uint8_t*>(image_->data),
                static_cast<size_t>(image_->bytes_per_line), 4);
  const int n = scale_;
  Put(area.left * n, area.top * n, (area.right - area.left) * n, (area.bottom - area.top) * n);
}

void EmbeddedDisplay::HandleEvents() {
  while (XPending(x_) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    switch (event.type) {
      case ConfigureNotify:
        if (event.xconfigure.window != id_) break;
        if (WindowSize size{event.xconfigure.width, event.xconfigure.height}; size != window_) {
          window_ = size;
          if (ending_) ending_->RequestRestart();
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == id_) gone_ = true;
        break;
      case Expose:
        // What the window lost comes back from the image, which holds what was last presented.
        if (image_ && !gone_) {
          const XExposeEvent& e = event.xexpose;
          Put(e.x, e.y, std::min(e.width, image_->width - e.x),
              std::min(e.height, image_->height - e.y));
        }
        break;
    }
  }
}

void EmbeddedDisplay::Wait(std::optional<uint32_t> until) {
  for (;;) {
    const auto [wait, due] = ending_->WaitFor(until, kWaitSliceMs);

    HandleEvents();
    if (wait > 0 && !gone_) {
      XFlush(x_);
      pollfd connection{ConnectionNumber(x_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(wait));  // a signal cuts it short
      HandleEvents();
    }
    if (gone_) ending_->Request();  // the window's owner took it away: the run is over
    if (ending_->Check() || due) return;
  }
}

}  // namespace

std::unique_ptr<Display> OpenEmbeddedDisplay(const DisplayRequest& request, std::string& problem) {
  if (!request.embed) {
    problem = "it draws only into the window -root or -window-id gives";
    return nullptr;
  }
  const char* name = XDisplayName(nullptr);
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) {
    problem = *name ? "cannot open the X display '" + std::string(name) + "'"
                    : std::string("DISPLAY is not set");
    return nullptr;
  }
  EndRunOnLostConnection();

  // Errors about the window (gone, or never there) must not end the process through Xlib's
  // default handler.  Xlib's handler is one for the process; it passes on what is not ours.
  const Window id = request.embed->id ? Window{request.embed->id} : DefaultRootWindow(x);
  struct Probe {
    static int OnError(::Display*, XErrorEvent*) { return 0; }
  };
  XErrorHandler previous = XSetErrorHandler(Probe::OnError);
  XWindowAttributes attributes{};
  const bool exists = XGetWindowAttributes(x, id, &attributes) != 0;
  XSetErrorHandler(previous);
  auto fail = [&](std::string why) -> std::unique_ptr<Display> {
    problem = std::move(why);
    XCloseDisplay(x);
    return nullptr;
  };
  if (!exists) return fail("there is no window " + Hex(id) + " on display " + DisplayString(x));

  int bitsPerPixel = 0;
  int formats = 0;
  if (XPixmapFormatValues* list = XListPixmapFormats(x, &formats)) {
    for (int i = 0; i < formats; ++i) {
      if (list[i].depth == attributes.depth) bitsPerPixel = list[i].bits_per_pixel;
    }
    XFree(list);
  }
  if (attributes.visual->c_class != TrueColor || bitsPerPixel != 32) {
    return fail("the window " + Hex(id) + " is " + VisualClassName(attributes.visual->c_class) +
                " at depth " + std::to_string(attributes.depth) + " (" +
                std::to_string(bitsPerPixel) +
                " bits per pixel); only TrueColor windows of 32 bits per pixel can be drawn into");
  }
  const int scale = request.scale.value_or(1);

  return std::make_unique<EmbeddedDisplay>(x, id, attributes, scale);
}

}  // namespace win16::host
