// Displays: what shows the emulated screen and brings the user's input to the platform.  One
// table of backends, each a name and an open operation, as video drivers are; what a backend
// opens does the rest (present, wait for input) and closes when it goes.  The run's host presents
// each frame to the display and to the sinks, then lets the display wait.
#pragma once

#include "win16/host/ending.h"
#include "win16/host/gif_recorder.h"
#include "win16/host/options.h"
#include "win16/host/outcome.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

struct DisplayRequest {
  std::optional<WindowSize> window{};     // the screen's size in a window; none: full screen
  std::optional<int> scale{};             // every emulated pixel N x N; none: the display's choice
  bool saver = false;                     // a screen saver's run (see SdlDisplay)
  bool named = false;                     // the backend was asked for by name
  std::optional<EmbeddedWindow> embed{};  // the X window to draw into (-root, -window-id)
  bool again = false;                     // the run started again (its window may have gone since)
  // A full-screen saver shows one figure on each monitor, a run of its own on each.  The monitor
  // this run covers alone (its index in the display's list of monitors); none: the display's
  // choice (for a saver, the monitor the prompt belongs on: the primary, else the pointer's).
  std::optional<int> monitor{};
  // A run of the group that shows its figure only: it takes no input and grabs nothing, since
  // the run on the prompt's monitor, the group's leader, holds the input for all.
  bool follower = false;
  std::string title{};
  // The program's icon, kIconSize x kIconSize pixels of ARGB row by row; empty: none.
  std::vector<uint32_t> icon{};
};

class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;
  // The emulated screen's size.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Its name ("headless", ":0", "wayland-0").
  virtual std::string Name() const = 0;
  // Real time, or a virtual clock that jumps to what the program waits for.
  virtual bool RealTime() const = 0;
  // The run's ending, once the platform has booted.
  virtual void Attach(Ending& ending) = 0;
  // Shows what changed.
  virtual void Present(const ScreenChanges& frame) = 0;
  // Hands the input that comes to the platform until some has come, the run ends or the tick
  // count has passed `until`; with a virtual clock, moves the clock there instead.
  virtual void Wait(std::optional<uint32_t> until) = 0;
  // For a full-screen saver that was given no monitor: the display's other monitors, by their
  // index in its list, each to get a follower run.  Empty: this display covers all there is.
  virtual std::vector<int> OtherMonitors() const { return {}; }
};

// What opening a display gives: the display, or why not.  Absent: there is nothing at all to show
// on here.  Declined: the display is there but cannot show this run (colormaps that would not
// show, say).  Failed: it went wrong on the way (the window cannot be made).
using OpenedDisplay = Outcome<std::unique_ptr<DisplayDevice>>;

struct DisplayBackend {
  const char* name;
  const char* help;
  // Taken only when asked for (--display, or -root and -window-id for 'embedded'), never as
  // one of the choices a run without --display tries.
  bool onlyWhenNamed;
  OpenedDisplay (*open)(const DisplayRequest& request);
};

// The name of the display a run with --display `backend` (none: the first that opens) shows on,
// which its instance lock is taken for: known before any display opens, from the environment as
// the backends read it.  "headless" where none would find a screen.
std::string DisplayNameFor(const std::optional<std::string>& backend);

// Every backend, best first; --display names one of them.
std::span<const DisplayBackend> DisplayBackends();
const DisplayBackend* FindDisplayBackend(std::string_view name);

}  // namespace win16::host
