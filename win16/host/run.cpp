#include "win16/host/run.h"

#include "win16/host_contract.h"
#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/host/gif_recorder.h"
#include "win16/host/instance_lock.h"
#include "win16/host/monitor_group.h"
#include "win16/platform.h"

#include <cctype>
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
#include <unistd.h>
#include <vector>

namespace win16::host {
namespace {

constexpr WindowSize kDefaultWindow{640, 480};
constexpr uint32_t kSecondsWithoutDisplay = 10;
constexpr const char* kRecordingWithoutDisplay = "gyrell.gif";

// Another running copy of the program for this user makes a previous instance: a handle of its
// own, since the copy's real one lives in another process.
HINSTANCE PreviousInstance(const std::optional<InstanceLock>& lock) {
  if (!lock || lock->state() != InstanceLock::State::HeldElsewhere) return NULL_HANDLE;
  return kernel::AllocateHandle();
}

// Held until the run ends, taken before any display opens, so that a second copy decides before
// it shows anything.  Copies on different displays are not each other's previous instance; a
// copy embedded in another program's window is nobody's: XScreenSaver runs one on each monitor
// and another in its preview.
std::optional<InstanceLock> LockInstance(const Options& options) {
  if (options.embed) return std::nullopt;
  const std::string display = DisplayNameFor(options.display);
  InstanceLock lock = InstanceLock::Acquire(InstanceLockPath(display));
  switch (lock.state()) {
    case InstanceLock::State::HeldElsewhere:
      if (IsSaverSwitch(options.commandLine)) {
        std::fprintf(stderr, "gyrell: the saver already runs on display %s; this copy ends\n",
                     display.c_str());
      }
      break;
    case InstanceLock::State::Unusable:
      std::fprintf(stderr, "gyrell: cannot tell whether another copy runs: %s\n",
                   lock.problem().c_str());
      break;
    case InstanceLock::State::Held:
      break;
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
  std::string problem;
  if (!(fresh ? recorder->Create(path, problem) : recorder->Open(path, problem))) {
    std::fprintf(stderr, "gyrell: %s\n", problem.c_str());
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
bool OpenDisplay(const Options& options, const MODULEDEFINITION& module, bool again,
                 bool follower, Session& session) {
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
  std::string problem;
  if (options.display) {
    // Asked for by name, the display is not replaced by another.
    session.display = FindDisplayBackend(*options.display)->open(request, problem);
    if (session.display) return true;
    std::fprintf(stderr, "gyrell: the display '%s' cannot be opened: %s\n", options.display->c_str(),
                 problem.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : problem.c_str());
    return false;
  }
  // A backend that cannot show here makes way for the next; why is worth telling only when no
  // real display opens at all.
  std::vector<std::string> problems;
  for (const DisplayBackend& backend : DisplayBackends()) {
    if (backend.onlyWhenNamed) continue;
    if ((session.display = backend.open(request, problem))) break;
    if (!problem.empty()) problems.push_back(problem);
  }
  if (session.display && session.display->RealTime()) return true;
  for (const std::string& why : problems) std::fprintf(stderr, "gyrell: %s\n", why.c_str());
  if (follower) {
    // Its figure belongs on a monitor; in memory it would only record what nobody sees.
    if (problems.empty()) {
      std::fprintf(stderr, "gyrell: no display shows monitor %d\n", request.monitor.value_or(0));
    }
    session.display.reset();
    return false;
  }
  if (!session.display) return false;
  const uint32_t seconds = session.seconds.value_or(kSecondsWithoutDisplay);
  session.seconds = seconds;
  if (!session.recorder && !(session.recorder = OpenRecording(kRecordingWithoutDisplay, true))) {
    return false;
  }
  std::fprintf(stderr,
               "gyrell: no display available; running %s for %u second%s, recording to %s\n",
               session.display->Name().c_str(), seconds, seconds == 1 ? "" : "s",
               session.recorder->Path().c_str());
  return true;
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
    Ending::ReleaseSignals();
    std::fprintf(stderr, "gyrell: cannot start again: the arguments cannot be read\n");
    return kHostFailure;
  }
  std::fflush(nullptr);
  setenv(kRestartMark, "1", 1);
  execv("/proc/self/exe", argv.data());
  const int error = errno;
  unsetenv(kRestartMark);
  Ending::ReleaseSignals();
  std::fprintf(stderr, "gyrell: cannot start again: %s\n", std::strerror(error));
  return kHostFailure;
}

// The program's name on this system: its module's name in lower case, as Linux names programs
// ("GYRELL": gyrell).
std::string ProgramName(const MODULEDEFINITION& module) {
  std::string name = module.name ? module.name : "";
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The platform, on a screen of the display's size, with real time when the display has it, for
// the program of this module: its profiles in its configuration folder, its help where the
// program's build installs it (PROGRAM_HELP_FROM_BINDIR, from the executable's directory), else
// beside the executable as in the build tree.
void BootPlatform(const Options& options, const MODULEDEFINITION& module, const DisplayDevice& display) {
  PlatformConfig config;
  config.programName = ProgramName(module);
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
  std::optional<InstanceLock> lock = follower ? std::nullopt : LockInstance(asked);
  // A second copy of the saver shows nothing (the program ends it at once), so it asks no
  // display: opening one can take seconds, since SDL's start launches a D-Bus session bus where
  // there is none, as the first copy may be doing at the same moment.
  Options options = asked;
  if (lock && lock->state() == InstanceLock::State::HeldElsewhere &&
      IsSaverSwitch(options.commandLine)) {
    options.display = "headless";
  }
  Session session{.seconds = options.seconds};
  if (options.recordFile && !(session.recorder = OpenRecording(*options.recordFile))) return kHostFailure;
  if (!OpenDisplay(options, module, again, follower, session)) return kHostFailure;
  // The screen and the recording's copy of it are the run's largest blocks; without room for
  // them the run cannot start.
  try {
    BootPlatform(options, module, *session.display);
    if (session.recorder) session.recorder->Start(gdi::TheScreen(), 0);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "gyrell: there is no memory for a screen of %d x %d pixels\n",
                 static_cast<int>(session.display->Width()),
                 static_cast<int>(session.display->Height()));
    return kHostFailure;
  }
  std::unique_ptr<GifRecorder>& recorder = session.recorder;
  std::unique_ptr<DisplayDevice>& display = session.display;

  const HINSTANCE previous = PreviousInstance(lock);
  HINSTANCE instance = kernel::LoadModule(module);

  bool recordingFailed = false;
  auto finishRecording = [&](uint64_t ms) {
    if (!recorder) return;
    std::string problem;
    const std::string announced = recorder->Path();
    if (!recorder->Finish(ms, problem)) {
      std::fprintf(stderr, "gyrell: %s\n", problem.c_str());
      recordingFailed = true;
    } else if (recorder->Path() != announced) {
      std::fprintf(stderr, "gyrell: %s was taken meanwhile; the recording is %s\n",
                   announced.c_str(), recorder->Path().c_str());
    }
    recorder.reset();
  };
  // A saver full screen on several monitors leads a run on each of the others, which end with it.
  MonitorGroup group;
  if (const std::vector<int> others = display->OtherMonitors(); !others.empty()) {
    group.Start("/proc/self/exe", others,
                [&](int monitor) { return FollowerArguments(options, monitor); },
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
  Ending::HoldSignals();
  bool restart = ending.Restarting();
  if (restart && recorder) {
    std::fprintf(stderr, "gyrell: the window changed size; the recorded run ends here\n");
    restart = false;
  }
  // A follower started again would no longer hear its leader: it ends, and the others go on.
  if (link) restart = false;
  if (!restart) Ending::ReleaseSignals();
  finishRecording(ending.ElapsedMs());
  group.End();
  display.reset();
  Shutdown();
  if (restart) return StartAgain();
  return recordingFailed || ending.Failed() ? kHostFailure : result;
}

}  // namespace win16::host
