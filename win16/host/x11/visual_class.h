// The name of an X visual's class, for messages that say why a window will not do.
#pragma once

#include <X11/X.h>

namespace win16::host {

inline const char* VisualClassName(int visualClass) {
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

}  // namespace win16::host
