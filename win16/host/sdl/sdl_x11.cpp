/*
 * Joins SDL's window to the X11 units: a window SDL made on X11 is wrapped in an object that
 * passes each request on to the unit for it, over SDL's own connection. The static functions
 * answer for the whole display and need no window. Start must run before the X events that See
 * reads can arrive, and For gives the wrapper, which the caller owns.
 */
#include "win16/host/sdl/sdl_x11.h"

#include "win16/host/sdl/presenter.h"

#include "win16/host/x11/connection.h"
#include "win16/host/x11/event_wait.h"
#include "win16/host/x11/ewmh.h"
#include "win16/host/x11/grab.h"
#include "win16/host/x11/monitors.h"
#include "win16/host/x11/pointer.h"
#include "win16/host/x11/server_saver.h"
#include "win16/host/x11/window_watch.h"
#include "win16/host/x11/x_errors.h"

#include <SDL_syswm.h>

namespace win16::host {
namespace {

class SdlX11Window final : public SdlX11 {
 public:
  explicit SdlX11Window(XWindowRef x) : x_(x), watch_(x), fullScreen_(x) {}

  const XWindowRef& Native() const override { return x_; }
  unsigned long Id() const override { return x_.window; }
  bool Destroyed() const override { return watch_.Destroyed(); }
  void See(const SDL_SysWMmsg& message) override {
    // The message is a union, so its X event may be read only under this subsystem.
    if (message.subsystem == SDL_SYSWM_X11) watch_.See(message.msg.x11.event);
  }
  void PutBackUnmapping() override { watch_.PutBackUnmapping(); }
  void AskFullScreen(int monitor) override { fullScreen_.Ask(monitor); }
  void AfterMapped() override { fullScreen_.AfterMapped(); }
  void MapAgain() override { fullScreen_.MapAgain(); }
  // Qualified, since the plain name would find this method and not the free function.
  void ResetServerSaver() override { win16::host::ResetServerSaver(x_.display); }
  // Kept from the latest try: a failed Grab after a good one makes Grabbed false.
  bool Grab() override { return grabbed_ = GrabInput(x_); }
  bool Grabbed() const override { return grabbed_; }
  bool HasFocus() const override { return win16::host::HasFocus(x_); }
  void WaitForEvents(uint32_t ms) override { WaitForXEvents(x_.display, ms); }
  std::optional<SDL_Point> Pointer() override {
    const std::optional<RootPoint> at = PointerOnRoot(x_.display);
    if (!at) return std::nullopt;
    return SDL_Point{at->x, at->y};
  }
  void WarpPointer(int x, int y) override { WarpPointerOnRoot(x_.display, RootPoint{x, y}); }

 private:
  XWindowRef x_;  // SDL's own connection: grabs and events belong to it
  XWindowWatch watch_;
  EwmhFullScreen fullScreen_;
  bool grabbed_ = false;
};

}  // namespace

bool SdlX11::Available() { return OnX11(); }

void SdlX11::Start() {
  HandleXErrors();
  // SDL leaves these events off by default, and See would get none.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<SdlX11::MonitorList> SdlX11::Monitors() {
  if (!OnX11()) return std::nullopt;
  std::optional<win16::host::MonitorList> list = ListMonitors();
  if (!list) return std::nullopt;
  return MonitorList{list->monitors, list->home};
}

bool SdlX11::OnXwayland() { return OnX11() && IsXwayland(); }

std::unique_ptr<SdlX11> SdlX11::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the struct, and the call fails without it.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return std::make_unique<SdlX11Window>(XWindowRef{info.info.x11.display, info.info.x11.window});
}

}  // namespace win16::host
