/*
 * Finds out whether a 256-colour palette can be shown through an X colormap, and keeps one there
 * for a window. ColormapsShow and DefaultVisualIndexed ask over a short-lived connection of their
 * own, while the rest works on the caller's window and connection. WindowColormap::For makes the
 * colormap and works out the channel shifts once, which Store later hands to StoreColours.
 */
#include "win16/host/x11/colormap.h"

#include "win16/host/x11/monitors.h"
#include "win16/host/x11/visual.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace win16::host {
namespace {

// Whether `mask` is 8 contiguous bits: a channel of 256 entries.
bool EightBits(unsigned long mask) { return mask && mask >> std::countr_zero(mask) == 0xff; }

}  // namespace

Done ColormapsShow() {
  XConnection x = OpenXConnection();
  if (!x) return {};
  // A compositing manager owns a selection named for its screen, _NET_WM_CM_S0 for screen 0.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x.get()));
  if (IsXwayland(x.get())) {
    return Problem::Declined(
        "Xwayland's compositor shows windows in true colour, not through colormaps");
  }
  if (XGetSelectionOwner(x.get(), XInternAtom(x.get(), selection.c_str(), False)) != None) {
    return Problem::Declined(
        "a compositing manager draws the windows in true colour, not through colormaps");
  }
  return {};
}

bool DefaultVisualIndexed() {
  XConnection x = OpenXConnection();
  if (!x) return false;
  const int screen = DefaultScreen(x.get());
  const Visual* visual = DefaultVisual(x.get(), screen);
  return visual->c_class == PseudoColor && DefaultDepth(x.get(), screen) == 8 &&
         visual->map_entries == 256;
}

Done KeepsPalette(const XWindowRef& x) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.display, x.window, &attributes)) {
    return Problem::Declined("a window whose visual cannot be read");
  }
  const Visual& v = *attributes.visual;
  // StoreColours puts an 8-bit index at each channel's shift, so the masks count as well as the
  // entries: 0xff0000 moved down 16 bits leaves 0xff and passes, 0xf800 leaves 0x1f and is
  // declined.
  if (v.c_class == DirectColor && v.map_entries == 256 && EightBits(v.red_mask) &&
      EightBits(v.green_mask) && EightBits(v.blue_mask)) {
    return {};
  }
  return Problem::Declined(std::string(VisualClassName(v.c_class)) + " of depth " +
                           std::to_string(attributes.depth) + " and " +
                           std::to_string(v.map_entries) + " colormap entries a channel");
}

void StoreColours(::Display* display, Colormap colormap, const std::array<int, 3>& shifts,
                  const std::array<PALETTEENTRY, 256>& colours) {
  std::array<XColor, 256> cells;
  for (unsigned long i = 0; i < 256; ++i) {
    // With shifts 16, 8 and 0, entry 0x12 is pixel 0x121212: one cell sets the same index in all
    // three channels.
    cells[i].pixel = i << shifts[0] | i << shifts[1] | i << shifts[2];
    // Times 257 stretches 8 bits to X's 16: 0 stays 0 and 255 becomes 65535.
    cells[i].red = static_cast<unsigned short>(colours[i].peRed * 257);
    cells[i].green = static_cast<unsigned short>(colours[i].peGreen * 257);
    cells[i].blue = static_cast<unsigned short>(colours[i].peBlue * 257);
    cells[i].flags = DoRed | DoGreen | DoBlue;
  }
  XStoreColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
  XFlush(display);
}

bool ColormapIsInstalled(::Display* display, Window window, Colormap colormap) {
  int count = 0;
  Colormap* installed = XListInstalledColormaps(display, window, &count);
  if (!installed) return false;
  const bool found = std::find(installed, installed + count, colormap) != installed + count;
  XFree(installed);
  // A colormap of None (0) never counts as installed.
  return colormap && found;
}

Outcome<std::unique_ptr<WindowColormap>> WindowColormap::For(const XWindowRef& x) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.display, x.window, &attributes)) {
    return Problem::Failed("cannot read the window's visual");
  }
  const Visual& v = *attributes.visual;
  const std::array<int, 3> shifts{std::countr_zero(v.red_mask), std::countr_zero(v.green_mask),
                                  std::countr_zero(v.blue_mask)};
  // AllocAll makes every cell writable, which X refuses with BadMatch on read-only visuals such as
  // TrueColor; the class is not tested here.
  const Colormap colormap = XCreateColormap(x.display, x.Root(), attributes.visual, AllocAll);
  if (!colormap) return Problem::Failed("cannot make a colormap for the window");
  XSetWindowColormap(x.display, x.window, colormap);
  XFlush(x.display);
  return std::unique_ptr<WindowColormap>(new WindowColormap(x, colormap, shifts));
}

// Needs the window's connection still open, so this object must go before it.
WindowColormap::~WindowColormap() { XFreeColormap(x_.display, colormap_); }

void WindowColormap::Store(const std::array<PALETTEENTRY, 256>& colours) {
  StoreColours(x_.display, colormap_, shifts_, colours);
}

bool WindowColormap::Installed() const {
  return ColormapIsInstalled(x_.display, x_.window, colormap_);
}

void WindowColormap::Install() {
  // The server keeps only a limited number of colormaps installed, so another client's may
  // displace this one later.
  XInstallColormap(x_.display, colormap_);
  XFlush(x_.display);
}

}  // namespace win16::host
