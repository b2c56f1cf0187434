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
  if (X11DefaultVisualIndexed()) return true;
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
    problem = "no visual here keeps a palette of 256 colours; SDL's windows have " + visual;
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
  if (x11->KeepsPalette(visual)) {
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
    return std::make_unique<ColormapPresenter>(window, *x11, nullptr, scale);
  }
  if (!X11DefaultVisualIndexed()) {
    problem = "the window's visual keeps no palette of 256 colours: " + visual;
    return nullptr;
  }
  int width, height;
  SDL_GetWindowSize(window, &width, &height);
  std::unique_ptr<X11IndexedView> view = X11IndexedView::Over(*x11, width, height, problem);
  if (!view) return nullptr;
  return std::make_unique<ColormapPresenter>(window, *x11, std::move(view), scale);
}

// The part of `changed` that an image of `width` x `height` has room for, in screen pixels;
// everything when `all`.
RECT PresentedArea(const Frame& frame, int width, int height, int scale, bool all) {
  const gdi::Screen& screen = frame.screen;
  const RECT whole{0, 0, std::min<INT>(screen.width, static_cast<INT>(width / scale)),
                   std::min<INT>(screen.height, static_cast<INT>(height / scale))};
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

ColormapPresenter::ColormapPresenter(SDL_Window* window, X11Window& x11,
                                     std::unique_ptr<X11IndexedView> view, int scale)
    : window_(window), x11_(x11), view_(std::move(view)), scale_(scale),
      throughColormap_(view_ != nullptr) {
  if (!view_) StoreColours(Ramp());
}

void ColormapPresenter::StoreColours(const std::array<SDL_Color, 256>& colours) {
  if (view_) {
    view_->StoreColours(colours);
  } else {
    x11_.StoreColours(colours);
  }
}

bool ColormapPresenter::ColormapIsInstalled() const {
  return view_ ? view_->ColormapIsInstalled() : x11_.ColormapIsInstalled();
}

bool ColormapPresenter::Follow(bool now) {
  const uint32_t ms = SDL_GetTicks();
  if (!now && ms - lastLookMs_ < kLookEveryMs) return false;
  lastLookMs_ = ms;
  bool installed = ColormapIsInstalled();
  if (!installed && (x11_.Grabbed() || x11_.HasFocus())) {
    if (view_) {
      view_->InstallColormap();
    } else {
      x11_.InstallColormap();
    }
    installed = ColormapIsInstalled();
  }
  // An indexed view has no true colour to show instead: while another colormap is installed
  // its colours are wrong, until its own is installed again.
  if (view_ || installed == throughColormap_) return false;
  throughColormap_ = installed;
  if (!throughColormap_) StoreColours(Ramp());  // the palette goes in when presented
  return true;
}

void ColormapPresenter::Present(const Frame& frame, bool all) {
  const gdi::Screen& screen = frame.screen;
  all |= Follow(false);

  if (view_) {
    all |= view_->Exposed();
    if (frame.paletteChanged || all) StoreColours(Colours(screen));
    const RECT area = PresentedArea(frame, view_->Width(), view_->Height(), scale_, all);
    if (area.right <= area.left || area.bottom <= area.top) return;
    Put(screen, area, view_->Pixels(), view_->Pitch(), 1);
    const int n = scale_;
    view_->Show(SDL_Rect{area.left * n, area.top * n, (area.right - area.left) * n,
                         (area.bottom - area.top) * n});
    return;
  }

  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (throughColormap_) {
    // A palette step is the colormap's alone.
    if (frame.paletteChanged || all) StoreColours(Colours(screen));
    if (all) {
      std::array<uint32_t, 256> greys;
      for (int i = 0; i < 256; ++i) {
        greys[i] = SDL_MapRGB(surface->format, Uint8(i), Uint8(i), Uint8(i));
      }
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

  const RECT area = PresentedArea(frame, surface->w, surface->h, scale_, all);
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  Put(screen, area, static_cast<uint8_t*>(surface->pixels), static_cast<size_t>(surface->pitch),
      4);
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

void ColormapPresenter::Put(const gdi::Screen& screen, const RECT& area, uint8_t* pixels,
                            size_t pitch, size_t bytes) {
  const int n = scale_;
  const size_t left = static_cast<size_t>(area.left) * n;
  const size_t width = static_cast<size_t>(area.right - area.left) * n;
  if (n == 1 && bytes == 4) {
    converter_.Convert(screen.pixels.data(), static_cast<size_t>(screen.width), pixels, pitch,
                       area);
    return;
  }
  // Each row widened n times as indices (straight into an image of indices), converted once, then
  // copied to the n - 1 rows below.  The converter's rectangles have 16-bit sides: a wide row goes
  // in pieces.
  constexpr size_t kPiece = 16384;
  row_.resize(width);
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = screen.pixels.data() + static_cast<size_t>(y) * screen.width;
    uint8_t* out = pixels + static_cast<size_t>(y) * n * pitch + left * bytes;
    uint8_t* widened = bytes == 1 ? out : row_.data();
    if (n == 1) {
      std::memcpy(widened, in + area.left, width);
    } else {
      for (int x = area.left; x < area.right; ++x) {
        std::memset(widened + static_cast<size_t>(x - area.left) * n, in[x],
                    static_cast<size_t>(n));
      }
    }
    if (bytes == 4) {
      for (size_t done = 0; done < width; done += kPiece) {
        const RECT piece{0, 0, static_cast<INT>(std::min(kPiece, width - done)), 1};
        converter_.Convert(row_.data() + done, width, out + done * 4, pitch, piece);
      }
    }
    for (int copy = 1; copy < n; ++copy) std::memcpy(out + copy * pitch, out, width * bytes);
  }
}

void ColormapPresenter::Refresh() {
  if (Follow(true) || view_) {
    Present(ChangesOf(gdi::TheScreen()), true);
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

}  // namespace win16::host
