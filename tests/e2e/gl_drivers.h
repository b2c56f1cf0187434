// Mesa's drivers make some blocks once, at their first use, and keep them to the end of the
// process, pointed to from the drivers' own data.  Mesa unloads a driver when the X connection it
// was loaded for closes, which SDL's does when a display ends or fails to open (the gl display's
// probe of the renderer loads the driver even when it then does not open); the leak checker,
// which looks for pointers only in what is still loaded, would report those blocks as lost.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace e2e {

// Loads the OpenGL drivers for the X server on DISPLAY, as a window of the gl display does, and
// keeps them loaded until the process ends.  Every test that opens a display in its own process
// calls it once its X server runs, before the display opens.
inline void KeepGlDriversLoaded() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  if (SDL_Window* window =
          SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
      dl_iterate_phdr(
          [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string::npos ||
                path.find("libgallium") != std::string::npos) {
              dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
          },
          nullptr);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace e2e
