#include "win16/host/sdl/sdl_display.h"

#include "win16/host/kit/real_time_wait.h"
#include "win16/host/monitor_group.h"
#include "win16/host_contract.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace win16::host {
namespace {

// Configure mode takes a scale of its own on a desktop at least this many times its screen.
constexpr int kLeastAutomaticScale = 2;

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// SDL's video drivers that show nothing on a screen: its dummy, evdev and off-screen drivers
// start without any display, so only the name tells them apart.
constexpr std::string_view kDriversWithoutScreen[] = {"dummy", "evdev", "offscreen"};

// The name of SDL's video driver when it is one of those.
const char* DriverWithoutScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  for (std::string_view name : kDriversWithoutScreen) {
    if (driver && driver == name) return driver;
  }
  return nullptr;
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The largest whole scale at which `screen` fits on `desktop`, when that is at least the least
// automatic one; else 1.
int AutomaticScale(WindowSize screen, const SDL_Rect& desktop) {
  const int scale = std::min(desktop.w / screen.width, desktop.h / screen.height);
  return scale >= kLeastAutomaticScale ? scale : 1;
}

}  // namespace

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "x11";
}

OpenedDisplay SdlDisplay::Open(const DisplayRequest& request, const Presentation& presentation) {
  if (!HasDisplay()) return Problem::Absent("neither DISPLAY nor WAYLAND_DISPLAY is set");

  // The host handles SIGINT and SIGTERM itself; a saver must stay on screen when it loses focus;
  // a close request is the window's to answer, not a quit.  SDL would hold off the display's own
  // screen saver and power management (and on Wayland take an idle inhibitor) for as long as it
  // runs: a screen saver lets the monitors sleep at the times their user set.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  presentation.prepare();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return Problem::Failed(std::string("cannot open the display: ") + SDL_GetError());
  }
  auto refuse = [&](Problem why) -> OpenedDisplay {
    SDL_Quit();
    return why;
  };
  if (const char* driver = DriverWithoutScreen()) {
    return refuse(Problem::Declined(std::string("SDL's video driver \"") + driver +
                                    "\" shows nothing on a screen"));
  }
  if (SdlX11::Available()) SdlX11::Start();
  if (Done usable = presentation.usable(request.named); !usable) return refuse(usable.problem());

  SDL_Rect first, usable;
  if (SDL_GetDisplayBounds(0, &first) != 0) {
    return refuse(
        Problem::Failed(std::string("cannot read the desktop's size: ") + SDL_GetError()));
  }
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = first;
  ScreenArea area;
  WindowSize screen;
  int scale = request.scale.value_or(1);
  int monitor = 0;
  std::vector<int> others;
  std::vector<ScreenArea> otherAreas;
  if (const std::optional<WindowSize>& window = request.window) {
    if (!request.scale && !request.saver) scale = AutomaticScale(*window, usable);
    screen = *window;
    // Centred on the first monitor, at a place known beforehand.
    const WindowSize size{window->width * scale, window->height * scale};
    area = ScreenArea{first.x + (first.w - size.width) / 2, first.y + (first.h - size.height) / 2,
                      size.width, size.height};
  } else {
    // Full screen on one monitor: the one asked for, else the one the prompt belongs on.
    std::vector<ScreenArea> monitors;
    int home = 0;
    if (std::optional<SdlX11::MonitorList> list = SdlX11::Monitors()) {
      monitors = list->monitors;
      home = list->home;
    } else {
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
          monitors.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
        }
      }
      if (monitors.empty()) monitors.push_back({first.x, first.y, first.w, first.h});
    }
    const int count = static_cast<int>(monitors.size());
    // A saver that covers the monitors (on X11, where each window can be put on its own monitor)
    // leads a run on each of the others, and places the pointer over them by the group's rule.
    const bool leads =
        request.saver && !request.monitor && !request.follower && SdlX11::Available();
    std::vector<int> group = leads ? GroupMonitors(monitors, home) : std::vector<int>{home};
    monitor = request.monitor.value_or(group.front());
    if (monitor >= count) {
      return refuse(
          Problem::Failed("there is no monitor " + std::to_string(monitor) + ": the display has " +
                          std::to_string(count) +
                          (count == 1 ? " (0)" : " (0 to " + std::to_string(count - 1) + ")")));
    }
    area = monitors[monitor];
    for (size_t i = 1; leads && i < group.size(); ++i) {
      others.push_back(group[i]);
      otherAreas.push_back(monitors[group[i]]);
    }
    screen = WindowSize{area.width / scale, area.height / scale};
    if (screen.width < 1 || screen.height < 1) {
      return refuse(Problem::Declined("the scale leaves no screen to show"));
    }
  }
  // Under Xwayland (and on Wayland) the pointer's place is known only once it is over the window.
  const bool pointerKnown = SdlX11::Available() && !SdlX11::OnXwayland();
  return std::unique_ptr<DisplayDevice>(new SdlDisplay(request, area, screen, scale, presentation,
                                                       monitor, std::move(others),
                                                       std::move(otherAreas), pointerKnown));
}

SdlDisplay::SdlDisplay(const DisplayRequest& request, ScreenArea area, WindowSize screen, int scale,
                       const Presentation& presentation, int monitor, std::vector<int> others,
                       std::vector<ScreenArea> otherAreas, bool pointerKnown)
    : presentation_(presentation),
      fullScreen_(!request.window),
      saver_(request.saver),
      follower_(request.saver && request.follower),
      title_(request.title),
      icon_(request.icon),
      area_(area),
      screen_(screen),
      scale_(scale),
      monitor_(monitor),
      others_(std::move(others)),
      input_(SdlInput::Role{.saver = request.saver,
                            .follower = follower_,
                            .pointerKnown = pointerKnown,
                            .monitor = monitor,
                            .otherMonitors = std::move(otherAreas)},
             screen, scale, SDL_Point{area.x, area.y}) {}

SdlDisplay::~SdlDisplay() {
  presenter_.reset();
  if (x11_ && x11_->Destroyed()) {
    // SDL would hide the window first and wait for its unmapping, which a window that is not
    // there never tells: it hears of it from here.
    x11_->PutBackUnmapping();
    SDL_PumpEvents();
  }
  if (window_) SDL_DestroyWindow(window_);
  x11_.reset();
  SDL_Quit();
}

bool SdlDisplay::OpenWindow() {
  // On X11 the saver's full-screen window is made here, not by SDL, so that it lies on its own
  // monitor; it opens hidden so that it is mapped with the state it asks for.
  const bool ownFullScreen = fullScreen_ && SdlX11::Available();
  Uint32 flags = presentation_.windowFlags;
  if (ownFullScreen) {
    flags |= SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
  } else if (fullScreen_) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP |
             (saver_ ? SDL_WINDOW_KEYBOARD_GRABBED : 0);
  }
  window_ = SDL_CreateWindow(title_.c_str(), area_.x, area_.y, area_.width, area_.height, flags);
  std::string problem;
  if (window_) {
    SetIcon();
    // A window keeps the screen's size: its least and its largest size are that size, which tiling
    // window managers and compositors (sway's Wayland windows too) take for a window that floats.
    if (!fullScreen_) {
      SDL_SetWindowMinimumSize(window_, area_.width, area_.height);
      SDL_SetWindowMaximumSize(window_, area_.width, area_.height);
    }
    x11_ = SdlX11::For(window_);
    // A saver started because the X server's screen saver came on (as xss-lock starts one) takes
    // its place at once, as input would; the server's timers count again from here.
    if (saver_ && !follower_ && x11_) x11_->ResetServerSaver();
    Outcome<std::unique_ptr<Presenter>> made = presentation_.make(window_, x11_.get(), scale_);
    if (made) {
      presenter_ = std::move(*made);
    } else {
      problem = made.problem().text;
    }
  } else {
    problem = SDL_GetError();
  }
  if (!presenter_) {
    ending_->Fail("cannot open a window of " + std::to_string(area_.width) + " x " +
                  std::to_string(area_.height) + " pixels: " + problem);
    x11_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  if (ownFullScreen) {
    if (x11_) x11_->AskFullScreen(monitor_);
    SDL_ShowWindow(window_);  // its SHOWN event asks for the state again
  }
  if (fullScreen_) SDL_RaiseWindow(window_);
  if (saver_) {
    SaverWindow::Controls& controls = *this;
    saverWindow_.emplace(controls, DesktopPoint{area_.x, area_.y});
    saverWindow_->Placed(SDL_GetTicks());
  }
  SDL_StartTextInput();  // the characters that the user's layout makes of the keys
  input_.Attach(window_, x11_.get());
  return true;
}

void SdlDisplay::SetIcon() {
  const int size = win16::user::kIconSize;
  if (icon_.size() != size_t(size) * size) return;
  // SDL gives the window these pixels as its icon: _NET_WM_ICON on X11, the toplevel's icon on
  // Wayland.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

std::string SdlDisplay::Name() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return NameOf(driver ? driver : "");
}

std::string SdlDisplay::NameOf(std::string_view driver) {
  auto variable = [](const char* key, const char* fallback) {
    const char* value = std::getenv(key);
    return std::string(value && *value ? value : fallback);
  };
  if (driver == "x11") {
    // ":0" and ":0.0" are one display: the screen number follows the last colon's dot.
    std::string display = variable("DISPLAY", ":0");
    const size_t colon = display.rfind(':');
    if (const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        colon != std::string::npos && dot != std::string::npos) {
      display.erase(dot);
    }
    return display;
  }
  if (driver == "wayland") return variable("WAYLAND_DISPLAY", "wayland-0");
  return std::string(driver);
}

std::optional<std::string> SdlDisplay::NameBeforeOpening() {
  if (!HasDisplay()) return std::nullopt;
  // SDL takes the first driver SDL_VIDEODRIVER names (a list, in any case), else X11 before
  // Wayland.
  std::string driver;
  if (const char* named = std::getenv("SDL_VIDEODRIVER")) {
    for (const char* c = named; *c && *c != ','; ++c) {
      driver += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
  }
  if (driver.empty()) {
    const char* x = std::getenv("DISPLAY");
    driver = x && *x ? "x11" : "wayland";
  }
  for (std::string_view none : kDriversWithoutScreen) {
    if (driver == none) return std::nullopt;
  }
  return NameOf(driver);
}

void SdlDisplay::Attach(Ending& ending) {
  ending_ = &ending;
  input_.PlaceCursor();
}

std::vector<int> SdlDisplay::OtherMonitors() const { return others_; }

void SdlDisplay::Present(const ScreenChanges& frame) {
  // A run that is to end before it has shown anything (a stop signal at its start, say) never
  // shows a window.
  if (!window_ && user::ProgramHasWindows() && !ending_->Due() && !OpenWindow()) return;
  if (window_ && !Destroyed()) {
    if (saverWindow_) saverWindow_->Keep(SDL_GetTicks());
    if (!presenter_->Present(frame, stale_)) CannotDraw();
    stale_ = false;
  }
  // A follower's program gets no pointer: its window shows none.
  if (follower_) {
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    cursor_.ShowAsPlatformSays();
  }
}

bool SdlDisplay::Destroyed() {
  if (!x11_ || !x11_->Destroyed()) return false;
  // Nothing can show it again: the run ends as a failure.
  ending_->Fail("the window " + Hex(x11_->Id()) + " was destroyed by another program");
  return true;
}

void SdlDisplay::CannotDraw() {
  int width, height;
  SDL_GetWindowSize(window_, &width, &height);
  ending_->Fail("cannot draw the window's " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels: " + SDL_GetError());
}

void SdlDisplay::Wait(std::optional<uint32_t> until) {
  WaitInSlices(*ending_, until, [this](uint32_t ms) {
    bool input = false;
    SDL_Event event;
    if (x11_) {
      while (SDL_PollEvent(&event)) input |= HandleEvent(event);
      if (!input && ms > 0) {
        x11_->WaitForEvents(ms);
        while (SDL_PollEvent(&event)) input |= HandleEvent(event);
      }
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
      do input |= HandleEvent(event);
      while (SDL_PollEvent(&event));
    }
    const bool destroyed = window_ && Destroyed();
    if (saverWindow_ && !destroyed) input |= FollowPointer();
    return input;
  });
}

bool SdlDisplay::FollowPointer() {
  if (!saverWindow_->Settled()) {
    const std::optional<DesktopPoint> origin = saverWindow_->Settle(SDL_GetTicks());
    if (!origin) return false;
    input_.Settle(SDL_Point{origin->x, origin->y});
  }
  return input_.FollowPointer();
}

// The leader holds the input for the group: a follower grabs nothing.
bool SdlDisplay::Grab() { return !x11_ || follower_ || x11_->Grab(); }

void SdlDisplay::MapAgain() {
  if (x11_) {
    x11_->MapAgain();
  } else {
    SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
  }
  SDL_RaiseWindow(window_);
}

void SdlDisplay::AskFullScreen() {
  if (x11_) x11_->AfterMapped();
}

// The window manager keeps a fullscreen window above the others.
void SdlDisplay::KeepAbove() {}

DesktopPoint SdlDisplay::Placed() {
  DesktopPoint at;
  SDL_GetWindowPosition(window_, &at.x, &at.y);
  return at;
}

std::optional<DesktopPoint> SdlDisplay::Pointer() {
  // SDL tells of the pointer only over its own window, and Xwayland's idea of it is stale.
  if (!x11_ || !input_.PointerKnown()) return std::nullopt;
  const std::optional<SDL_Point> at = x11_->Pointer();
  if (!at) return std::nullopt;
  return DesktopPoint{at->x, at->y};
}

void SdlDisplay::WarpPointer(DesktopPoint to) {
  if (x11_) x11_->WarpPointer(to.x, to.y);
}

bool SdlDisplay::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return CloseRequested();
    case SDL_SYSWMEVENT:
      if (x11_) x11_->See(*event.syswm.msg);
      return false;
    case SDL_WINDOWEVENT:
      // SDL lets the grabs go when the focus or the mapping changes.
      if (saverWindow_) saverWindow_->GrabsLost();
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return CloseRequested();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (saverWindow_) saverWindow_->Placed(SDL_GetTicks());
          if (presenter_ && !Destroyed() &&
              !presenter_->Present(ChangesOf(gdi::TheScreen()), true)) {
            CannotDraw();
          }
          break;
        case SDL_WINDOWEVENT_SHOWN:
          if (saverWindow_) saverWindow_->Shown(SDL_GetTicks());
          break;
        case SDL_WINDOWEVENT_MOVED:
          if (saverWindow_) saverWindow_->Placed(SDL_GetTicks());
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (saverWindow_) saverWindow_->Hidden();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        // Decorations drawn by the program itself (Wayland's libdecor) follow the focus, and
        // what they draw shows only when the window's own surface is committed again.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (presenter_) presenter_->Refresh();
          break;
      }
      return false;
    default: return input_.Handle(event);
  }
}

bool SdlDisplay::CloseRequested() {
  if (!saver_) {
    ending_->Request();
    return false;
  }
  if (follower_) {
    // A follower's window is the saver too: the request goes to the leader as that key.
    input_.HandKey(VK_SHIFT, true);
    input_.HandKey(VK_SHIFT, false);
    return false;
  }
  if (saverWindow_) saverWindow_->CloseRequested();
  return true;
}

}  // namespace win16::host
