// The desktop's screenshots see a window that keeps a palette in the X server as the screen shows
// it: its pixels are indices, and only its colormap gives their colours.  On desktops of 24, 16
// and 8 bits, without the saver: the test is itself the client that makes such a window.
#include "desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef ColormapInstalled  // the state of a ColormapNotify event; the desktop's call of that name

namespace e2e {
namespace {

struct Case {
  const char* name;
  int depth;        // of the desktop
  int visualClass;  // of the palette window, of that depth
};

const Case kCases[] = {
    {"DirectColorOn24Bits", 24, DirectColor},
    {"DirectColorOn16Bits", 16, DirectColor},
    {"PseudoColorOn8Bits", 8, PseudoColor},  // the desktop's default visual, its own colormap
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t White = 0xffffff, Black = 0x000000;

// A palette unlike the greys its indices would be seen as through a default colormap.
uint32_t PaletteColour(unsigned i) {
  return ((i * 7 + 40) & 255) << 16 | (255 - (i & 255)) << 8 | ((i * 29) & 255);
}

struct Place {
  int x, y, width, height;
  bool Holds(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// The scene, in screen coordinates: a frame of the default colormap (white), as a window manager
// puts round a client; in it the palette window, whose left part lies outside the frame and so
// is not seen; over the palette window's lower right a later sibling of the default colormap
// (black).  The root around them is black.
constexpr Place FramePlace{20, 10, 120, 100};
constexpr Place PalettePlace{10, 20, 100, 60};  // at (-10, 10) in the frame
constexpr Place CoverPlace{80, 50, 40, 40};     // at (60, 40) in the frame

// A client of the desktop with the scene above: the palette window's colormap is of its own,
// every entry allocated to this client and holding the palette, and its pixels hold indices (on
// DirectColor the same index in every channel, the grey i, i, i).
class PaletteScene {
 public:
  PaletteScene(const Desktop& desktop, int visualClass)
      : connection_(XOpenDisplay(desktop.Display().c_str()), XCloseDisplay),
        display_(connection_.get()) {
    if (!display_) throw std::runtime_error("cannot open " + desktop.Display());
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    XVisualInfo info;
    if (!XMatchVisualInfo(display_, screen, desktop.Depth(), visualClass, &info)) {
      throw std::runtime_error("no visual of that class at depth " +
                               std::to_string(desktop.Depth()));
    }
    visual_ = info;
    const bool decomposed = visualClass == DirectColor;
    indices_ = unsigned(info.colormap_size);
    if (decomposed) {
      for (unsigned long mask : {info.red_mask, info.green_mask, info.blue_mask}) {
        indices_ = std::min(indices_, unsigned(mask >> Shift(mask)) + 1);
      }
    }

    colormap_ = XCreateColormap(display_, root, info.visual, AllocAll);
    std::vector<XColor> palette(indices_);
    for (unsigned i = 0; i < indices_; ++i) {
      const uint32_t c = PaletteColour(i);
      palette[i].pixel = Pixel(i);
      palette[i].red = uint16_t((c >> 16) * 257);
      palette[i].green = uint16_t(((c >> 8) & 255) * 257);
      palette[i].blue = uint16_t((c & 255) * 257);
      palette[i].flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(display_, colormap_, palette.data(), int(indices_));

    frame_ = XCreateSimpleWindow(display_, root, FramePlace.x, FramePlace.y,
                                 unsigned(FramePlace.width), unsigned(FramePlace.height), 0,
                                 BlackPixel(display_, screen), WhitePixel(display_, screen));
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap_;
    attributes.background_pixel = Pixel(0);
    attributes.border_pixel = Pixel(0);
    palette_ = XCreateWindow(display_, frame_, PalettePlace.x - FramePlace.x,
                             PalettePlace.y - FramePlace.y, unsigned(PalettePlace.width),
                             unsigned(PalettePlace.height), 0, info.depth, InputOutput, info.visual,
                             CWColormap | CWBackPixel | CWBorderPixel, &attributes);
    cover_ = XCreateSimpleWindow(display_, frame_, CoverPlace.x - FramePlace.x,
                                 CoverPlace.y - FramePlace.y, unsigned(CoverPlace.width),
                                 unsigned(CoverPlace.height), 0, BlackPixel(display_, screen),
                                 BlackPixel(display_, screen));
    XMapSubwindows(display_, frame_);
    XMapWindow(display_, frame_);
    XSync(display_, False);  // mapped, so what is drawn next stays
    Draw();
  }
  WindowId PaletteWindow() const { return palette_; }
  WindowId Cover() const { return cover_; }
  void InstallColormap() {
    XInstallColormap(display_, colormap_);
    XSync(display_, False);
  }

  // The index drawn at a point of the palette window.
  unsigned IndexAt(int x, int y) const { return unsigned(x + 3 * y) % indices_; }
  // What the screen shows at a point of it.
  uint32_t Expected(int x, int y) const {
    if (CoverPlace.Holds(x, y)) return Black;
    if (PalettePlace.Holds(x, y) && FramePlace.Holds(x, y)) {
      return PaletteColour(IndexAt(x - PalettePlace.x, y - PalettePlace.y));
    }
    return FramePlace.Holds(x, y) ? White : Black;
  }

 private:
  static int Shift(unsigned long mask) { return __builtin_ctzl(mask); }

  unsigned long Pixel(unsigned index) const {
    if (visual_.c_class != DirectColor) return index;
    unsigned long pixel = 0;
    for (unsigned long mask : {visual_.red_mask, visual_.green_mask, visual_.blue_mask}) {
      pixel |= (static_cast<unsigned long>(index) << Shift(mask)) & mask;
    }
    return pixel;
  }

  void Draw() {
    XImage* image =
        XCreateImage(display_, visual_.visual, unsigned(visual_.depth), ZPixmap, 0, nullptr,
                     unsigned(PalettePlace.width), unsigned(PalettePlace.height), 32, 0);
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * image->height));
    for (int y = 0; y < PalettePlace.height; ++y)
      for (int x = 0; x < PalettePlace.width; ++x) XPutPixel(image, x, y, Pixel(IndexAt(x, y)));
    GC gc = XCreateGC(display_, palette_, 0, nullptr);
    XPutImage(display_, palette_, gc, image, 0, 0, 0, 0, unsigned(PalettePlace.width),
              unsigned(PalettePlace.height));
    XFreeGC(display_, gc);
    XDestroyImage(image);  // its data too
    XSync(display_, False);
  }

  std::unique_ptr<::Display, int (*)(::Display*)> connection_;  // its windows go with it
  ::Display* display_;
  XVisualInfo visual_{};
  unsigned indices_ = 0;
  Colormap colormap_ = 0;
  Window frame_ = 0, palette_ = 0, cover_ = 0;
};

class CaptureOnDesktop : public ::testing::TestWithParam<Case> {
 protected:
  Desktop desktop{{.width = 160, .height = 120, .depth = GetParam().depth}};
};

TEST_P(CaptureOnDesktop, AWindowOfItsOwnColormapShowsItsPaletteWhereItIsSeen) {
  PaletteScene scene(desktop, GetParam().visualClass);

  // Only the window's own colormap gives the palette's colours; the server shows the default
  // colormap until the client installs its own, which then takes the default's place.
  EXPECT_FALSE(desktop.ColormapInstalled(scene.PaletteWindow()));
  EXPECT_TRUE(desktop.ColormapInstalled(scene.Cover()));
  scene.InstallColormap();
  EXPECT_TRUE(desktop.ColormapInstalled(scene.PaletteWindow()));
  EXPECT_FALSE(desktop.ColormapInstalled(scene.Cover()));

  const Image shot = desktop.Screenshot();
  ASSERT_EQ(shot.width, desktop.Width());
  ASSERT_EQ(shot.height, desktop.Height());
  int wrong = 0;
  std::string first;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) == scene.Expected(x, y)) continue;
      if (wrong++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "at %d,%d: %06x for %06x", x, y, unsigned(shot.At(x, y)),
                      unsigned(scene.Expected(x, y)));
        first = text;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels wrong, the first " << first;
}

INSTANTIATE_TEST_SUITE_P(Depths, CaptureOnDesktop, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
