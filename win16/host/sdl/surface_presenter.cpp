#include "win16/host/sdl/surface_presenter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace win16::host {
namespace {

void Prepare() {
  // Pixels of true colour show right whichever colormap is installed.
  setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
}

Done Usable(bool) {
  // On X11 the window surface would otherwise be a streaming texture drawn through OpenGL; X11's
  // own shared-memory image costs a fraction of that.  Other drivers have only the texture.
  if (OnX11()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return {};
}

Outcome<std::unique_ptr<Presenter>> Make(SDL_Window* window, SdlX11*, int scale) {
  // The window's pixels are made now, so that a window too large for them fails here.
  if (!SDL_GetWindowSurface(window)) {
    return Problem::Failed(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  return std::make_unique<SurfacePresenter>(window, scale);
}

}  // namespace

const Presentation kSurfacePresentation{
    .prepare = Prepare, .usable = Usable, .windowFlags = 0, .make = Make};

bool SurfacePresenter::Present(const ScreenChanges& frame, bool all) {
  const gdi::Screen& screen = frame.screen;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const RECT room = RoomFor(screen, surface->w, surface->h, scale_);
  const RECT area = shown_.Of(frame, room, all);
  const bool converted = surface->format->BytesPerPixel == 4;
  // The colours change with the palette even where no pixel shows it yet: the pixels drawn next
  // take them.
  if (converted && (all || frame.paletteChanged)) {
    writer_.SetColours(PixelsOf(screen.palette, LayoutOf(*surface->format)));
  }
  if (area.right <= area.left || area.bottom <= area.top) return true;
  const int n = scale_;
  SDL_Rect target = SdlRect(Scaled(area, n));

  if (converted) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    writer_.Write(screen, area, n, static_cast<uint8_t*>(surface->pixels),
                  static_cast<size_t>(surface->pitch), 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // A display of another depth: SDL converts from an 8-bit surface over the screen's pixels.
    SDL_Surface* indexed =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(screen.pixels.data()), screen.width,
                                           screen.height, 8, screen.width, SDL_PIXELFORMAT_INDEX8);
    if (!indexed) return false;
    std::array<SDL_Color, 256> sdlColours;
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& entry = screen.palette[i];
      sdlColours[i] = SDL_Color{entry.peRed, entry.peGreen, entry.peBlue, 255};
    }
    SDL_SetPaletteColors(indexed->format->palette, sdlColours.data(), 0, 256);
    SDL_Rect source{area.left, area.top, area.right - area.left, area.bottom - area.top};
    if (n == 1) {
      SDL_BlitSurface(indexed, &source, surface, &target);
    } else {
      SDL_BlitScaled(indexed, &source, surface, &target);
    }
    SDL_FreeSurface(indexed);
  }

  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &target, 1);
  }
  return true;
}

void SurfacePresenter::Refresh() { SDL_UpdateWindowSurface(window_); }

}  // namespace win16::host
