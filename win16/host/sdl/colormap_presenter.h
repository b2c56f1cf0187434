// The palette kept by the X server, as the display hardware kept it: a colormap holds the
// screen's palette and the pixels hold palette indices, so that a palette step is one store of
// 256 colours and no frame.  Shows right on X11 with a DirectColor visual of 8 bits a channel (the
// window's own pixels, each index i as the grey (i, i, i)) or an 8-bit PseudoColor default visual
// (an indexed view over the window, since SDL opens no window of that visual), where no compositor
// turns windows into true colour.
//
// A colormap shows only while it is installed.  The window manager installs the focused window's;
// a client that holds the pointer grab (the saver) may install its own, and so may a focused window
// where no window manager does.  On DirectColor, while its colormap is not installed, the window
// shows true-colour pixels through an identity ramp in its colormap, as the surface presentation
// does, so that it looks right through whichever colormap is installed.
#pragma once

#include "win16/host/kit/image_writer.h"
#include "win16/host/sdl/presenter.h"
#include "win16/host/sdl/sdl_x11.h"
#include "win16/host/x11/colormap.h"
#include "win16/host/x11/indexed_view.h"

#include <memory>
#include <vector>

namespace win16::host {

extern const Presentation kColormapPresentation;

class ColormapPresenter final : public Presenter {
 public:
  // Without `view`, the window's own DirectColor pixels through `colormap`.
  ColormapPresenter(SDL_Window* window, SdlX11& x11, std::unique_ptr<WindowColormap> colormap,
                    std::unique_ptr<X11IndexedView> view, int scale);
  bool Present(const ScreenChanges& frame, bool all) override;
  // Also looks again at once whether the colormap is installed (the focus may have moved).
  void Refresh() override;

 private:
  // Installs the colormap when this window may; on DirectColor, takes up or leaves the palette in
  // the colormap as it is installed or not.  True when that changed what the pixels hold.  Looks
  // at most every so often unless `now`.
  bool Follow(bool now);
  void StoreColours(const std::array<PALETTEENTRY, 256>& colours);
  bool ColormapIsInstalled() const;

  SDL_Window* window_;
  SdlX11& x11_;
  std::unique_ptr<WindowColormap> colormap_;
  std::unique_ptr<X11IndexedView> view_;
  int scale_;
  bool throughColormap_;  // pixels hold indices, the colormap the palette
  uint32_t lastLookMs_ = 0;
  ImageWriter writer_;
  ShownArea shown_;
};

}  // namespace win16::host
