#include "win16/host/run.h"

#include "win16/gdi/screen.h"
#include "win16/host/ending.h"
#include "win16/host/headless/gif_recorder.h"
#include "win16/host/headless/headless_host.h"
#include "win16/host/instance_lock.h"
#include "win16/host/sdl/sdl_display.h"
#include "win16/kernel/handles.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"
#include "win16/platform.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace win16::host {
namespace {

constexpr WindowSize kDefaultWindow{640, 480};
constexpr uint32_t kSecondsWithoutDisplay = 10;
constexpr const char* kRecordingWithoutDisplay = "gyrell.gif";

// Another running copy of the program for this user makes a previous instance: a handle of its
// own, since the copy's real one lives in another process.
HINSTANCE PreviousInstance(const InstanceLock& lock) {
  switch (lock.state()) {
    case InstanceLock::State::HeldElsewhere:
      return kernel::AllocateHandle();
    case InstanceLock::State::Unusable:
      std::fprintf(stderr, "gyrell: cannot tell whether another copy runs: %s\n",
                   lock.problem().c_str());
      return NULL_HANDLE;
    case InstanceLock::State::Held:
      break;
  }
  return NULL_HANDLE;
}

// The name the desktop lists a saver by: its module description after the "SCRNSAVE : " mark.
std::string WindowTitle(const MODULEDEFINITION& module) {
  std::string_view description = module.description ? module.description : "";
  constexpr std::string_view kSaverMark = "SCRNSAVE : ";
  if (description.starts_with(kSaverMark)) description.remove_prefix(kSaverMark.size());
  return std::string(description.empty() ? "gyrell" : description);
}

std::unique_ptr<GifRecorder> OpenRecording(const std::string& path) {
  auto recorder = std::make_unique<GifRecorder>();
  std::string problem;
  if (!recorder->Open(path, problem)) {
    std::fprintf(stderr, "gyrell: %s\n", problem.c_str());
    return nullptr;
  }
  return recorder;
}

// What a run works with: the recording, the display (none: headless) with the size of its
// screen, and how long the run goes (none: until the program ends).
struct Session {
  std::unique_ptr<GifRecorder> recorder = nullptr;
  std::unique_ptr<SdlDisplay> display = nullptr;
  WindowSize size{};
  std::optional<uint32_t> seconds{};
};

// The display: the saver covers the desktop, anything else gets a window, --window sets the
// size for either.  Without a display the run goes on headless for a while, recording, unless
// --display named the one to take.  False when the display named or the recording cannot be
// opened.
bool OpenDisplay(const Options& options, const MODULEDEFINITION& module, Session& session) {
  if (IsHeadless(options)) return true;
  const bool fullScreen = IsSaverSwitch(options.commandLine) && !options.window;
  std::string problem;
  session.display = SdlDisplay::Open(fullScreen ? std::nullopt : std::optional(session.size),
                                     IsSaverSwitch(options.commandLine), WindowTitle(module), problem);
  if (session.display) {
    session.size = WindowSize{session.display->Width(), session.display->Height()};
    return true;
  }
  if (options.display) {
    // Asked for by name, the display is not replaced by another.
    std::fprintf(stderr, "gyrell: the display '%s' cannot be opened: %s\n", options.display->c_str(),
                 problem.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : problem.c_str());
    return false;
  }
  if (!problem.empty()) std::fprintf(stderr, "gyrell: %s\n", problem.c_str());
  const uint32_t seconds = session.seconds.value_or(kSecondsWithoutDisplay);
  session.seconds = seconds;
  const std::string path = options.recordFile.value_or(kRecordingWithoutDisplay);
  std::fprintf(stderr,
               "gyrell: no display available; running headless for %u second%s, "
               "recording to %s\n",
               seconds, seconds == 1 ? "" : "s", path.c_str());
  return session.recorder || (session.recorder = OpenRecording(path));
}

// The platform, on a screen of the display's size, with real time when there is a display.
void BootPlatform(const Options& options, const Session& session) {
  PlatformConfig config;
  config.screenWidth = static_cast<INT>(session.size.width);
  config.screenHeight = static_cast<INT>(session.size.height);
  config.clock = session.display ? PlatformConfig::Clock::Real : PlatformConfig::Clock::Virtual;
  config.startTick = options.startTick;
  config.profileDirectory = options.profileDirectory;
  if (options.timerMs) config.timerResolutionMs = *options.timerMs;
  Boot(config);
}

}  // namespace

int RunProgram(const Options& options, const MODULEDEFINITION& module, ProgramEntry entry) {
  Session session{.size = options.window.value_or(kDefaultWindow), .seconds = options.seconds};
  if (options.recordFile && !(session.recorder = OpenRecording(*options.recordFile))) return kHostFailure;
  if (!OpenDisplay(options, module, session)) return kHostFailure;
  BootPlatform(options, session);
  std::unique_ptr<GifRecorder>& recorder = session.recorder;
  std::unique_ptr<SdlDisplay>& display = session.display;

  // Held until the run ends.  Copies on different displays are not each other's previous instance.
  const std::string displayName = display ? display->Name() : "headless";
  const InstanceLock lock = InstanceLock::Acquire(InstanceLockPath(displayName));
  HINSTANCE previous = PreviousInstance(lock);
  if (previous != NULL_HANDLE && IsSaverSwitch(options.commandLine)) {
    std::fprintf(stderr, "gyrell: the saver already runs on display %s; this copy ends\n",
                 displayName.c_str());
  }

  HINSTANCE instance = kernel::LoadModule(module);

  bool recordingFailed = false;
  auto finishRecording = [&](uint64_t ms) {
    std::string problem;
    if (recorder && !recorder->Finish(ms, problem)) {
      std::fprintf(stderr, "gyrell: %s\n", problem.c_str());
      recordingFailed = true;
    }
    recorder.reset();
  };
  Ending ending(session.seconds, [&](uint64_t ms) {
    finishRecording(ms);
    display.reset();
  });
  Ending::InstallSignalHandlers();

  HeadlessHost headless(ending, recorder.get());
  if (display) {
    display->Attach(ending, recorder.get());
    display->TakePointerPosition();
  }
  SetHost(display ? static_cast<Host*>(display.get()) : &headless);
  if (recorder) recorder->Start(gdi::TheScreen(), 0);

  std::string commandLine = options.commandLine;
  int result = entry(instance, previous, commandLine.data(), SW_SHOWNORMAL);

  SetHost(nullptr);
  finishRecording(ending.ElapsedMs());
  display.reset();
  Shutdown();
  return recordingFailed ? kHostFailure : result;
}

}  // namespace win16::host
