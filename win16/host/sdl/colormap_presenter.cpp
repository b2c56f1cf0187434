#include "win16/host/sdl/colormap_presenter.h"

#include "win16/gdi/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace win16::host {
namespace {

// How often the presenter looks whether its colormap is installed: each look is a round trip.
constexpr uint32_t kLookEveryMs = 200;

void Prepare() {
  // SDL takes a DirectColor visual of the default depth where there is one, unless the user has
  // set SDL_VIDEO_X11_NODIRECTCOLOR or named a visual: nothing to tell it.
}

bool Usable(bool, std::string& problem) {
  if (!OnX11()) {
    problem = "colormaps are X11's, and SDL drives another display";
    return false;
  }
  if (std::string why = X11ColormapsUnseen(); !why.empty()) {
    problem = why;
    return false;
  }
  // The window surface must be X11's own image, not a texture drawn through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The visual SDL gives its windows is known only from a window: a hidden one, never mapped.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!probe) {
    problem = std::string("cannot make a window: ") + SDL_GetError();
    return false;
  }
  std::string visual;
  std::unique_ptr<X11Window> x11 = X11Window::For(probe);
  const bool direct = x11 && x11->KeepsPalette(visual);
  x11.reset();
  SDL_DestroyWindow(probe);
  if (!direct) {
    problem = "the window's visual keeps no palette of 256 colours: " + visual;
    return false;
  }
  return true;
}

std::unique_ptr<Presenter> Make(SDL_Window* window, X11Window* x11, int scale,
                                std::string& problem) {
  if (!x11) {
    problem = "the window is not an X11 window";
    return nullptr;
  }
  std::string visual;
  if (!x11->KeepsPalette(visual)) {
    problem = "the window's visual keeps no palette of 256 colours: " + visual;
    return nullptr;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    problem = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  if (surface->format->BytesPerPixel != 4) {
    problem = "the window's pixels are not 32-bit";
    return nullptr;
  }
  if (!x11->OwnColormap(problem)) return nullptr;
  return std::make_unique<ColormapPresenter>(window, *x11, scale);
}

// The part of `changed` that the surface has room for, in screen pixels; everything when `all`.
RECT PresentedArea(const Frame& frame, const SDL_Surface& surface, int scale, bool all) {
  const gdi::Screen& screen = frame.screen;
  const RECT whole{0, 0, std::min<INT>(screen.width, static_cast<INT>(surface.w / scale)),
                   std::min<INT>(screen.height, static_cast<INT>(surface.h / scale))};
  if (all) return whole;
  const RECT& c = frame.changed;
  return RECT{std::max(c.left, whole.left), std::max(c.top, whole.top),
              std::min(c.right, whole.right), std::min(c.bottom, whole.bottom)};
}

std::array<SDL_Color, 256> Colours(const gdi::Screen& screen) {
  std::array<SDL_Color, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& entry = screen.palette[i];
    colours[i] = SDL_Color{entry.peRed, entry.peGreen, entry.peBlue, 255};
  }
  return colours;
}

std::array<SDL_Color, 256> Ramp() {
  std::array<SDL_Color, 256> ramp;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<Uint8>(i);
    ramp[i] = SDL_Color{v, v, v, 255};
  }
  return ramp;
}

}  // namespace

const Presentation kColormapPresentation{
    .prepare = Prepare, .usable = Usable, .windowFlags = 0, .make = Make};

ColormapPresenter::ColormapPresenter(SDL_Window* window, X11Window& x11, int scale)
    : window_(window), x11_(x11), scale_(scale) {
  x11_.StoreColours(Ramp());
}

bool ColormapPresenter::Follow(bool now) {
  const uint32_t ms = SDL_GetTicks();
  if (!now && ms - lastLookMs_ < kLookEveryMs) return false;
  lastLookMs_ = ms;
  bool installed = x11_.ColormapIsInstalled();
  if (!installed && (x11_.Grabbed() || x11_.HasFocus())) {
    x11_.InstallColormap();
    installed = x11_.ColormapIsInstalled();
  }
  if (installed == throughColormap_) return false;
  throughColormap_ = installed;
  if (!throughColormap_) x11_.StoreColours(Ramp());  // the palette goes in when presented
  return true;
}

void ColormapPresenter::Present(const Frame& frame, bool all) {
  const gdi::Screen& screen = frame.screen;
  all |= Follow(false);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;

  if (throughColormap_) {
    // A palette step is the colormap's alone.
    if (frame.paletteChanged || all) x11_.StoreColours(Colours(screen));
    if (all) {
      std::array<uint32_t, 256> greys;
      for (int i = 0; i < 256; ++i) greys[i] = SDL_MapRGB(surface->format, Uint8(i), Uint8(i), Uint8(i));
      converter_.SetColours(greys);
    }
  } else if (frame.paletteChanged || all) {
    std::array<uint32_t, 256> colours;
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& entry = screen.palette[i];
      colours[i] = SDL_MapRGB(surface->format, entry.peRed, entry.peGreen, entry.peBlue);
    }
    converter_.SetColours(colours);
    all = true;
  }

  const RECT area = PresentedArea(frame, *surface, scale_, all);
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  Put(screen, area, *surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const int n = scale_;
    const SDL_Rect target{area.left * n, area.top * n, (area.right - area.left) * n,
                          (area.bottom - area.top) * n};
    SDL_UpdateWindowSurfaceRects(window_, &target, 1);
  }
}

void ColormapPresenter::Put(const gdi::Screen& screen, const RECT& area, SDL_Surface& surface) {
  const int n = scale_;
  auto* pixels = static_cast<uint8_t*>(surface.pixels);
  const size_t pitch = static_cast<size_t>(surface.pitch);
  if (n == 1) {
    converter_.Convert(screen.pixels.data(), static_cast<size_t>(screen.width), pixels, pitch, area);
    return;
  }
  // Each row widened n times as indices, converted once, then copied to the n - 1 rows below.
  // The converter's rectangles have 16-bit sides: a wide row goes in pieces.
  constexpr size_t kPiece = 16384;
  const size_t left = static_cast<size_t>(area.left) * n;
  const size_t width = static_cast<size_t>(area.right - area.left) * n;
  row_.resize(width);
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = screen.pixels.data() + static_cast<size_t>(y) * screen.width;
    for (int x = area.left; x < area.right; ++x) {
      std::memset(row_.data() + static_cast<size_t>(x - area.left) * n, in[x],
                  static_cast<size_t>(n));
    }
    uint8_t* out = pixels + static_cast<size_t>(y) * n * pitch + left * 4;
    for (size_t done = 0; done < width; done += kPiece) {
      const RECT piece{0, 0, static_cast<INT>(std::min(kPiece, width - done)), 1};
      converter_.Convert(row_.data() + done, width, out + done * 4, pitch, piece);
    }
    for (int copy = 1; copy < n; ++copy) std::memcpy(out + copy * pitch, out, width * 4);
  }
}

void ColormapPresenter::Refresh() {
  if (Follow(true)) {
    Present(ChangesOf(gdi::TheScreen()), true);
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

}  // namespace win16::host
