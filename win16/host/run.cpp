#include "win16/host/run.h"

#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/host/gif_recorder.h"
#include "win16/host/instance_lock.h"
#include "win16/host/messages.h"
#include "win16/host/monitor_group.h"
#include "win16/host/stop_signals.h"
#include "win16/host_contract.h"
#include "win16/platform.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace win16::host {
namespace {

constexpr WindowSize kDefaultWindow{640, 480};
constexpr uint32_t kSecondsWithoutDisplay = 10;
constexpr const char* kRecordingWithoutDisplay = "gyrell.gif";

// Another running copy of the program for this user makes a previous instance: a handle of its
// own, since the copy's real one lives in another process.
HINSTANCE PreviousInstance(const std::optional<Outcome<InstanceLock>>& lock) {
  if (!lock || !HeldElsewhere(*lock)) return NULL_HANDLE;
  return kernel::AllocateHandle();
}

// Held until the run ends, taken before any display opens, so that a second copy decides before
// it shows anything.  Copies on different displays are not each other's previous instance; a
// copy embedded in another program's window is nobody's: XScreenSaver runs one on each monitor
// and another in its preview.
std::optional<Outcome<InstanceLock>> LockInstance(const Options& options) {
  if (options.embed) return std::nullopt;
  const std::string display = DisplayNameFor(options.display);
  Outcome<InstanceLock> lock = InstanceLock::Acquire(InstanceLockPath(display));
  if (HeldElsewhere(lock)) {
    if (IsSaverSwitch(options.commandLine)) {
      Say("the saver already runs on display " + display + "; this copy ends");
    }
  } else if (!lock) {
    Say("cannot tell whether another copy runs: " + lock.problem().text);
  }
  return lock;
}

// The name the desktop lists a saver by: its module description after the "SCRNSAVE : " mark.
std::string WindowTitle(const MODULEDEFINITION& module) {
  std::string_view description = module.description ? module.description : "";
  constexpr std::string_view kSaverMark = "SCRNSAVE : ";
  if (description.starts_with(kSaverMark)) description.remove_prefix(kSaverMark.size());
  return std::string(description.empty() ? "gyrell" : description);
}

// The icon the desktop shows the program's windows by.
std::vector<uint32_t> ProgramIconPixels(const MODULEDEFINITION& module) {
  const ICONRESOURCE* icon = user::ProgramIcon(module);
  return icon ? user::IconArgb(*icon) : std::vector<uint32_t>{};
}

// The recording --record names, which may replace a file of that name; or, when `fresh`, a new
// file under that name or a numbered one beside it, which replaces nothing.
std::unique_ptr<GifRecorder> OpenRecording(const std::string& path, bool fresh = false) {
  auto recorder = std::make_unique<GifRecorder>();
  if (Done opened = fresh ? recorder->Create(path) : recorder->Open(path); !opened) {
    Say(opened.problem().text);
    return nullptr;
  }
  return recorder;
}

// What a run works with: the recording, the display, and how long the run goes (none: until
// the program ends).
struct Session {
  std::unique_ptr<GifRecorder> recorder = nullptr;
  std::unique_ptr<DisplayDevice> display = nullptr;
  std::optional<uint32_t> seconds{};
};

// The display --display names, or the first of the backends that opens.  The saver covers the
// desktop, anything else gets a window, --window sets the size for either.  A run that falls
// back to a display without real time goes on for a while only, recording.  False when the
// display named or the recording cannot be opened.
bool OpenDisplay(const Options& options, const MODULEDEFINITION& module, bool again, bool follower,
                 Session& session) {
  const bool saver = IsSaverSwitch(options.commandLine);
  DisplayRequest request{
      .window = saver && !options.window ? std::nullopt
                                         : std::optional(options.window.value_or(kDefaultWindow)),
      .scale = options.scale ? std::optional(static_cast<int>(*options.scale)) : std::nullopt,
      .saver = saver,
      .named = options.display.has_value(),
      .embed = options.embed,
      .again = again,
      .monitor = options.monitor ? std::optional(static_cast<int>(*options.monitor)) : std::nullopt,
      .follower = follower,
      .title = WindowTitle(module),
      .icon = ProgramIconPixels(module)};
  if (options.display) {
    // Asked for by name, the display is not replaced by another.
    OpenedDisplay opened = FindDisplayBackend(*options.display)->open(request);
    if (opened) {
      session.display = std::move(*opened);
      return true;
    }
    Say("the display '" + *options.display + "' cannot be opened: " + opened.problem().text);
    return false;
  }
  // A backend that cannot show here makes way for the next: without a word when it has nothing
  // to show on; why it declined or failed is worth telling only when no real display opens.
  std::vector<std::string> problems;
  for (const DisplayBackend& backend : DisplayBackends()) {
    if (backend.onlyWhenNamed) continue;
    OpenedDisplay opened = backend.open(request);
    if (opened) {
      session.display = std::move(*opened);
      break;
    }
    if (!opened.problem().absent()) problems.push_back(opened.problem().text);
  }
  if (session.display && session.display->RealTime()) return true;
  // Each said once: the displays of one window system refuse a monitor alike.
  for (size_t i = 0; i < problems.size(); ++i) {
    if (std::find(problems.begin(), problems.begin() + i, problems[i]) == problems.begin() + i) {
      Say(problems[i]);
    }
  }
  if (request.monitor) {
    // A figure for a monitor; in memory it would only record what nobody sees.
    if (problems.empty()) Say("no display shows monitor " + std::to_string(*request.monitor));
    session.display.reset();
    return false;
  }
  if (!session.display) return false;
  const uint32_t seconds = session.seconds.value_or(kSecondsWithoutDisplay);
  session.seconds = seconds;
  if (!session.recorder && !(session.recorder = OpenRecording(kRecordingWithoutDisplay, true))) {
    return false;
  }
  Say("no display available; running " + session.display->Name() + " for " +
      std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") + ", recording to " +
      session.recorder->Path());
  return true;
}

// This program's file, to start it again or on another monitor: the file the running image came
// from, so that the new process goes by the program's name (ps, pgrep, pkill), not "exe";
// /proc/self/exe where that file has gone or been replaced since.
std::string ThisExecutable() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/proc/self/exe";
  const std::string file(path, size_t(length));
  if (file.ends_with(" (deleted)") || access(file.c_str(), X_OK) != 0) return "/proc/self/exe";
  return file;
}

// Marks the environment of a run started again, for the new image alone.
constexpr const char* kRestartMark = "GYRELL_STARTED_AGAIN";

// Whether this process is a run started again (its display may have gone meanwhile); the mark
// goes, so that nothing this run starts inherits it.
bool TakeRestartMark() {
  const bool again = std::getenv(kRestartMark) != nullptr;
  unsetenv(kRestartMark);
  return again;
}

// The program's data lives for one instance, as it did on its platform, where each instance had a
// data segment of its own.  So the program starts again as this executable started again, with
// the same arguments and the same process id (by which XScreenSaver knows it).  Called with the
// stop signals held: one that comes meanwhile stays pending for the new image's handlers.
// Returns only on failure.
int StartAgain() {
  std::vector<std::string> arguments;
  {
    // Closed before the exec, as everything this image opened.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (arguments.empty()) {
    stop_signals::Release();
    Say("cannot start again: the arguments cannot be read");
    return kHostFailure;
  }
  std::fflush(nullptr);
  setenv(kRestartMark, "1", 1);
  execv(ThisExecutable().c_str(), argv.data());
  const int error = errno;
  unsetenv(kRestartMark);
  stop_signals::Release();
  Say(std::string("cannot start again: ") + std::strerror(error));
  return kHostFailure;
}

// The platform, on a screen of the display's size, with real time when the display has it, for
// the program of this module: its profiles in its configuration folder, its help where the
// program's build installs it (PROGRAM_HELP_FROM_BINDIR, from the executable's directory), else
// beside the executable as in the build tree.
void BootPlatform(const Options& options, const MODULEDEFINITION& module,
                  const DisplayDevice& display) {
  PlatformConfig config;
  config.programName = ProgramNameOf(module);
  config.helpDirectories = {PROGRAM_HELP_FROM_BINDIR, "help"};
  config.screenWidth = static_cast<INT>(display.Width());
  config.screenHeight = static_cast<INT>(display.Height());
  config.clock = display.RealTime() ? PlatformConfig::Clock::Real : PlatformConfig::Clock::Virtual;
  config.startTick = options.startTick;
  config.profileDirectory = options.profileDirectory;
  if (options.timerMs) config.timerResolutionMs = *options.timerMs;
  Boot(config);
}

// The platform's host for the run: whenever the program is idle, what changed goes to the display
// and to the sinks, and then the display waits.
class RunHost final : public PlatformHost {
 public:
  RunHost(DisplayDevice& display, Ending& ending, FrameSink* sink)
      : display_(display), ending_(ending), sink_(sink) {}

  void Idle(std::optional<uint32_t> until) override {
    const ScreenChanges frame = ChangesOf(gdi::TheScreen());
    display_.Present(frame);
    if (sink_) sink_->Take(frame, ending_.ElapsedMs());
    gdi::ClearChanges();
    if (ending_.Check()) return;  // the program has its close requests to handle first
    display_.Wait(until);
  }

 private:
  DisplayDevice& display_;
  Ending& ending_;
  FrameSink* sink_;
};

}  // namespace

int RunProgram(const Options& asked, const MODULEDEFINITION& module, ProgramEntry entry) {
  const bool again = TakeRestartMark();
  // A run on one monitor that its leader started: it shows its figure only, and the leader's
  // instance lock covers it.
  const int groupDescriptor = TakeGroupDescriptor().value_or(-1);
  const bool follower = groupDescriptor >= 0 && asked.monitor && IsSaverSwitch(asked.commandLine);
  if (groupDescriptor >= 0 && !follower) close(groupDescriptor);
  std::optional<Outcome<InstanceLock>> lock = follower ? std::nullopt : LockInstance(asked);
  // A second copy of the saver shows nothing (the program ends it at once), so it asks no
  // display: opening one can take seconds, since SDL's start launches a D-Bus session bus where
  // there is none, as the first copy may be doing at the same moment.
  Options options = asked;
  if (lock && HeldElsewhere(*lock) && IsSaverSwitch(options.commandLine)) {
    options.display = "headless";
  }
  Session session{.seconds = options.seconds};
  if (options.recordFile && !(session.recorder = OpenRecording(*options.recordFile)))
    return kHostFailure;
  if (!OpenDisplay(options, module, again, follower, session)) return kHostFailure;
  // The screen and the recording's copy of it are the run's largest blocks; without room for
  // them the run cannot start.
  try {
    BootPlatform(options, module, *session.display);
    if (session.recorder) session.recorder->Start(gdi::TheScreen(), 0);
  } catch (const std::bad_alloc&) {
    Say("there is no memory for a screen of " + std::to_string(session.display->Width()) + " x " +
        std::to_string(session.display->Height()) + " pixels");
    return kHostFailure;
  }
  std::unique_ptr<GifRecorder>& recorder = session.recorder;
  std::unique_ptr<DisplayDevice>& display = session.display;

  const HINSTANCE previous = PreviousInstance(lock);
  HINSTANCE instance = kernel::LoadModule(module);

  bool recordingFailed = false;
  auto finishRecording = [&](uint64_t ms) {
    if (!recorder) return;
    const std::string announced = recorder->Path();
    if (Done finished = recorder->Finish(ms); !finished) {
      Say(finished.problem().text);
      recordingFailed = true;
    } else if (recorder->Path() != announced) {
      Say(announced + " was taken meanwhile; the recording is " + recorder->Path());
    }
    recorder.reset();
  };
  // A saver full screen on several monitors leads a run on each of the others, which end with it.
  MonitorGroup group;
  if (const std::vector<int> others = display->OtherMonitors(); !others.empty()) {
    group.Start(
        ThisExecutable(), others, [&](int monitor) { return FollowerArguments(options, monitor); },
        WindowSize{display->Width(), display->Height()});
  }
  // Whatever way the run ends, its followers end before it.
  Ending ending(
      session.seconds,
      [&](uint64_t ms) {
        finishRecording(ms);
        group.End();
      },
      [&] { display.reset(); });
  std::optional<GroupLink> link;
  if (follower) link.emplace(groupDescriptor, ending);

  display->Attach(ending);
  RunHost host(*display, ending, recorder.get());
  SetHost(&host);

  std::string commandLine = options.commandLine;
  int result = entry(instance, previous, commandLine.data(), SW_SHOWNORMAL);

  SetHost(nullptr);
  // A display whose size changed asked the program to end so that it starts again on a screen of
  // the new size; a recording would be overwritten, so a recorded run ends instead.  From the
  // answer on, a stop signal waits, for the new image when there is one.
  stop_signals::Hold();
  bool restart = ending.Restarting();
  if (restart && recorder) {
    Say("the window changed size; the recorded run ends here");
    restart = false;
  }
  // A follower started again would no longer hear its leader: it ends, and the others go on.
  if (link) restart = false;
  if (!restart) stop_signals::Release();
  finishRecording(ending.ElapsedMs());
  group.End();
  display.reset();
  Shutdown();
  if (restart) return StartAgain();
  return recordingFailed || ending.Failed() ? kHostFailure : result;
}

}  // namespace win16::host
