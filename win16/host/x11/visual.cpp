/*
 * Describes X visuals: the name of a class, the storage size of a pixel and the colour masks.
 */
#include "win16/host/x11/visual.h"

namespace win16::host {

const char* VisualClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
  }
  return "unknown";
}

int BitsPerPixelAt(::Display* display, int depth) {
  // Stays 0 when the server lists no format of this depth, or no formats at all.
  int bitsPerPixel = 0;
  int formats = 0;
  if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats)) {
    for (int i = 0; i < formats; ++i) {
      if (list[i].depth == depth) bitsPerPixel = list[i].bits_per_pixel;
    }
    XFree(list);
  }
  return bitsPerPixel;
}

PixelLayout PixelLayoutOf(const Visual& visual, int depth) {
  PixelLayout layout{static_cast<uint32_t>(visual.red_mask),
                     static_cast<uint32_t>(visual.green_mask),
                     static_cast<uint32_t>(visual.blue_mask), 0};
  // Masks of 0xFF0000, 0xFF00 and 0xFF leave 0xFF000000 as the other bits; at other depths these
  // stay 0.
  if (depth == 32) layout.other = ~(layout.red | layout.green | layout.blue);
  return layout;
}

}  // namespace win16::host
