// A build without X11: the SDL window has no X11 parts, and on an X11 display it is SDL's own
// full-screen window of one monitor, its input SDL's.
#include "win16/host/sdl/sdl_x11.h"

namespace win16::host {

bool SdlX11::Available() { return false; }
void SdlX11::Start() {}
std::optional<SdlX11::MonitorList> SdlX11::Monitors() { return std::nullopt; }
bool SdlX11::OnXwayland() { return false; }
std::unique_ptr<SdlX11> SdlX11::For(SDL_Window*) { return nullptr; }

}  // namespace win16::host
