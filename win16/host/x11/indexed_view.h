// A toolkit may open no window of an indexed visual (SDL, on an 8-bit PseudoColor screen, takes a
// DirectColor or TrueColor one of 3-3-2 bits).  This is a window of the default PseudoColor visual
// over the host's window, its pixels the palette indices themselves, on a connection of its own: it
// takes no input (the host's window gets the pointer and the keys through it) and hears only of
// its own exposures.
#pragma once

#include "win16/host/outcome.h"

#include <X11/Xlib.h>
#include <win16/win16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace win16::host {

class X11IndexedView {
 public:
  // Over all of `parent`, `width` x `height`.
  static Outcome<std::unique_ptr<X11IndexedView>> Over(Window parent, int width, int height);
  ~X11IndexedView();
  X11IndexedView(const X11IndexedView&) = delete;
  X11IndexedView& operator=(const X11IndexedView&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The view's image, one byte a pixel, `Pitch()` bytes a row; `Show` sends part of it.
  uint8_t* Pixels() { return pixels_.get(); }
  size_t Pitch() const { return static_cast<size_t>(width_); }
  void Show(int x, int y, int width, int height);
  // Whether some of it was exposed since it was last asked: all of it must be shown again.
  bool Exposed();

  void StoreColours(const std::array<PALETTEENTRY, 256>& colours);
  bool ColormapIsInstalled() const;
  void InstallColormap();

 private:
  struct Connection;
  X11IndexedView(std::unique_ptr<Connection> connection, int width, int height,
                 std::unique_ptr<uint8_t[]> pixels);
  std::unique_ptr<Connection> x_;
  int width_;
  int height_;
  std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace win16::host
