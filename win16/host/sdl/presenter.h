// How an SDL window shows the emulated screen: each way is one presentation, chosen by the display
// backend that opens the window.  Every emulated pixel shows as `scale` x `scale` window pixels
// from the window's top left corner.
#pragma once

#include "win16/host/kit/image_writer.h"
#include "win16/host/kit/pixel_converter.h"
#include "win16/host/outcome.h"
#include "win16/host/screen_changes.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace win16::host {

class SdlX11;

// Whether SDL drives an X11 display.
bool OnX11();

// Where the pixels of a 32-bit surface keep their channels.
inline PixelLayout LayoutOf(const SDL_PixelFormat& format) {
  return PixelLayout{format.Rmask, format.Gmask, format.Bmask, format.Amask};
}

inline SDL_Rect SdlRect(const ImageArea& area) {
  return SDL_Rect{area.x, area.y, area.width, area.height};
}

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows what changed; `all`: the window's contents were lost or its size changed.  False when
  // the window's pixels cannot be had (no memory for them), the reason in SDL_GetError().
  virtual bool Present(const ScreenChanges& frame, bool all) = 0;
  // The window's contents need drawing again (exposed, or decorations drawn with them).
  virtual void Refresh() = 0;
};

struct Presentation {
  // What SDL must be told before it starts (hints such as the X visual to use).
  void (*prepare)();
  // Whether it shows right here, once SDL has started; why not when not.  `named`: asked for
  // by name, so a slow or software path is no reason to refuse.
  Done (*usable)(bool named);
  Uint32 windowFlags;  // added to the window's own
  // The presenter for the window, or why there is none.
  Outcome<std::unique_ptr<Presenter>> (*make)(SDL_Window* window, SdlX11* x11, int scale);
};

}  // namespace win16::host
