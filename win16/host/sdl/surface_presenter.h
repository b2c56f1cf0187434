// The window surface, the screen converted into its pixels: works on every display SDL drives.
// On X11 it is a shared-memory image; elsewhere SDL's own streaming texture.
#pragma once

#include "win16/host/kit/image_writer.h"
#include "win16/host/sdl/presenter.h"

namespace win16::host {

extern const Presentation kSurfacePresentation;

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, int scale) : window_(window), scale_(scale) {}
  bool Present(const ScreenChanges& frame, bool all) override;
  void Refresh() override;

 private:
  SDL_Window* window_;
  int scale_;
  ImageWriter writer_;
  ShownArea shown_;
};

}  // namespace win16::host
