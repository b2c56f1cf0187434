#include "win16/host/x11/embedded_display.h"

#include "win16/host/kit/image_writer.h"
#include "win16/host/kit/pixel_converter.h"
#include "win16/host/kit/real_time_wait.h"
#include "win16/host/x11/connection.h"
#include "win16/host/x11/event_wait.h"
#include "win16/host/x11/visual.h"
#include "win16/host/x11/x_errors.h"
#include "win16/host_contract.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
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

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

class EmbeddedDisplay final : public DisplayDevice {
 public:
  // `gone`: the window is no longer there (a run started again after its owner took it away);
  // the run ends at once, as when the window goes during the run.
  EmbeddedDisplay(::Display* x, Window window, const XWindowAttributes& attributes, int scale,
                  bool gone);
  ~EmbeddedDisplay() override;
  EmbeddedDisplay(const EmbeddedDisplay&) = delete;
  EmbeddedDisplay& operator=(const EmbeddedDisplay&) = delete;

  int Width() const override { return std::max(1, window_.width / scale_); }
  int Height() const override { return std::max(1, window_.height / scale_); }
  std::string Name() const override { return DisplayString(x_); }
  bool RealTime() const override { return true; }
  void Attach(Ending& ending) override { ending_ = &ending; }
  void Present(const ScreenChanges& frame) override;
  // Takes the window's events (no input ever comes from them) until the run ends or `until`.
  void Wait(std::optional<uint32_t> until) override;

 private:
  // Errors about the window mean it is gone; the server's refusal of a shared-memory segment
  // means plain images.
  bool TakeError(const XErrorEvent& error);
  void HandleEvents();
  // False when no image of that size can be had.
  bool MakeImage(WindowSize screen);
  void DropImage();
  // Sends the image's pixels in `area` (window coordinates, within the image) to the window.
  void Put(const ImageArea& area);

  ::Display* x_;
  Window id_;
  Visual* visual_;
  int depth_;
  WindowSize window_;  // the window's size as last configured
  int scale_;
  GC gc_ = nullptr;
  Ending* ending_ = nullptr;
  bool gone_;           // destroyed, or refused by the server: nothing more is drawn
  PixelLayout layout_;  // where the visual's pixels keep their channels

  int shmOpcode_ = 0;       // MIT-SHM's major opcode, when the server has it here
  bool shmFailed_ = false;  // the server could not attach a segment: plain XPutImage
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;  // the screen's size times the scale
  WindowSize imageScreen_{0, 0};
  ImageWriter writer_;
  ShownArea shown_;
  XErrorWatch errors_{x_, [this](const XErrorEvent& error) { return TakeError(error); }};
};

EmbeddedDisplay::EmbeddedDisplay(::Display* x, Window window, const XWindowAttributes& attributes,
                                 int scale, bool gone)
    : x_(x),
      id_(window),
      visual_(attributes.visual),
      depth_(attributes.depth),
      window_{attributes.width, attributes.height},
      scale_(scale),
      gone_(gone) {
  if (gone_) return;
  gc_ = XCreateGC(x_, id_, 0, nullptr);
  layout_ = PixelLayoutOf(*visual_, depth_);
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
  if (gc_) XFreeGC(x_, gc_);
  if (!gone_) XSelectInput(x_, id_, NoEventMask);
  XSync(x_, False);  // what the server refuses still reaches the watch
  XCloseDisplay(x_);
}

bool EmbeddedDisplay::TakeError(const XErrorEvent& error) {
  if (XErrorWatch::WindowGone(error, id_)) {
    gone_ = true;
  } else if (shmOpcode_ && error.request_code == shmOpcode_) {
    shmFailed_ = true;
  } else {
    return false;
  }
  return true;
}

bool EmbeddedDisplay::MakeImage(WindowSize screen) {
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
    if (!image_) return false;
    image_->data =
        static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line) * height, 1));
    if (!image_->data) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    // The pixels are written in this machine's order; Xlib swaps them for a server of another.
    image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  }
  imageScreen_ = screen;
  return true;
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

void EmbeddedDisplay::Put(const ImageArea& area) {
  if (area.width <= 0 || area.height <= 0) return;
  const int x = area.x, y = area.y;
  const auto w = static_cast<unsigned>(area.width), h = static_cast<unsigned>(area.height);
  if (shm_.shmaddr) {
    XShmPutImage(x_, id_, gc_, image_, x, y, x, y, w, h, False);
    XSync(x_, False);  // the server has read the pixels before they change again
  } else {
    XPutImage(x_, id_, gc_, image_, x, y, x, y, w, h);
    XFlush(x_);
  }
}

void EmbeddedDisplay::Present(const ScreenChanges& frame) {
  if (gone_) return;
  const gdi::Screen& screen = frame.screen;
  bool all = false;
  if (!image_ || imageScreen_ != WindowSize{screen.width, screen.height}) {
    if (!MakeImage(WindowSize{screen.width, screen.height})) {
      gone_ = true;  // nothing can be drawn
      ending_->Fail("cannot make an image of " + std::to_string(screen.width * scale_) + " x " +
                    std::to_string(screen.height * scale_) + " pixels for the window " + Hex(id_));
      return;
    }
    all = true;
  }
  if (all || frame.paletteChanged) writer_.SetColours(PixelsOf(screen.palette, layout_));
  const RECT area = shown_.Of(frame, RECT{0, 0, screen.width, screen.height}, all);
  if (area.right <= area.left || area.bottom <= area.top) return;
  writer_.Write(screen, area, scale_, reinterpret_cast<uint8_t*>(image_->data),
                static_cast<size_t>(image_->bytes_per_line), 4);
  Put(Scaled(area, scale_));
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
          Put(ImageArea{e.x, e.y, std::min(e.width, image_->width - e.x),
                        std::min(e.height, image_->height - e.y)});
        }
        break;
    }
  }
}

void EmbeddedDisplay::Wait(std::optional<uint32_t> until) {
  WaitInSlices(*ending_, until, [this](uint32_t ms) {
    HandleEvents();
    if (ms > 0 && !gone_) {
      WaitForXEvents(x_, ms);
      HandleEvents();
    }
    // The window's owner took it away: the run is over (a failure has said so already).
    if (gone_) ending_->Request();
    return false;
  });
}

}  // namespace

OpenedDisplay OpenEmbeddedDisplay(const DisplayRequest& request) {
  // Only -root and -window-id ask for it (the table takes it only when named); a request
  // without their window is refused all the same.
  if (!request.embed) {
    return Problem::Declined("it draws only into the window -root or -window-id gives");
  }
  const char* name = XDisplayName(nullptr);
  ::Display* x = OpenXConnection().release();  // the display closes it
  if (!x) {
    if (!*name) return Problem::Absent("DISPLAY is not set");
    return Problem::Failed("cannot open the X display '" + std::string(name) + "'");
  }
  HandleXErrors();

  // Errors about the window (gone, or never there) are expected here.
  const Window id = request.embed->id ? Window{request.embed->id} : DefaultRootWindow(x);
  XWindowAttributes attributes{};
  bool exists;
  {
    XErrorWatch probe(
        x, [id](const XErrorEvent& error) { return XErrorWatch::WindowGone(error, id); });
    exists = XGetWindowAttributes(x, id, &attributes) != 0;
  }
  auto refuse = [&](Problem why) -> OpenedDisplay {
    XCloseDisplay(x);
    return why;
  };
  const int scale = request.scale.value_or(1);
  if (!exists) {
    // Started again after the window changed size, the run finds the window gone when its
    // owner took it away meanwhile: that ends the run as it would have ended the run before.
    if (request.again) return std::make_unique<EmbeddedDisplay>(x, id, attributes, scale, true);
    return refuse(
        Problem::Failed("there is no window " + Hex(id) + " on display " + DisplayString(x)));
  }

  const int bitsPerPixel = BitsPerPixelAt(x, attributes.depth);
  if (attributes.visual->c_class != TrueColor || bitsPerPixel != 32) {
    return refuse(Problem::Declined(
        "the window " + Hex(id) + " is " + VisualClassName(attributes.visual->c_class) +
        " at depth " + std::to_string(attributes.depth) + " (" + std::to_string(bitsPerPixel) +
        " bits per pixel); only TrueColor windows of 32 bits per pixel can be drawn into"));
  }
  return std::make_unique<EmbeddedDisplay>(x, id, attributes, scale, false);
}

}  // namespace win16::host
