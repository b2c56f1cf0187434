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

// The longest single wait for events, so that signals and the end of the run are noticed soon.
constexpr uint32_t kWaitSliceMs = 50;

// The window the platform's SetCursorPos moves the real pointer in.
SDL_Window* warpWindow = nullptr;

void WarpPointer(INT x, INT y) {
  if (warpWindow) SDL_WarpMouseInWindow(warpWindow, x, y);
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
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

std::unique_ptr<SdlDisplay> SdlDisplay::Open(std::optional<WindowSize> window,
                                             const std::string& title, std::string& problem) {
  problem.clear();
  if (!HasDisplay()) return nullptr;

  // The host handles SIGINT and SIGTERM itself; a saver must stay on screen when it loses focus.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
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
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  int width, height;
  if (window) {
    width = window->width;
    height = window->height;
  } else {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      problem = std::string("cannot read the desktop's size: ") + SDL_GetError();
      SDL_Quit();
      return nullptr;
    }
    width = desktop.w;
    height = desktop.h;
  }
  return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, title, width, height));
}

SdlDisplay::SdlDisplay(std::optional<WindowSize> window, std::string title, int width, int height)
    : fullScreen_(!window), title_(std::move(title)), width_(width), height_(height) {}

bool SdlDisplay::OpenWindow() {
  Uint32 flags = fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP |
                                   SDL_WINDOW_KEYBOARD_GRABBED
                             : 0;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width_, height_, flags);
  if (!window_) {
    std::fprintf(stderr, "gyrell: cannot open a window: %s\n", SDL_GetError());
    ending_->Request();
    return false;
  }
  if (fullScreen_) SDL_RaiseWindow(window_);
  SDL_StopTextInput();  // keys arrive as keys; the platform makes its own characters
  warpWindow = window_;
  user::SetWarpPointer(WarpPointer);
  return true;
}

void SdlDisplay::TakePointerPosition() {
  if (!fullScreen_) return;
  int x, y;
  SDL_GetGlobalMouseState(&x, &y);
  MovePointer(x, y);
}

SdlDisplay::~SdlDisplay() {
  user::SetWarpPointer(nullptr);
  warpWindow = nullptr;
  for (SDL_Cursor* cursor : systemCursors_) {
    if (cursor) SDL_FreeCursor(cursor);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlDisplay::Attach(Ending& ending, GifRecorder* recorder) {
  ending_ = &ending;
  recorder_ = recorder;
}

void SdlDisplay::Idle(std::optional<uint32_t> until) {
  if (!window_ && user::ProgramHasWindows() && !OpenWindow()) return;
  if (window_) Present();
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
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait))) {
      do input |= HandleEvent(event);
      while (SDL_PollEvent(&event));
    }
    if (ending_->Check() || input || due) return;
  }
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
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  POINT now = user::CursorPosition();
  if (now.x == x && now.y == y) return false;
  user::MouseMoved(static_cast<INT>(x), static_cast<INT>(y));
  return true;
}

bool SdlDisplay::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return MovePointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      UINT button = MouseButtonKey(event.button.button);
      if (!button) return false;
      MovePointer(event.button.x, event.button.y);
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
      ending_->Request();
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          ending_->Request();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          surfaceStale_ = true;
          Present();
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

}  // namespace win16::host
