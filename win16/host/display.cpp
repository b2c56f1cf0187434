#include "win16/host/display.h"

#include "win16/host/headless/headless_display.h"
#include "win16/host/sdl/sdl_display.h"

namespace win16::host {
namespace {

constexpr DisplayBackend kBackends[] = {
    {"sdl", "a window through SDL2 (X11 or Wayland), the screen converted to its pixels",
     SdlDisplay::Open},
    {"headless", "none: the screen in memory, time virtual (also --headless)", HeadlessDisplay::Open},
};

}  // namespace

std::span<const DisplayBackend> DisplayBackends() { return kBackends; }

const DisplayBackend* FindDisplayBackend(std::string_view name) {
  for (const DisplayBackend& backend : kBackends) {
    if (name == backend.name) return &backend;
  }
  return nullptr;
}

}  // namespace win16::host
