// The desktop's screen read with Xlib the way xwd and import -descend read it: the root window's
// pixels, each seen through the colormap of the window that shows it.  A window with a colormap
// of its own (a palette kept by the X server) holds indices whose colours only that colormap
// gives; every other pixel is seen through the screen's default colormap.
#include "desktop.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef ColormapInstalled  // the state of a ColormapNotify event; Desktop's call of that name here

namespace e2e {

namespace {

// A request that fails is answered by the call's own result; Xlib's default handler would end
// the test program instead.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// A connection of its own for one look at the server.
class Connection {
 public:
  explicit Connection(const std::string& name)
      : previous_(XSetErrorHandler(IgnoreError)), display_(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ::Display* Get() const { return display_; }

 private:
  XErrorHandler previous_;
  ::Display* display_;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  Rect Within(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  bool Empty() const { return left >= right || top >= bottom; }
};

// One field of a pixel and the part of the colour each of its values gives, already in place in
// 0xRRGGBB.
struct Field {
  unsigned long mask;
  int shift;
  std::vector<uint32_t> part;
};

// The colours of one colormap, asked of the server once.  On an indexed visual (PseudoColor and
// the other classes of one map) the whole pixel is the index; on a decomposed one (DirectColor,
// TrueColor) each of the red, green and blue fields indexes its own channel's map.
struct Lookup {
  Colormap colormap;
  std::vector<Field> fields;

  uint32_t operator()(unsigned long pixel) const {
    uint32_t rgb = 0;
    for (const Field& field : fields) {
      const unsigned long index = (pixel & field.mask) >> field.shift;
      if (index < field.part.size()) rgb |= field.part[index];
    }
    return rgb;
  }
};

uint32_t Byte(unsigned short level) { return (level * 255u + 32767u) / 65535u; }

int Shift(unsigned long mask) { return mask ? std::countr_zero(mask) : 0; }

Lookup Query(::Display* display, Colormap colormap, const Visual* visual) {
  const bool decomposed = visual->c_class == DirectColor || visual->c_class == TrueColor;
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  const int entries = visual->map_entries;
  // Entry i of every map at once: on a decomposed visual, i in each field (as far as it fits).
  std::vector<XColor> colours(size_t(entries), XColor{});
  for (unsigned long i = 0; i < colours.size(); ++i) {
    unsigned long pixel = i;
    if (decomposed) {
      pixel = 0;
      for (unsigned long mask : masks) pixel |= (i << Shift(mask)) & mask;
    }
    colours[i].pixel = pixel;
  }
  XQueryColors(display, colormap, colours.data(), entries);

  auto rgb = [](const XColor& c) { return Byte(c.red) << 16 | Byte(c.green) << 8 | Byte(c.blue); };
  Lookup lookup{colormap, {}};
  if (!decomposed) {
    Field whole{~0ul, 0, {}};
    for (const XColor& c : colours) whole.part.push_back(rgb(c));
    lookup.fields.push_back(std::move(whole));
    return lookup;
  }
  for (int channel = 0; channel < 3; ++channel) {
    Field field{masks[channel], Shift(masks[channel]), {}};
    const unsigned long size = std::min((field.mask >> field.shift) + 1, colours.size());
    const uint32_t place = 0xff0000u >> (8 * channel);
    for (unsigned long i = 0; i < size; ++i) field.part.push_back(rgb(colours[i]) & place);
    lookup.fields.push_back(std::move(field));
  }
  return lookup;
}

// One look at the screen: which colormap each pixel is seen through.  The windows are laid over
// the screen in stacking order, parents below their children and siblings from the bottom up,
// each clipped to its parent's inside, so a pixel belongs to the last viewable window laid on it
// (shapes aside).  The first lookup is the default colormap's, which the root and every window
// without a colormap of its own use.
class Look {
 public:
  Look(::Display* display, Colormap defaultColormap, const Visual* defaultVisual, int width,
       int height)
      : display_(display), width_(width), owner_(size_t(width) * height, 0) {
    lookups_.push_back(Query(display, defaultColormap, defaultVisual));
  }

  // Lays the children of `window`, whose inside begins at (x, y) on the screen and is seen
  // within `inside`.
  void LayChildren(Window window, int x, int y, const Rect& inside) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable ||
          a.c_class == InputOnly) {
        continue;
      }
      const int border = a.border_width;
      const Rect outer =
          Rect{x + a.x, y + a.y, x + a.x + a.width + 2 * border, y + a.y + a.height + 2 * border}
              .Within(inside);
      if (outer.Empty()) continue;
      Fill(outer, LookupOf(a.colormap, a.visual));
      const int innerX = x + a.x + border, innerY = y + a.y + border;
      LayChildren(children[i], innerX, innerY,
                  Rect{innerX, innerY, innerX + a.width, innerY + a.height}.Within(outer));
    }
    if (children) XFree(children);
  }

  uint32_t Colour(int x, int y, unsigned long pixel) const {
    return lookups_[owner_[size_t(y) * width_ + x]](pixel);
  }

 private:
  uint16_t LookupOf(Colormap colormap, const Visual* visual) {
    if (colormap == None) return 0;
    for (size_t i = 0; i < lookups_.size(); ++i) {
      if (lookups_[i].colormap == colormap) return uint16_t(i);
    }
    lookups_.push_back(Query(display_, colormap, visual));
    return uint16_t(lookups_.size() - 1);
  }

  void Fill(const Rect& r, uint16_t lookup) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::fill_n(owner_.begin() + long(size_t(y) * width_ + r.left), r.right - r.left, lookup);
    }
  }

  ::Display* display_;
  int width_;
  std::vector<uint16_t> owner_;
  std::vector<Lookup> lookups_;
};

}  // namespace

Image Desktop::Screenshot() const {
  Connection connection(display_);
  ::Display* display = connection.Get();
  if (!display) return Image{};
  // Held still while it is read: the tree walked is the one whose pixels are taken.
  XGrabServer(display);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes a;
  Image image;
  if (XGetWindowAttributes(display, root, &a)) {
    if (XImage* pixels = XGetImage(display, root, 0, 0, unsigned(a.width), unsigned(a.height),
                                   AllPlanes, ZPixmap)) {
      Look look(display, a.colormap, a.visual, a.width, a.height);
      const Rect screen{0, 0, a.width, a.height};
      look.LayChildren(root, 0, 0, screen);
      image.width = a.width;
      image.height = a.height;
      image.rgb.resize(size_t(a.width) * a.height * 3);
      uint8_t* out = image.rgb.data();
      for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x, out += 3) {
          const uint32_t rgb = look.Colour(x, y, XGetPixel(pixels, x, y));
          out[0] = uint8_t(rgb >> 16);
          out[1] = uint8_t(rgb >> 8);
          out[2] = uint8_t(rgb);
        }
      }
      XDestroyImage(pixels);
    }
  }
  XUngrabServer(display);
  return image;
}

Image Desktop::WindowShot(WindowId window) const {
  Connection connection(display_);
  ::Display* display = connection.Get();
  XWindowAttributes a;
  Image image;
  if (!display || !window || !XGetWindowAttributes(display, window, &a)) return image;
  XImage* pixels =
      XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!pixels) return image;
  Look look(display, a.colormap, a.visual, a.width, a.height);
  image.width = a.width;
  image.height = a.height;
  image.rgb.resize(size_t(a.width) * a.height * 3);
  uint8_t* out = image.rgb.data();
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x, out += 3) {
      const uint32_t rgb = look.Colour(x, y, XGetPixel(pixels, x, y));
      out[0] = uint8_t(rgb >> 16);
      out[1] = uint8_t(rgb >> 8);
      out[2] = uint8_t(rgb);
    }
  }
  XDestroyImage(pixels);
  return image;
}

bool Desktop::ColormapInstalled(WindowId window) const {
  Connection connection(display_);
  ::Display* display = connection.Get();
  XWindowAttributes a;
  if (!display || !window || !XGetWindowAttributes(display, window, &a)) return false;
  int count = 0;
  Colormap* installed = XListInstalledColormaps(display, window, &count);
  const bool found =
      installed && std::find(installed, installed + count, a.colormap) != installed + count;
  if (installed) XFree(installed);
  return found;
}

}  // namespace e2e
