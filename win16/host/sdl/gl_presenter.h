// The screen drawn through OpenGL: the 8-bit screen and the palette are two textures, and the GPU
// looks every pixel's colour up as it draws.  A palette step costs one 256-entry upload, a change
// of pixels the upload of the rows it spans.  Desktop OpenGL 2.1, else OpenGL ES 2.0; the GL
// functions come through SDL, so no GL library is linked.  Only a hardware renderer is taken
// unless the backend is asked for by name.
#pragma once

#include "win16/host/sdl/presenter.h"

namespace win16::host {

extern const Presentation kGlPresentation;

}  // namespace win16::host
