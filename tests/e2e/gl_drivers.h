// Mesa's drivers keep global state that is theirs until the process ends; unloaded when SDL
// closes the display, their blocks would look lost to the leak checker.  A test that has drawn
// through OpenGL keeps them loaded.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <string>

namespace e2e {

inline void KeepGlDriversLoaded() {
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
}

}  // namespace e2e
