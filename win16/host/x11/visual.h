// What an X visual is: its class's name, for messages that say why a window will not do, the
// bits a pixel of a depth takes, and where a TrueColor or DirectColor pixel keeps its channels.
#pragma once

#include "win16/host/kit/pixel_converter.h"

#include <X11/Xlib.h>

namespace win16::host {

const char* VisualClassName(int visualClass);
// 0 when the display has no pixel format of that depth.
int BitsPerPixelAt(::Display* display, int depth);
// At depth 32 the bits beyond the colour masks are alpha, set (opaque).
PixelLayout PixelLayoutOf(const Visual& visual, int depth);

}  // namespace win16::host
