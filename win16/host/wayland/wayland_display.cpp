#include "win16/host/wayland/wayland_display.h"

#include "win16/host/kit/image_writer.h"
#include "win16/host/kit/pixel_converter.h"
#include "win16/host/kit/real_time_wait.h"
#include "win16/host/monitor_group.h"
#include "win16/host/wayland/buffer_pair.h"
#include "win16/host/wayland/wayland_keyboard.h"
#include "win16/host_contract.h"

#include <keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
// The layer shell's header names a parameter "namespace", which C++ keeps for itself.
#define namespace namespace_
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace win16::host {
namespace {

// The pixels' layout of WL_SHM_FORMAT_XRGB8888, which every compositor takes.
constexpr PixelLayout kXrgb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr int kBytesPerPixel = 4;
// The protocols' versions this client speaks.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kOutputVersion = 3;
constexpr uint32_t kXdgOutputVersion = 3;
constexpr uint32_t kLayerShellVersion = 3;
constexpr uint32_t kWmBaseVersion = 2;
// How many round trips to the compositor the surface may take to be configured.
constexpr int kConfigureTries = 10;

// Releases what was bound at `since` or later with its release request, else destroys it.
template <typename T>
void Release(T* proxy, uint32_t since, void (*release)(T*), void (*destroy)(T*)) {
  if (!proxy) return;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(proxy)) >= since) {
    release(proxy);
  } else {
    destroy(proxy);
  }
}

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  int modeWidth = 0, modeHeight = 0;  // the current mode, in the output's pixels
  int scale = 1;
  int logicalWidth = 0, logicalHeight = 0;  // as xdg-output gives it: what a surface covers

  // The size a surface that covers the output has.
  WindowSize Size() const {
    if (logicalWidth > 0 && logicalHeight > 0) return WindowSize{logicalWidth, logicalHeight};
    const int s = std::max(scale, 1);
    return WindowSize{modeWidth / s, modeHeight / s};
  }
};

// One buffer of the surface's pixels in shared memory.
struct Buffer {
  wl_buffer* buffer = nullptr;
  uint8_t* pixels = nullptr;
};

class WaylandDisplay final : public DisplayDevice {
 public:
  WaylandDisplay(const DisplayRequest& request, wl_display* display)
      : display_(display),
        follower_(request.follower),
        monitorGiven_(request.monitor.has_value()),
        scale_(std::max(request.scale.value_or(1), 1)),
        title_(request.title) {
    if (!follower_) keys_ = std::make_unique<WaylandKeyboard>();
  }
  ~WaylandDisplay() override;

  // Binds what the compositor offers and puts the saver's surface on the output `monitor`
  // asks for, or fails with the reason it cannot.
  Done Connect(std::optional<int> monitor);

  int Width() const override { return screen_.width; }
  int Height() const override { return screen_.height; }
  std::string Name() const override { return WaylandDisplayName().value_or("wayland-0"); }
  bool RealTime() const override { return true; }
  void Attach(Ending& ending) override;
  void Present(const ScreenChanges& frame) override;
  void Wait(std::optional<uint32_t> until) override;
  std::vector<int> OtherMonitors() const override;

 private:
  // The compositor's events, for each interface.
  static const wl_registry_listener kRegistry;
  static const wl_output_listener kOutput;
  static const zxdg_output_v1_listener kXdgOutput;
  static const wl_seat_listener kSeat;
  static const wl_keyboard_listener kKeyboard;
  static const wl_pointer_listener kPointer;
  static const wl_buffer_listener kBuffer;
  static const zwlr_layer_surface_v1_listener kLayerSurface;
  static const xdg_wm_base_listener kWmBase;
  static const xdg_surface_listener kXdgSurface;
  static const xdg_toplevel_listener kToplevel;

  Done MakeSurface(const Output& output);
  // The surface's size as the compositor configured it.
  void Configured(int width, int height);
  bool MakeBuffers();
  // Brings a free buffer up to date and shows it, when the screen changed since the last one.
  void Show();
  // Waits at most `ms` for the compositor's events and handles them.
  void Dispatch(uint32_t ms);
  [[noreturn]] void Lost();

  // The pointer on the surface, at (x, y) in the surface's pixels; true when it went to the
  // platform.
  bool PointerAt(wl_fixed_t x, wl_fixed_t y, bool entered = false);
  bool Button(uint32_t button, bool down);
  // Sends a follower's pointer event to the group's leader, at the pointer's last place.
  void Forward(uint8_t kind, UINT button = 0, bool down = false);
  // The pointer's shape over the surface as the platform's cursor is: hidden, or its kind.
  void ShowCursor();
  // The desktop asks the saver to close: the way out any key takes.
  void CloseRequested();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwp_keyboard_shortcuts_inhibit_manager_v1* inhibitManager_ = nullptr;
  std::deque<Output> outputs_;  // in the order the compositor announced them
  int output_ = 0;              // the one this run covers

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layerSurface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zwp_keyboard_shortcuts_inhibitor_v1* inhibitor_ = nullptr;
  bool configured_ = false;
  bool closed_ = false;            // the compositor took the surface away
  WindowSize size_{0, 0};          // the surface, as configured
  WindowSize toplevelSize_{0, 0};  // what the toplevel's configure asks, 0 x 0: any
  WindowSize screen_{0, 0};        // the emulated screen

  // The pixels: one shared-memory pool with two buffers in it.
  std::array<Buffer, 2> buffers_{};
  void* pool_ = MAP_FAILED;
  size_t poolBytes_ = 0;
  size_t stride_ = 0;
  const gdi::Screen* shownScreen_ = nullptr;  // what Show writes from
  BufferPair turns_;
  bool stale_ = true;  // nothing shown yet: everything is to be shown
  ImageWriter writer_;
  ShownArea shown_;

  // Input.
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::unique_ptr<WaylandKeyboard> keys_;
  // Where the platform's cursor is from where the pointer is, fixed at the first pointer event
  // on the surface.
  std::optional<POINT> offset_{};
  uint32_t enterSerial_ = 0;
  bool pointerInside_ = false;
  POINT lastPointer_{};                // on the screen, as the pointer last was
  std::optional<bool> cursorShown_{};  // the pointer's shape as last set
  LPCSTR cursorKind_ = nullptr;
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;
  bool input_ = false;  // input went to the platform in this dispatch

  bool follower_;
  bool unseen_ = false;  // the platform was told that the pointer has not been seen yet
  bool monitorGiven_;
  int scale_;
  std::string title_;
  Ending* ending_ = nullptr;
};

// The registry --------------------------------------------------------------------------------

const wl_registry_listener WaylandDisplay::kRegistry = {
    .global =
        [](void* data, wl_registry* registry, uint32_t name, const char* interface,
           uint32_t version) {
          auto* self = static_cast<WaylandDisplay*>(data);
          const std::string_view is = interface;
          if (is == wl_compositor_interface.name) {
            self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface,
                                                    version, kCompositorVersion);
          } else if (is == wl_shm_interface.name) {
            self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
          } else if (is == wl_seat_interface.name && !self->seat_) {
            self->seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
            wl_seat_add_listener(self->seat_, &kSeat, self);
          } else if (is == wl_output_interface.name) {
            Output output;
            output.output =
                Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
            self->outputs_.push_back(output);
          } else if (is == zxdg_output_manager_v1_interface.name) {
            self->xdgOutputs_ = Bind<zxdg_output_manager_v1>(
                registry, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
          } else if (is == zwlr_layer_shell_v1_interface.name) {
            self->layerShell_ = Bind<zwlr_layer_shell_v1>(
                registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
          } else if (is == xdg_wm_base_interface.name) {
            self->wmBase_ =
                Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
            xdg_wm_base_add_listener(self->wmBase_, &kWmBase, self);
          } else if (is == zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) {
            self->inhibitManager_ = Bind<zwp_keyboard_shortcuts_inhibit_manager_v1>(
                registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, version, 1);
          }
        },
    // An output that goes away takes its surface with it, which the surface's own events tell.
    .global_remove = [](void*, wl_registry*, uint32_t) {},
};

const wl_output_listener WaylandDisplay::kOutput = {
    .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                   const char*, int32_t) {},
    .mode =
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
          if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
          auto* output = static_cast<Output*>(data);
          output->modeWidth = width;
          output->modeHeight = height;
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*,
                int32_t factor) { static_cast<Output*>(data)->scale = factor; },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener WaylandDisplay::kXdgOutput = {
    .logical_position = [](void*, zxdg_output_v1*, int32_t, int32_t) {},
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
          auto* output = static_cast<Output*>(data);
          output->logicalWidth = width;
          output->logicalHeight = height;
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

const xdg_wm_base_listener WaylandDisplay::kWmBase = {
    .ping = [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

Done WaylandDisplay::Connect(std::optional<int> monitor) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistry, this);
  if (wl_display_roundtrip(display_) < 0) {
    return Problem::Failed("the Wayland display " + Name() + " does not answer");
  }
  if (!compositor_ || !shm_) {
    return Problem::Failed("the Wayland display " + Name() +
                           " offers no compositor or no shared memory");
  }
  if (!layerShell_ && !wmBase_) {
    return Problem::Failed("the Wayland display " + Name() +
                           " offers neither the layer shell nor xdg-shell");
  }
  // The outputs' modes and sizes come with their next events, once each has its listeners.
  for (Output& output : outputs_) {
    wl_output_add_listener(output.output, &kOutput, &output);
    if (xdgOutputs_) {
      output.xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.output);
      zxdg_output_v1_add_listener(output.xdg, &kXdgOutput, &output);
    }
  }
  if (wl_display_roundtrip(display_) < 0) {
    return Problem::Failed("the Wayland display " + Name() + " does not answer");
  }
  if (outputs_.empty()) {
    return Problem::Failed("the Wayland display " + Name() + " has no outputs");
  }
  output_ = monitor.value_or(0);
  if (output_ < 0 || size_t(output_) >= outputs_.size()) {
    return Problem::Failed("the Wayland display " + Name() + " has no monitor " +
                           std::to_string(output_) + " (it has " + std::to_string(outputs_.size()) +
                           ")");
  }
  return MakeSurface(outputs_[size_t(output_)]);
}

WaylandDisplay::~WaylandDisplay() {
  Release(keyboard_, WL_KEYBOARD_RELEASE_SINCE_VERSION, wl_keyboard_release, wl_keyboard_destroy);
  Release(pointer_, WL_POINTER_RELEASE_SINCE_VERSION, wl_pointer_release, wl_pointer_destroy);
  if (inhibitor_) zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor_);
  if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  if (surface_) wl_surface_destroy(surface_);
  for (Buffer& buffer : buffers_) {
    if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
  }
  if (pool_ != MAP_FAILED) munmap(pool_, poolBytes_);
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  for (Output& output : outputs_) {
    if (output.xdg) zxdg_output_v1_destroy(output.xdg);
    Release(output.output, WL_OUTPUT_RELEASE_SINCE_VERSION, wl_output_release, wl_output_destroy);
  }
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (inhibitManager_) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(inhibitManager_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  Release(seat_, WL_SEAT_RELEASE_SINCE_VERSION, wl_seat_release, wl_seat_destroy);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

std::vector<int> WaylandDisplay::OtherMonitors() const {
  std::vector<int> others;
  if (monitorGiven_) return others;
  for (int i = 0; i < int(outputs_.size()); ++i) {
    if (i != output_) others.push_back(i);
  }
  return others;
}

// The surface -----------------------------------------------------------------------------------

const zwlr_layer_surface_v1_listener WaylandDisplay::kLayerSurface = {
    .configure =
        [](void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
           uint32_t height) {
          zwlr_layer_surface_v1_ack_configure(surface, serial);
          static_cast<WaylandDisplay*>(data)->Configured(int(width), int(height));
        },
    .closed = [](void* data,
                 zwlr_layer_surface_v1*) { static_cast<WaylandDisplay*>(data)->closed_ = true; },
};

const xdg_surface_listener WaylandDisplay::kXdgSurface = {
    .configure =
        [](void* data, xdg_surface* surface, uint32_t serial) {
          xdg_surface_ack_configure(surface, serial);
          auto* self = static_cast<WaylandDisplay*>(data);
          // A toplevel that was told no size covers its output.
          WindowSize size = self->toplevelSize_;
          if (size.width <= 0 || size.height <= 0)
            size = self->outputs_[size_t(self->output_)].Size();
          self->Configured(size.width, size.height);
        },
};

const xdg_toplevel_listener WaylandDisplay::kToplevel = {
    .configure =
        [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // Kept for the surface's configure, which ends the sequence.
          self->toplevelSize_ = WindowSize{width, height};
        },
    .close = [](void* data,
                xdg_toplevel*) { static_cast<WaylandDisplay*>(data)->CloseRequested(); },
    .configure_bounds = [](void*, xdg_toplevel*, int32_t, int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

Done WaylandDisplay::MakeSurface(const Output& output) {
  surface_ = wl_compositor_create_surface(compositor_);
  if (layerShell_) {
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        layerShell_, surface_, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "gyrell");
    zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerSurface, this);
    zwlr_layer_surface_v1_set_anchor(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                           ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the bars and panels, which move nothing aside for it.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, follower_ ? 0 : 1);
  } else {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase_, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    xdg_toplevel_set_app_id(toplevel_, "gyrell");
    xdg_toplevel_set_fullscreen(toplevel_, output.output);
  }
  // The compositor's own key bindings do not run while the saver has the keyboard.
  if (inhibitManager_ && seat_ && !follower_) {
    inhibitor_ = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(inhibitManager_,
                                                                             surface_, seat_);
  }
  wl_surface_commit(surface_);
  for (int i = 0; i < kConfigureTries && !configured_ && !closed_; ++i) {
    if (wl_display_roundtrip(display_) < 0) break;
  }
  if (!configured_ || closed_) {
    return Problem::Failed("the Wayland display " + Name() + " gave the saver's surface no size");
  }
  return {};
}

void WaylandDisplay::Configured(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (!configured_) {
    configured_ = true;
    size_ = WindowSize{width, height};
    screen_ = WindowSize{width / scale_, height / scale_};
    return;
  }
  if (WindowSize{width, height} == size_) return;
  // The output changed its size: the program starts again on a screen of the new size.
  size_ = WindowSize{width, height};
  if (ending_) ending_->RequestRestart();
}

// The pixels ------------------------------------------------------------------------------------

const wl_buffer_listener WaylandDisplay::kBuffer = {
    .release =
        [](void* data, wl_buffer* buffer) {
          auto* self = static_cast<WaylandDisplay*>(data);
          for (size_t i = 0; i < self->buffers_.size(); ++i) {
            if (self->buffers_[i].buffer == buffer) self->turns_.Released(i);
          }
        },
};

bool WaylandDisplay::MakeBuffers() {
  stride_ = size_t(size_.width) * kBytesPerPixel;
  const size_t bytes = stride_ * size_t(size_.height);
  if (bytes / stride_ != size_t(size_.height) || bytes > INT32_MAX / 2) return false;
  const int fd = memfd_create("gyrell-screen", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, off_t(bytes * 2)) != 0) {
    close(fd);
    return false;
  }
  // Zero is black: the part of a surface the screen does not reach stays so.
  pool_ = mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pool_ == MAP_FAILED) {
    close(fd);
    return false;
  }
  poolBytes_ = bytes * 2;
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(bytes * 2));
  close(fd);
  for (size_t i = 0; i < buffers_.size(); ++i) {
    Buffer& buffer = buffers_[i];
    buffer.pixels = static_cast<uint8_t*>(pool_) + i * bytes;
    buffer.buffer = wl_shm_pool_create_buffer(pool, int32_t(i * bytes), size_.width, size_.height,
                                              int32_t(stride_), WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffer.buffer, &kBuffer, this);
  }
  wl_shm_pool_destroy(pool);
  return true;
}

void WaylandDisplay::Attach(Ending& ending) {
  ending_ = &ending;
  if (!MakeBuffers()) {
    ending.Fail("cannot make the pixels of a surface of " + std::to_string(size_.width) + " x " +
                std::to_string(size_.height) + ": " + std::strerror(errno));
    return;
  }
  // The surface shows at once, black as the screen is, so that the pointer's place over it is
  // known before the program's window takes its first look at the cursor (and a cursor in the
  // corner that refuses the saver is seen there).
  Present(ChangesOf(gdi::TheScreen()));
  for (int i = 0; i < 2; ++i) {
    if (wl_display_roundtrip(display_) < 0) Lost();
  }
  // A pointer on another output (or a follower's, which the leader takes) is not known here: the
  // program's first mouse move comes where it is first seen, on this surface or forwarded to the
  // leader by a follower's.
  if (follower_ || !offset_) {
    user::PointerUnseen();
    unseen_ = !follower_;
  }
}

void WaylandDisplay::Present(const ScreenChanges& frame) {
  if (!buffers_[0].buffer) return;
  shownScreen_ = &frame.screen;
  const RECT room = RoomFor(frame.screen, size_.width, size_.height, scale_);
  const RECT area = shown_.Of(frame, room, stale_);
  // The colours change with the palette even where no pixel shows it yet: the pixels drawn next
  // take them.
  if (stale_ || frame.paletteChanged) writer_.SetColours(PixelsOf(frame.screen.palette, kXrgb));
  if (stale_) {
    turns_.Reset(room);
    stale_ = false;
  } else {
    turns_.Changed(area);
  }
  Show();
  ShowCursor();
  if (closed_) ending_->Fail("the compositor took the saver's surface away");
}

void WaylandDisplay::Show() {
  if (!shownScreen_ || closed_) return;
  // Nothing when nothing changed, or when both buffers are the compositor's: then when it gives
  // one back.
  const std::optional<BufferPair::Turn> turn = turns_.Next();
  if (!turn) return;
  const Buffer& buffer = buffers_[turn->buffer];
  if (!BufferPair::Empty(turn->write)) {
    writer_.Write(*shownScreen_, turn->write, scale_, buffer.pixels, stride_, kBytesPerPixel);
  }
  const ImageArea damage = Scaled(turn->damage, scale_);
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  wl_surface_damage_buffer(surface_, damage.x, damage.y, damage.width, damage.height);
  wl_surface_commit(surface_);
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

// Events --------------------------------------------------------------------------------------

void WaylandDisplay::Wait(std::optional<uint32_t> until) {
  WaitInSlices(*ending_, until, [this](uint32_t ms) {
    input_ = false;
    // A held key's repeat is input that comes at its time.
    if (keys_) {
      if (const std::optional<uint32_t> repeat = keys_->MsUntilRepeat(WaylandKeyboard::NowMs())) {
        ms = std::min(ms, *repeat);
      }
    }
    Dispatch(ms);
    if (keys_) input_ |= keys_->Repeat(WaylandKeyboard::NowMs());
    Show();  // a buffer that came back takes what waited for one
    if (closed_) ending_->Fail("the compositor took the saver's surface away");
    return input_;
  });
}

void WaylandDisplay::Dispatch(uint32_t ms) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) Lost();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    Lost();
  }
  WaitReadable(wl_display_get_fd(display_), input_ ? 0 : ms);
  if (wl_display_read_events(display_) < 0) Lost();
  if (wl_display_dispatch_pending(display_) < 0) Lost();
}

void WaylandDisplay::Lost() {
  const int error = wl_display_get_error(display_);
  Ending::LoseDisplay("the connection to the Wayland display " + Name() + " was lost" +
                      (error ? std::string(": ") + std::strerror(error) : std::string()));
}

void WaylandDisplay::CloseRequested() {
  // Shift is a key that means nothing more to the password prompt, should the saver already
  // show it.
  if (follower_) return;
  user::Key(VK_SHIFT, true);
  user::Key(VK_SHIFT, false);
  input_ = true;
}

// Input -----------------------------------------------------------------------------------------

const wl_seat_listener WaylandDisplay::kSeat = {
    .capabilities =
        [](void* data, wl_seat* seat, uint32_t capabilities) {
          auto* self = static_cast<WaylandDisplay*>(data);
          const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
          const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
          if (keyboard && !self->keyboard_ && self->keys_) {
            self->keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(self->keyboard_, &kKeyboard, self);
          } else if (!keyboard && self->keyboard_) {
            self->keys_->ReleaseAll();
            Release(self->keyboard_, WL_KEYBOARD_RELEASE_SINCE_VERSION, wl_keyboard_release,
                    wl_keyboard_destroy);
            self->keyboard_ = nullptr;
          }
          if (pointer && !self->pointer_) {
            self->pointer_ = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(self->pointer_, &kPointer, self);
          } else if (!pointer && self->pointer_) {
            Release(self->pointer_, WL_POINTER_RELEASE_SINCE_VERSION, wl_pointer_release,
                    wl_pointer_destroy);
            self->pointer_ = nullptr;
            self->pointerInside_ = false;
          }
        },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_keyboard_listener WaylandDisplay::kKeyboard = {
    .keymap =
        [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
          auto* self = static_cast<WaylandDisplay*>(data);
          if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            close(fd);
            return;
          }
          self->keys_->SetKeymap(fd, size);
        },
    // The keys already down when the saver gets the keyboard were pressed for something else.
    .enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    .leave = [](void* data, wl_keyboard*, uint32_t,
                wl_surface*) { static_cast<WaylandDisplay*>(data)->keys_->ReleaseAll(); },
    .key =
        [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
          auto* self = static_cast<WaylandDisplay*>(data);
          self->input_ |= self->keys_->Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
        },
    .modifiers =
        [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
           uint32_t locked, uint32_t group) {
          static_cast<WaylandDisplay*>(data)->keys_->SetModifiers(depressed, latched, locked,
                                                                  group);
        },
    .repeat_info =
        [](void* data, wl_keyboard*, int32_t rate, int32_t delay) {
          static_cast<WaylandDisplay*>(data)->keys_->SetRepeat(rate, delay);
        },
};

const wl_pointer_listener WaylandDisplay::kPointer = {
    .enter =
        [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
           wl_fixed_t y) {
          auto* self = static_cast<WaylandDisplay*>(data);
          if (surface != self->surface_) return;
          self->enterSerial_ = serial;
          self->pointerInside_ = true;
          self->cursorShown_.reset();
          self->ShowCursor();
          self->input_ |= self->PointerAt(x, y, true);
        },
    .leave = [](void* data, wl_pointer*, uint32_t,
                wl_surface*) { static_cast<WaylandDisplay*>(data)->pointerInside_ = false; },
    .motion =
        [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
          auto* self = static_cast<WaylandDisplay*>(data);
          if (self->pointerInside_) self->input_ |= self->PointerAt(x, y);
        },
    .button =
        [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
          auto* self = static_cast<WaylandDisplay*>(data);
          if (self->pointerInside_) {
            self->input_ |= self->Button(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
          }
        },
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
};

bool WaylandDisplay::PointerAt(wl_fixed_t fx, wl_fixed_t fy, bool entered) {
  const int x = wl_fixed_to_int(fx) / scale_, y = wl_fixed_to_int(fy) / scale_;
  lastPointer_ =
      POINT{INT(std::clamp(x, 0, screen_.width - 1)), INT(std::clamp(y, 0, screen_.height - 1))};
  // A follower's pointer is the group leader's to take: its motion goes there.  Where it comes
  // onto the surface is no motion (the compositor also tells a surface that maps under a pointer
  // that has left meanwhile); the leader counts from the first move it is sent.
  if (follower_) {
    if (!entered) Forward(GroupInput::kMotion);
    return false;
  }
  bool first = false;
  if (!offset_) {
    // The first event on the surface.  Before the program has a window, it puts the cursor where
    // the pointer is; so it does where the program has not seen the pointer yet (it was on
    // another output when the surface showed), and its motion counts from here.  Else the
    // platform's cursor stays where the program first saw it, and the pointer's motion counts
    // from here.
    if (!user::ProgramHasWindows() || unseen_) {
      offset_ = POINT{0, 0};
      first = unseen_;
      unseen_ = false;
    } else {
      const POINT at = user::CursorPosition();
      offset_ = POINT{INT(at.x - x), INT(at.y - y)};
      return false;
    }
  }
  const INT to_x = INT(std::clamp(x + offset_->x, 0, screen_.width - 1));
  const INT to_y = INT(std::clamp(y + offset_->y, 0, screen_.height - 1));
  const POINT now = user::CursorPosition();
  if (now.x == to_x && now.y == to_y && !first) return false;
  user::MouseMoved(to_x, to_y);
  return true;
}

bool WaylandDisplay::Button(uint32_t button, bool down) {
  UINT vk = 0;
  switch (button) {
    case BTN_LEFT: vk = VK_LBUTTON; break;
    case BTN_RIGHT: vk = VK_RBUTTON; break;
    case BTN_MIDDLE: vk = VK_MBUTTON; break;
    default: return false;
  }
  // As for motion: a follower's buttons are the leader's.
  if (follower_) {
    Forward(GroupInput::kButton, vk, down);
    return false;
  }
  user::MouseButton(vk, down);
  return true;
}

void WaylandDisplay::Forward(uint8_t kind, UINT button, bool down) {
  SendToLeader(GroupInput{.kind = kind,
                          .down = uint8_t(down),
                          .monitor = int16_t(output_),
                          .code = uint16_t(button),
                          .x = lastPointer_.x,
                          .y = lastPointer_.y,
                          .width = screen_.width,
                          .height = screen_.height});
}

void WaylandDisplay::ShowCursor() {
  if (!pointer_ || !pointerInside_) return;
  const bool visible = user::CursorVisible();
  const LPCSTR kind = user::CursorKind();
  if (cursorShown_ == visible && (!visible || kind == cursorKind_)) return;
  const bool appeared = cursorShown_ == false && visible;
  cursorShown_ = visible;
  cursorKind_ = kind;
  if (appeared && offset_ && (offset_->x || offset_->y)) {
    // The cursor shows (the password prompt): from now on it is where the pointer is, so that
    // what the pointer clicks is what the cursor points at.
    offset_ = POINT{0, 0};
    if (!follower_) user::MouseMoved(INT(lastPointer_.x), INT(lastPointer_.y));
  }
  if (!visible) {
    wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
    return;
  }
  if (!cursorTheme_) {
    const char* size = std::getenv("XCURSOR_SIZE");
    const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, shm_);
    if (!cursorTheme_) return;
    cursorSurface_ = wl_compositor_create_surface(compositor_);
  }
  const char* name = kind == IDC_IBEAM  ? "xterm"
                     : kind == IDC_WAIT ? "watch"
                     : kind == IDC_SIZE ? "fleur"
                                        : "left_ptr";
  wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, name);
  if (!cursor) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
  if (!cursor || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage_buffer(cursorSurface_, 0, 0, int32_t(image->width), int32_t(image->height));
  wl_surface_commit(cursorSurface_);
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_, int32_t(image->hotspot_x),
                        int32_t(image->hotspot_y));
}

}  // namespace

std::optional<std::string> WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return std::nullopt;
  return std::string(name);
}

OpenedDisplay OpenWaylandDisplay(const DisplayRequest& request) {
  if (!WaylandDisplayName()) return Problem::Absent("WAYLAND_DISPLAY is not set");
  if (!request.saver || request.window || request.embed) {
    // Setup and the windows of other runs are SDL's to show.
    if (request.named) {
      return Problem::Declined("the display 'wayland' shows only the full-screen saver (/s)");
    }
    return Problem::Absent();
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    return Problem::Failed("cannot connect to the Wayland display " + *WaylandDisplayName() + ": " +
                           std::strerror(errno));
  }
  auto device = std::make_unique<WaylandDisplay>(request, display);
  if (Done connected = device->Connect(request.monitor); !connected) return connected.problem();
  if (device->Width() < 1 || device->Height() < 1) {
    return Problem::Failed("the scale leaves no screen to show");
  }
  return OpenedDisplay(std::move(device));
}

}  // namespace win16::host
