#include "win16/host/sdl/sdl_display.h"

#include "win16/gdi/screen.h"
#include "win16/host/sdl/keymap.h"
#include "win16/kernel/clock.h"
#include "win16/user/input.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace win16::host {
namespace {

// The longest single wait for events, so that signals, the end of the run and a pointer that
// moves outside a smaller saver window are noticed soon.
constexpr uint32_t kWaitSliceMs = 50;
// A window that has not moved or changed size for this long after it was mapped has settled.
constexpr uint32_t kSettleMs = 150;

// How often a saver window that no window manager keeps on top raises itself.
constexpr uint32_t kRaiseEveryMs = 500;

// The display whose window the platform's SetCursorPos moves the real pointer in.
SdlDisplay* current = nullptr;

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "x11";
}

// The name of SDL's video driver when it shows nothing on a screen: its dummy, evdev and
// off-screen drivers start without any display, so only the name tells them apart.
const char* DriverWithoutScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  for (std::string_view name : {"dummy", "evdev", "offscreen"}) {
    if (driver && driver == name) return driver;
  }
  return nullptr;
}

UINT MouseButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<Display> SdlDisplay::Open(const DisplayRequest& request, std::string& problem) {
  problem.clear();
  const std::optional<WindowSize>& window = request.window;
  if (!HasDisplay()) return nullptr;

  // The host handles SIGINT and SIGTERM itself; a saver must stay on screen when it loses focus;
  // a close request is the window's to answer, not a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    problem = std::string("cannot open the display: ") + SDL_GetError();
    return nullptr;
  }
  if (const char* driver = DriverWithoutScreen()) {
    problem = std::string("SDL's video driver \"") + driver + "\" shows nothing on a screen";
    SDL_Quit();
    return nullptr;
  }
  // On X11 the window surface would otherwise be a streaming texture drawn through OpenGL; X11's
  // own shared-memory image costs a fraction of that.  Other drivers have only the texture.
  if (OnX11()) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  SDL_Rect first;
  if (SDL_GetDisplayBounds(0, &first) != 0) {
    problem = std::string("cannot read the desktop's size: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  ScreenArea area;
  if (window) {
    // Centred on the first monitor, at a place known beforehand.
    area = ScreenArea{first.x + (first.w - window->width) / 2,
                      first.y + (first.h - window->height) / 2, window->width, window->height};
  } else if (std::optional<ScreenArea> all = OnX11() ? X11MonitorUnion() : std::nullopt) {
    area = *all;  // the platform's one screen is every monitor together
  } else {
    area = ScreenArea{first.x, first.y, first.w, first.h};
  }
  return std::unique_ptr<Display>(new SdlDisplay(!window, request.saver, request.title, area));
}

SdlDisplay::SdlDisplay(bool fullScreen, bool saver, std::string title, ScreenArea area)
    : fullScreen_(fullScreen), saver_(saver), title_(std::move(title)), area_(area),
      origin_{area.x, area.y} {}

bool SdlDisplay::OpenWindow() {
  // On X11 the saver's full-screen window is made here, not by SDL, so that it can span every
  // monitor; it opens hidden so that it is mapped with the state it asks for.
  const bool ownFullScreen = fullScreen_ && OnX11();
  Uint32 flags = 0;
  if (ownFullScreen) {
    flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
  } else if (fullScreen_) {
    flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP |
            (saver_ ? SDL_WINDOW_KEYBOARD_GRABBED : 0);
  }
  window_ = SDL_CreateWindow(title_.c_str(), area_.x, area_.y, area_.width, area_.height, flags);
  if (!window_) {
    std::fprintf(stderr, "gyrell: cannot open a window: %s\n", SDL_GetError());
    ending_->Request();
    return false;
  }
  x11_ = X11Window::For(window_);
  if (ownFullScreen) {
    if (x11_) x11_->AskFullScreen();
    SDL_ShowWindow(window_);  // its SHOWN event spreads the state over every monitor
  }
  if (fullScreen_) SDL_RaiseWindow(window_);
  lastPlacedMs_ = SDL_GetTicks();
  SDL_StopTextInput();  // keys arrive as keys; the platform makes its own characters
  current = this;
  user::SetWarpPointer(WarpPointerOfCurrent);
  return true;
}

std::string SdlDisplay::Name() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  auto variable = [](const char* key, const char* fallback) {
    const char* value = std::getenv(key);
    return std::string(value && *value ? value : fallback);
  };
  if (name == "x11") {
    // ":0" and ":0.0" are one display: the screen number follows the last colon's dot.
    std::string display = variable("DISPLAY", ":0");
    const size_t colon = display.rfind(':');
    if (const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        colon != std::string::npos && dot != std::string::npos) {
      display.erase(dot);
    }
    return display;
  }
  if (name == "wayland") return variable("WAYLAND_DISPLAY", "wayland-0");
  return std::string(name);
}

void SdlDisplay::Attach(Ending& ending, GifRecorder* recorder) {
  ending_ = &ending;
  recorder_ = recorder;
  if (!saver_) return;
  int x, y;
  SDL_GetGlobalMouseState(&x, &y);
  MovePointer(x - origin_.x, y - origin_.y);
}

SdlDisplay::~SdlDisplay() {
  user::SetWarpPointer(nullptr);
  current = nullptr;
  for (SDL_Cursor* cursor : systemCursors_) {
    if (cursor) SDL_FreeCursor(cursor);
  }
  x11_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlDisplay::Idle(std::optional<uint32_t> until) {
  if (!window_ && user::ProgramHasWindows() && !OpenWindow()) return;
  if (window_) {
    if (saver_) KeepSaverOnTop();
    Present();
  }
  if (recorder_) recorder_->Capture(gdi::TheScreen(), ending_->ElapsedMs());
  gdi::ClearChanges();
  ShowCursorAsPlatformSays();
  if (ending_->Check()) return;

  for (;;) {
    // When `until` has passed already, the events that are there are still taken.
    uint32_t wait = kWaitSliceMs;
    bool due = false;
    if (until) {
      int32_t ahead = static_cast<int32_t>(*until - kernel::Now());
      due = ahead <= 0;
      wait = due ? 0 : std::min(wait, static_cast<uint32_t>(ahead));
    }
    if (auto untilEnd = ending_->MsUntilEnd()) {
      wait = static_cast<uint32_t>(std::min<uint64_t>(wait, *untilEnd));
    }

    bool input = false;
    SDL_Event event;
    if (x11_) {
      while (SDL_PollEvent(&event)) input |= HandleEvent(event);
      if (!input && wait > 0) {
        x11_->WaitForEvents(wait);
        while (SDL_PollEvent(&event)) input |= HandleEvent(event);
      }
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(wait))) {
      do input |= HandleEvent(event);
      while (SDL_PollEvent(&event));
    }
    if (window_ && saver_) input |= FollowPointer();
    if (ending_->Check() || input || due) return;
  }
}

void SdlDisplay::KeepSaverOnTop() {
  if (hidden_) {
    hidden_ = false;
    if (x11_) {
      x11_->MapAgain();
    } else {
      SDL_RestoreWindow(window_);
      SDL_ShowWindow(window_);
    }
    SDL_RaiseWindow(window_);
    if (x11_) x11_->AfterMapped();
    grabbed_ = false;
  }
  if (x11_ && !grabbed_) grabbed_ = x11_->Grab();
  if (x11_ && SDL_GetTicks() - lastRaisedMs_ >= kRaiseEveryMs) {
    x11_->KeepOnTop();
    lastRaisedMs_ = SDL_GetTicks();
  }
}

bool SdlDisplay::FollowPointer() {
  if (!settled_) {
    if (hidden_ || SDL_GetTicks() - lastPlacedMs_ < kSettleMs) return false;
    settled_ = true;
    // Where the real pointer is over the window must be where the platform's cursor is: when the
    // window manager put the window elsewhere than asked, the pointer moves along with it.
    int x, y;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x11_ && (x != origin_.x || y != origin_.y)) {
      if (std::optional<SDL_Point> at = x11_->Pointer()) {
        x11_->WarpPointer(at->x + x - origin_.x, at->y + y - origin_.y);
      }
    }
    origin_ = SDL_Point{x, y};
  }
  if (!x11_) return false;  // elsewhere the pointer comes in the window's own motion events
  std::optional<SDL_Point> at = x11_->Pointer();
  return at && MovePointer(at->x - origin_.x, at->y - origin_.y);
}

void SdlDisplay::WarpPointer(INT x, INT y) {
  if (saver_ && x11_) {
    x11_->WarpPointer(origin_.x + x, origin_.y + y);
  } else {
    SDL_WarpMouseInWindow(window_, x, y);
  }
}

void SdlDisplay::WarpPointerOfCurrent(INT x, INT y) {
  if (current && current->window_) current->WarpPointer(x, y);
}

void SdlDisplay::Present() {
  gdi::Screen& screen = gdi::TheScreen();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;

  const RECT whole{0, 0, static_cast<INT>(std::min(screen.width, static_cast<INT>(surface->w))),
                   static_cast<INT>(std::min(screen.height, static_cast<INT>(surface->h)))};
  const bool everything = screen.paletteChanged || surfaceStale_;
  RECT area = whole;
  if (!everything) {
    area = RECT{std::max(screen.dirty.left, whole.left), std::max(screen.dirty.top, whole.top),
                std::min(screen.dirty.right, whole.right),
                std::min(screen.dirty.bottom, whole.bottom)};
    if (area.right <= area.left || area.bottom <= area.top) return;
  }

  const SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};

  if (surface->format->BytesPerPixel == 4) {
    if (everything) {
      std::array<uint32_t, 256> colours;
      for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& entry = screen.palette[i];
        colours[i] = SDL_MapRGB(surface->format, entry.peRed, entry.peGreen, entry.peBlue);
      }
      converter_.SetColours(colours);
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    converter_.Convert(screen.pixels.data(), static_cast<size_t>(screen.width),
                       static_cast<uint8_t*>(surface->pixels), static_cast<size_t>(surface->pitch),
                       area);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // A display of another depth: SDL converts from an 8-bit surface over the screen's pixels.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormatFrom(
        screen.pixels.data(), screen.width, screen.height, 8, screen.width, SDL_PIXELFORMAT_INDEX8);
    if (!indexed) return;
    std::array<SDL_Color, 256> sdlColours;
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& entry = screen.palette[i];
      sdlColours[i] = SDL_Color{entry.peRed, entry.peGreen, entry.peBlue, 255};
    }
    SDL_SetPaletteColors(indexed->format->palette, sdlColours.data(), 0, 256);
    SDL_Rect target = rect;
    SDL_BlitSurface(indexed, &rect, surface, &target);
    SDL_FreeSurface(indexed);
  }

  if (everything) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
  surfaceStale_ = false;
}

void SdlDisplay::ShowCursorAsPlatformSays() {
  // The platform's system cursors appear as the desktop's own pointers of the same kind.
  if (const LPCSTR kind = user::CursorKind(); kind != cursorKind_) {
    const std::array<std::pair<LPCSTR, SDL_SystemCursor>, 4> kKinds{{
        {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},
        {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
        {IDC_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},
    }};
    for (size_t i = 0; i < kKinds.size(); ++i) {
      if (kKinds[i].first != kind) continue;
      if (!systemCursors_[i]) systemCursors_[i] = SDL_CreateSystemCursor(kKinds[i].second);
      if (systemCursors_[i]) SDL_SetCursor(systemCursors_[i]);
    }
    cursorKind_ = kind;
  }
  bool visible = user::CursorVisible();
  if (cursorShown_ == visible) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  cursorShown_ = visible;
}

bool SdlDisplay::MovePointer(int x, int y) {
  // Only real moves: warping the pointer comes back as an event at the position the platform
  // already has.
  x = std::clamp(x, 0, area_.width - 1);
  y = std::clamp(y, 0, area_.height - 1);
  POINT now = user::CursorPosition();
  if (now.x == x && now.y == y) return false;
  user::MouseMoved(static_cast<INT>(x), static_cast<INT>(y));
  return true;
}

bool SdlDisplay::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // The saver follows the pointer in root coordinates (FollowPointer), once settled.
      if (saver_) return !x11_ && settled_ && MovePointer(event.motion.x, event.motion.y);
      return MovePointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      UINT button = MouseButtonKey(event.button.button);
      if (!button) return false;
      if (saver_) {
        FollowPointer();
      } else {
        MovePointer(event.button.x, event.button.y);
      }
      user::MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT key = VirtualKeyFromScancode(event.key.keysym.scancode,
                                        (event.key.keysym.mod & KMOD_NUM) != 0);
      if (!key) return false;
      user::Key(key, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_QUIT:
      return CloseRequested();
    case SDL_WINDOWEVENT:
      // SDL lets the grabs go when the focus or the mapping changes.
      grabbed_ = false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return CloseRequested();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          surfaceStale_ = true;
          lastPlacedMs_ = SDL_GetTicks();
          Present();
          break;
        case SDL_WINDOWEVENT_SHOWN:
          // Mapped again after another client withdrew it, the window is managed anew, perhaps
          // after the window manager dropped the state it had asked for: it asks again.
          if (saver_ && x11_) x11_->AfterMapped();
          lastPlacedMs_ = SDL_GetTicks();
          break;
        case SDL_WINDOWEVENT_MOVED:
          lastPlacedMs_ = SDL_GetTicks();
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          hidden_ = saver_;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        // Decorations drawn by the program itself (Wayland's libdecor) follow the focus, and
        // what they draw shows only when the window's own surface is committed again.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (window_) SDL_UpdateWindowSurface(window_);
          break;
      }
      return false;
    default:
      return false;
  }
}

bool SdlDisplay::CloseRequested() {
  if (!saver_) {
    ending_->Request();
    return false;
  }
  // The saver's window is the saver: asked to close, it takes the way out that any key takes,
  // through the password when it is protected.  Shift is a key that means nothing more to the
  // password prompt, should the saver already show it.
  user::Key(VK_SHIFT, true);
  user::Key(VK_SHIFT, false);
  return true;
}

}  // namespace win16::host
