// The palette kept by the X server, as the display hardware kept it: the window's colormap holds
// the screen's palette and its pixels hold palette indices, so that a palette step is one store
// of 256 colours and no frame.  Shows right on X11 with a DirectColor visual of 8 bits a channel,
// where no compositor turns windows into true colour.  (SDL opens no display whose visuals are
// indexed, so an 8-bit PseudoColor screen is not one of them.)
//
// A colormap shows only while it is installed.  The window manager installs the focused window's;
// a client that holds the pointer grab (the saver) may install its own, and so may a focused window
// where no window manager does.  While its colormap is not installed the window shows true-colour
// pixels through an identity ramp in its colormap, as the surface presentation does, so that it
// looks right through whichever colormap is installed.
#pragma once

#include "win16/host/pixel_converter.h"
#include "win16/host/sdl/presenter.h"
#include "win16/host/sdl/x11_window.h"

#include <vector>

namespace win16::host {

extern const Presentation kColormapPresentation;

class ColormapPresenter final : public Presenter {
 public:
  ColormapPresenter(SDL_Window* window, X11Window& x11, int scale);
  void Present(const Frame& frame, bool all) override;
  // Also looks again at once whether the colormap is installed (the focus may have moved).
  void Refresh() override;

 private:
  // Installs the colormap when this window may; takes up or leaves the palette in the colormap as
  // it is installed or not.  True when that changed what the pixels hold.  Looks
  // at most every so often unless `now`.
  bool Follow(bool now);
  void Put(const gdi::Screen& screen, const RECT& area, SDL_Surface& surface);

  SDL_Window* window_;
  X11Window& x11_;
  int scale_;
  bool throughColormap_ = false;  // pixels hold indices, the colormap the palette
  uint32_t lastLookMs_ = 0;
  PixelConverter converter_;
  std::vector<uint8_t> row_;  // one widened row, when scaled
};

}  // namespace win16::host
