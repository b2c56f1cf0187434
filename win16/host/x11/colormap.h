// The palette kept by the X server: whether a window's colormap shows here at all, whether a
// visual keeps 256 colours in its colormap, and a colormap of the host's own, written and
// installed.
#pragma once

#include "win16/host/outcome.h"
#include "win16/host/x11/connection.h"

#include <win16/win16.h>

#include <array>
#include <memory>
#include <string>

namespace win16::host {

// Whether a window's colormap shows on the X display that DISPLAY names: declined where Xwayland,
// or a compositing manager that owns the screen, draws windows in true colour whatever their
// colormap.  Done when colormaps show (or when the display cannot be opened: the toolkit says so
// itself).
Done ColormapsShow();
// Whether that display's default visual is 8-bit PseudoColor of 256 entries, one per pixel value.
bool DefaultVisualIndexed();

// Whether the window's visual can keep a palette of 256 colours in its colormap: DirectColor of
// 8 bits a channel, each channel its own 256 entries.  Declined, with what the visual is as its
// text, if not.
Done KeepsPalette(const XWindowRef& x);

// Entry i of each channel of `colormap` set to colours[i]; a pixel picks each channel's entry by
// the bits at the given shifts (all 0 on PseudoColor).
void StoreColours(::Display* display, Colormap colormap, const std::array<int, 3>& shifts,
                  const std::array<PALETTEENTRY, 256>& colours);
// Whether `colormap` is one of the installed ones of the window's screen.
bool ColormapIsInstalled(::Display* display, Window window, Colormap colormap);

// A colormap of the window's visual with every entry writable, whatever the toolkit made for the
// window, set as the window's; freed with it.
class WindowColormap {
 public:
  static Outcome<std::unique_ptr<WindowColormap>> For(const XWindowRef& x);
  ~WindowColormap();
  WindowColormap(const WindowColormap&) = delete;
  WindowColormap& operator=(const WindowColormap&) = delete;

  void Store(const std::array<PALETTEENTRY, 256>& colours);
  bool Installed() const;
  void Install();

 private:
  WindowColormap(XWindowRef x, Colormap colormap, std::array<int, 3> shifts)
      : x_(x), colormap_(colormap), shifts_(shifts) {}
  XWindowRef x_;
  Colormap colormap_;
  std::array<int, 3> shifts_;  // of each channel's entry in a pixel
};

}  // namespace win16::host
