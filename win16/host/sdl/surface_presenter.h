// The window surface, the screen converted into its pixels: works on every display SDL drives.
// On X11 it is a shared-memory image; elsewhere SDL's own streaming texture.
#pragma once

#include "win16/host/pixel_converter.h"
#include "win16/host/sdl/presenter.h"

#include <vector>

namespace win16::host {

extern const Presentation kSurfacePresentation;

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, int scale) : window_(window), scale_(scale) {}
  void Present(const Frame& frame, bool all) override;
  void Refresh() override;

 private:
  SDL_Window* window_;
  int scale_;
  PixelConverter converter_;
  std::vector<uint8_t> row_;  // one converted row, when scaled
};

}  // namespace win16::host
