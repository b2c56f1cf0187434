// Puts GDI back into its state at start-up (tests): a new screen of the given size, the stock
// objects, no other objects or device contexts, no geometry provider.  Call it after the
// kernel's Reset (which frees every handle) and before USER's (which takes handles at once).
#pragma once

#include <win16/win16.h>

namespace win16::gdi {
void Reset(INT width = 640, INT height = 480);
}
