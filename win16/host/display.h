// Displays: what shows the emulated screen and brings the user's input to the platform.  One
// table of backends, each a name and an open operation, as video drivers are; the one a run
// opens is the platform's host while the run lasts, and closes when it goes.
#pragma once

#include "win16/host/ending.h"
#include "win16/host/headless/gif_recorder.h"
#include "win16/host/options.h"
#include "win16/kernel/host.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace win16::host {

struct DisplayRequest {
  std::optional<WindowSize> window;  // none: full screen over the whole desktop
  bool saver = false;                // a screen saver's run (see SdlDisplay)
  std::string title;
};

class Display : public Host {
 public:
  // The emulated screen's size.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The name one instance lock is taken for ("headless", ":0", "wayland-0").
  virtual std::string Name() const = 0;
  // Real time, or a virtual clock that jumps to what the program waits for.
  virtual bool RealTime() const = 0;
  // What the run shares with the display once the platform has booted: its ending and, when
  // recording, the recorder.
  virtual void Attach(Ending& ending, GifRecorder* recorder) = 0;
};

struct DisplayBackend {
  const char* name;
  const char* help;
  // Nothing when it cannot show here, with the reason in `problem` (empty when there is
  // nothing at all to show on).
  std::unique_ptr<Display> (*open)(const DisplayRequest& request, std::string& problem);
};

// Every backend, best first; --display names one of them.
std::span<const DisplayBackend> DisplayBackends();
const DisplayBackend* FindDisplayBackend(std::string_view name);

}  // namespace win16::host
