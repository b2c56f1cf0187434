/*
 * Keeps one constant table of the displays built in and answers lookups over it. The
 * GYRELL_DISPLAY switches decide which rows exist, and their order is the order of preference. The
 * name lookup for the instance lock opens no display and does not read the table, so its tests
 * have to be kept in step with the rows.
 */
#include "win16/host/display.h"

#include "win16/host/headless/headless_display.h"
#if GYRELL_DISPLAY_SDL
#include "win16/host/sdl/sdl_display.h"
#include "win16/host/sdl/surface_presenter.h"
#endif
#if GYRELL_DISPLAY_SDL && GYRELL_DISPLAY_X11
#include "win16/host/sdl/colormap_presenter.h"
#endif
#if GYRELL_DISPLAY_GL
#include "win16/host/sdl/gl_presenter.h"
#endif
#if GYRELL_DISPLAY_WAYLAND
#include "win16/host/wayland/wayland_display.h"
#endif
#if GYRELL_DISPLAY_X11
#include "win16/host/x11/embedded_display.h"
#endif

namespace win16::host {
namespace {

#if GYRELL_DISPLAY_SDL
// The presentation is a template argument, so each instantiation is a plain function that fits the
// table's `open` pointer, which has no room for extra state.
template <const Presentation& presentation>
OpenedDisplay OpenSdl(const DisplayRequest& request) {
  return SdlDisplay::Open(request, presentation);
}
#endif

// The headless row stands outside every switch, so the table is never empty.
constexpr DisplayBackend kBackends[] = {
#if GYRELL_DISPLAY_WAYLAND
    // First on a Wayland session: an X client under a Wayland compositor cannot hold the keyboard.
    {"wayland",
     "the saver as a Wayland client: a layer surface over each output, else a full-screen\n"
     "window (setup and other windows go to the next display)",
     false, OpenWaylandDisplay},
#endif
#if GYRELL_DISPLAY_SDL && GYRELL_DISPLAY_X11
    {"x11-colormap", "a window on X11 whose colormap keeps the palette (DirectColor or 8-bit)",
     false, OpenSdl<kColormapPresentation>},
#endif
#if GYRELL_DISPLAY_GL
    {"gl",
     "a window through SDL2 and OpenGL, the palette looked up on the GPU\n"
     "(taken unasked only where a hardware renderer draws)",
     false, OpenSdl<kGlPresentation>},
#endif
#if GYRELL_DISPLAY_SDL
    {"sdl", "a window through SDL2 (X11 or Wayland), the screen converted to its pixels", false,
     OpenSdl<kSurfacePresentation>},
#endif
    {"headless", "none: the screen in memory, time virtual (also --headless)", false,
     HeadlessDisplay::Open},
#if GYRELL_DISPLAY_X11
    {"embedded", "another program's X window, as -root and -window-id give (XScreenSaver's way)",
     true, OpenEmbeddedDisplay},
#endif
};

}  // namespace

std::string DisplayNameFor(const std::optional<std::string>& backend) {
#if GYRELL_DISPLAY_WAYLAND
  if (!backend || backend == "wayland") {
    if (std::optional<std::string> name = WaylandDisplayName()) return *name;
  }
#endif
#if GYRELL_DISPLAY_SDL
  // An absent name also differs from "headless", so it gets here when Wayland gave none. "gl"
  // skips the Wayland test and takes SDL's name; "headless" skips both.
  if (backend != "headless") {
    if (std::optional<std::string> name = SdlDisplay::NameBeforeOpening()) return *name;
  }
#else
  (void)backend;
#endif
  return "headless";
}

std::span<const DisplayBackend> DisplayBackends() { return kBackends; }

// Matches the whole name, case included: "gl" finds its row, "GL" gives nullptr. The pointer leads
// into the static table and stays valid.
const DisplayBackend* FindDisplayBackend(std::string_view name) {
  for (const DisplayBackend& backend : kBackends) {
    if (name == backend.name) return &backend;
  }
  return nullptr;
}

}  // namespace win16::host
