#include "win16/host/sdl/colormap_presenter.h"

#include "win16/host_contract.h"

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

Done Usable(bool) {
  if (!OnX11()) return Problem::Declined("colormaps are X11's, and SDL drives another display");
  if (Done seen = ColormapsShow(); !seen) return seen;
  // The window surface must be X11's own image, not a texture drawn through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (DefaultVisualIndexed()) return {};
  // The visual SDL gives its windows is known only from a window: a hidden one, never mapped.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!probe) return Problem::Failed(std::string("cannot make a window: ") + SDL_GetError());
  std::unique_ptr<SdlX11> x11 = SdlX11::For(probe);
  Done direct = x11 ? KeepsPalette(x11->Native()) : Problem::Declined("");
  x11.reset();
  SDL_DestroyWindow(probe);
  if (!direct) {
    return Problem::Declined("no visual here keeps a palette of 256 colours; SDL's windows have " +
                             direct.problem().text);
  }
  return {};
}

Outcome<std::unique_ptr<Presenter>> Make(SDL_Window* window, SdlX11* x11, int scale) {
  if (!x11) return Problem::Failed("the window is not an X11 window");
  Done direct = KeepsPalette(x11->Native());
  if (direct) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
      return Problem::Failed(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    if (surface->format->BytesPerPixel != 4) {
      return Problem::Failed("the window's pixels are not 32-bit");
    }
    Outcome<std::unique_ptr<WindowColormap>> colormap = WindowColormap::For(x11->Native());
    if (!colormap) return colormap.problem();
    return std::make_unique<ColormapPresenter>(window, *x11, std::move(*colormap), nullptr, scale);
  }
  if (!DefaultVisualIndexed()) {
    return Problem::Declined("the window's visual keeps no palette of 256 colours: " +
                             direct.problem().text);
  }
  int width, height;
  SDL_GetWindowSize(window, &width, &height);
  Outcome<std::unique_ptr<X11IndexedView>> view = X11IndexedView::Over(x11->Id(), width, height);
  if (!view) return view.problem();
  return std::make_unique<ColormapPresenter>(window, *x11, nullptr, std::move(*view), scale);
}

}  // namespace

const Presentation kColormapPresentation{
    .prepare = Prepare, .usable = Usable, .windowFlags = 0, .make = Make};

ColormapPresenter::ColormapPresenter(SDL_Window* window, SdlX11& x11,
                                     std::unique_ptr<WindowColormap> colormap,
                                     std::unique_ptr<X11IndexedView> view, int scale)
    : window_(window),
      x11_(x11),
      colormap_(std::move(colormap)),
      view_(std::move(view)),
      scale_(scale),
      throughColormap_(view_ != nullptr) {
  if (!view_) StoreColours(GreyRamp());
}

void ColormapPresenter::StoreColours(const std::array<PALETTEENTRY, 256>& colours) {
  if (view_) {
    view_->StoreColours(colours);
  } else {
    colormap_->Store(colours);
  }
}

bool ColormapPresenter::ColormapIsInstalled() const {
  return view_ ? view_->ColormapIsInstalled() : colormap_->Installed();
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
      colormap_->Install();
    }
    installed = ColormapIsInstalled();
  }
  // An indexed view has no true colour to show instead: while another colormap is installed
  // its colours are wrong, until its own is installed again.
  if (view_ || installed == throughColormap_) return false;
  throughColormap_ = installed;
  if (!throughColormap_) StoreColours(GreyRamp());  // the palette goes in when presented
  return true;
}

bool ColormapPresenter::Present(const ScreenChanges& frame, bool all) {
  const gdi::Screen& screen = frame.screen;
  all |= Follow(false);

  if (view_) {
    all |= view_->Exposed();
    if (frame.paletteChanged || all) StoreColours(screen.palette);
    const RECT room = RoomFor(screen, view_->Width(), view_->Height(), scale_);
    const RECT area = shown_.OfIndices(frame, room, all);
    if (area.right <= area.left || area.bottom <= area.top) return true;
    writer_.Write(screen, area, scale_, view_->Pixels(), view_->Pitch(), 1);
    const ImageArea shown = Scaled(area, scale_);
    view_->Show(shown.x, shown.y, shown.width, shown.height);
    return true;
  }

  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const RECT room = RoomFor(screen, surface->w, surface->h, scale_);
  RECT area;
  if (throughColormap_) {
    // A palette step is the colormap's alone.
    if (frame.paletteChanged || all) StoreColours(screen.palette);
    if (all) writer_.SetColours(PixelsOf(GreyRamp(), LayoutOf(*surface->format)));
    area = shown_.OfIndices(frame, room, all);
  } else {
    if (frame.paletteChanged || all) {
      writer_.SetColours(PixelsOf(screen.palette, LayoutOf(*surface->format)));
    }
    area = shown_.Of(frame, room, all);
  }

  if (area.right <= area.left || area.bottom <= area.top) return true;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  writer_.Write(screen, area, scale_, static_cast<uint8_t*>(surface->pixels),
                static_cast<size_t>(surface->pitch), 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect target = SdlRect(Scaled(area, scale_));
    SDL_UpdateWindowSurfaceRects(window_, &target, 1);
  }
  return true;
}

void ColormapPresenter::Refresh() {
  // Follow stands first so that it also runs for a view, which is then presented whole in either
  // case. Otherwise the surface still holds the right pixels and is only shown again.
  if (Follow(true) || view_) {
    Present(ChangesOf(gdi::TheScreen()), true);
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

}  // namespace win16::host
