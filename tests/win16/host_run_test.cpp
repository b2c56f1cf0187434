// Headless runs of a small stand-in program through the whole host: options, clock, screen,
// ending and recording.
#include "common/temp_dir.h"
#include "win16/host/display.h"
#include "win16/host/instance_lock.h"
#include "win16/host/run.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/profile.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <win16/win16.h>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace win16::host {
namespace {

namespace fs = std::filesystem;

const MODULEDEFINITION kModule = {"STANDIN", "SCRNSAVE : Stand-in", nullptr, 0, nullptr, 0, nullptr,
                                  0};

// What the stand-in saw and did.
struct Seen {
  std::string commandLine;
  HINSTANCE previous = 1;
  bool closed = false;
  uint32_t endTick = 0;
  std::string profilePath;  // where "control.ini" is for the program
} seen;

// With "stubborn" on its command line the stand-in does not close when asked to.
bool stubborn = false;

// Every 100 ms a one-pixel-wide bar moves on by one column, so the picture follows the clock.
LRESULT CALLBACK StandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER: {
      HDC dc = GetDC(hwnd);
      PatBlt(dc, 0, 0, 64, 48, BLACKNESS);
      PatBlt(dc, INT(GetTickCount() / 100 % 64), 0, 1, 48, WHITENESS);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_CLOSE:
      seen.closed = true;
      if (stubborn) return 0;
      break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// With "timer" on its command line it animates; otherwise it only waits for input.
INT PASCAL StandInEntry(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, INT) {
  seen.commandLine = commandLine;
  seen.previous = previous;
  seen.profilePath = kernel::ProfilePath("control.ini");
  stubborn = std::string(commandLine).find("stubborn") != std::string::npos;
  WNDCLASS wc{};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = instance;
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = "StandIn";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "StandIn", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48,
                             NULL_HANDLE, NULL_HANDLE, instance, nullptr);
  if (std::string(commandLine).find("timer") != std::string::npos) SetTimer(hwnd, 1, 100, nullptr);
  MSG msg;
  while (GetMessage(&msg, NULL_HANDLE, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  seen.endTick = GetTickCount();
  return 7;
}

// Both values stay at -1 when the file cannot be opened or decoded, so a failed read cannot pass
// for a recording with no frames or no delay.
struct Timing {
  int frames = -1;
  int totalDelay = -1;
};

// Decodes the whole GIF and adds up the delays of its frames. GIF delays are in hundredths of a
// second, so a recording of 3 seconds should total 300.
Timing ReadTiming(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  Timing timing;
  if (!gif) return timing;
  if (DGifSlurp(gif) == GIF_OK) {
    timing = Timing{gif->ImageCount, 0};
    for (int i = 0; i < gif->ImageCount; ++i) {
      GraphicsControlBlock control{};
      // The result is not checked: a frame without a graphics control block leaves the delay at 0
      // and adds nothing to the sum.
      DGifSavedExtensionToGCB(gif, i, &control);
      timing.totalDelay += control.DelayTime;
    }
  }
  // Closing frees the decoded images, so the count and the delays have to be copied into timing
  // before this.
  DGifCloseFile(gif, &error);
  return timing;
}

// A file that cannot be opened gives an empty vector, so a test that compares two results should
// also check that one of them is not empty.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const std::string& path) {
  const std::vector<char> bytes = Bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance lock of these runs must not meet a real copy of the program.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set before is removed again rather than left empty, since the two
    // are different states for a reader of the environment.
    if (savedRuntime_) {
      setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Headless unless `headless` is false: then the host looks for a display itself.
  int Run(Options options, bool headless = true) {
    // The record is a global shared by all the tests and must be fresh for each run; checks that
    // the entry never ran rely on these initial values. The options come by value, so the changes
    // below do not reach the caller.
    seen = Seen{};
    if (headless) options.display = "headless";
    options.window = WindowSize{64, 48};
    return RunProgram(options, kModule, StandInEntry);
  }

  const gyrell::test::TempDir dir_{"gyrell-run-test"};
  // Empty when the variable was not set before the test.
  std::optional<std::string> savedRuntime_;
};

// The program's profiles are in its own folder, named after its module, of the user's
// configuration directory, unless an option names another.
TEST_F(HostRun, ProfilesLiveInTheFolderOfTheProgramsName) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  Options options;
  options.commandLine = "/s";
  options.seconds = 1;
  Run(options);
  EXPECT_EQ(seen.profilePath, dir_.Path() + "/standin/control.ini");
  options.profileDirectory = dir_.File("elsewhere");
  Run(options);
  EXPECT_EQ(seen.profilePath, dir_.File("elsewhere") + "/control.ini");
  if (saved) {
    setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(HostRun, SecondsCloseTheProgramWhichEndsByItsOwnTeardown) {
  Options options;
  options.commandLine = "/s timer";
  options.seconds = 3;
  // This is 1024 ms before the wrap at 2^32, so a run of 3000 ms ends at tick 3000 - 1024 = 1976.
  options.startTick = 0xFFFFFC00;  // the tick count wraps during the run
  options.recordFile = dir_.File("run.gif");
  EXPECT_EQ(Run(options), 7);
  EXPECT_EQ(seen.commandLine, "/s timer");
  EXPECT_EQ(seen.previous, NULL_HANDLE);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.endTick, uint32_t(0xFFFFFC00u + 3000));
  Timing timing = ReadTiming(*options.recordFile);
  EXPECT_GT(timing.frames, 10);  // a frame for each timer message's drawing
  EXPECT_EQ(timing.totalDelay, 300);
}

TEST_F(HostRun, RecordingsDependOnlyOnTheStartTick) {
  Options options;
  options.commandLine = "timer";
  options.seconds = 2;
  options.startTick = 12345;
  // Changes the shared options on each call, so between recordings only the file name and the
  // start tick differ.
  auto record = [&](const std::string& name, uint32_t startTick) {
    options.recordFile = dir_.File(name);
    options.startTick = startTick;
    EXPECT_EQ(Run(options), 7);
    return Bytes(*options.recordFile);
  };
  std::vector<char> first = record("a.gif", 12345);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(record("b.gif", 12345), first);
  // A start only 50 ms later must already give different bytes.
  EXPECT_NE(record("c.gif", 12395), first);
}

TEST_F(HostRun, ProgramWaitingForInputThatCannotComeIsClosed) {
  Options options;
  options.commandLine = "/c";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(options), 7);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(seen.closed);
  EXPECT_NE(said.find("waits for input"), std::string::npos) << said;
}

TEST_F(HostRun, SecondCopyGetsAPreviousInstance) {
  Outcome<InstanceLock> first = InstanceLock::Acquire(InstanceLockPath("headless"));
  ASSERT_TRUE(first) << first.problem().text;
  Options options;
  options.seconds = 0;
  EXPECT_EQ(Run(options), 7);
  EXPECT_NE(seen.previous, NULL_HANDLE);
}

TEST_F(HostRun, AnEmbeddedCopyIsNobodysPreviousInstanceNorHasOne) {
  Outcome<InstanceLock> first = InstanceLock::Acquire(InstanceLockPath("headless"));
  ASSERT_TRUE(first) << first.problem().text;
  Options options;
  options.embed = EmbeddedWindow{};
  options.commandLine = "/s";
  options.seconds = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(options), 7);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(seen.previous, NULL_HANDLE);
}

TEST_F(HostRun, RecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  Options options;
  options.seconds = 1;
  // The directory "missing" is not created, so opening the file for writing has to fail.
  options.recordFile = dir_.File("missing/run.gif");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(options), kHostFailure);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen.commandLine, "");
  EXPECT_EQ(seen.previous, HINSTANCE(1));  // the entry never ran
  EXPECT_NE(said.find("cannot write the recording '" + *options.recordFile + "'"),
            std::string::npos)
      << said;
}

// The run goes on when its recording fails, and the program ends as it would, by its own
// teardown; the run then reports the failure as a host failure.  The file there stays as it was.
TEST_F(HostRun, RecordingThatFailsDuringTheRunIsAHostFailureOnceTheProgramHasEnded) {
  // Forked as it is, so that the run's child sees this directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  const gyrell::test::TempDir recordings{"gyrell-run-recordings"};
  const std::string path = recordings.File("run.gif");
  std::ofstream(path) << "an older recording";
  auto run = [&] {
    // The disk fills: writes beyond 16 kB fail, some 8 seconds into a 20-second recording.
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
    Options options;
    options.commandLine = "/s timer";
    options.seconds = 20;
    options.recordFile = path;
    const int result = Run(options);
    std::fprintf(stderr, "the program %s at %u ms\n", seen.closed ? "closed" : "ran", seen.endTick);
    std::_Exit(result);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kHostFailure),
              "^gyrell: cannot write the recording '" + path +
                  "': File too large\nthe program closed at 20000 ms\n$");
  EXPECT_EQ(Text(path), "an older recording");
  EXPECT_EQ(recordings.Names(), std::vector<std::string>{"run.gif"});
}

// A screen that the memory cannot hold ends the run before the program starts, said so, as a
// host failure.
TEST_F(HostRun, ScreenThatCannotBeHadIsAHostFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory fills the address space that the limit counts";
#endif
  GTEST_FLAG_SET(death_test_style, "fast");
  auto run = [&] {
    // Room for 8 MB more than the process has mapped; the screen takes 16 MB.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    struct rlimit limit {};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 8 * 1024 * 1024;
    setrlimit(RLIMIT_AS, &limit);
    Options options;
    options.commandLine = "/s";
    options.display = "headless";
    options.window = WindowSize{4096, 4096};
    options.seconds = 1;
    std::_Exit(RunProgram(options, kModule, StandInEntry));
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kHostFailure),
              "^gyrell: there is no memory for a screen of 4096 x 4096 pixels\n$");
}

// A program given up on still leaves a whole recording, up to the moment it was given up on.
TEST_F(HostRun, ProgramGivenUpOnLeavesAWholeRecording) {
  // Forked as it is, so that the run's child sees this directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  const gyrell::test::TempDir recordings{"gyrell-run-recordings"};
  const std::string path = recordings.File("run.gif");
  auto run = [&] {
    Options options;
    options.commandLine = "/s timer stubborn";
    options.seconds = 2;
    options.recordFile = path;
    std::_Exit(Run(options));
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(kHostFailure),
              "^gyrell: the program did not end within 5 seconds of being asked to close\n$");
  const Timing timing = ReadTiming(path);
  EXPECT_GT(timing.frames, 10);
  EXPECT_GT(timing.totalDelay, 200);
  EXPECT_EQ(recordings.Names(), std::vector<std::string>{"run.gif"});
}

// Sets an environment variable (unsets it for nullptr) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(HostRun, VideoDriversThatShowNothingAreNoDisplay) {
  if (!FindDisplayBackend("sdl")) GTEST_SKIP() << "the display 'sdl' is not built here";
  // A display is configured, but SDL is told to use one of its drivers without a screen.
  ScopedEnv display("DISPLAY", ":98");
  for (const char* driver : {"dummy", "offscreen", "evdev"}) {
    ScopedEnv chosen("SDL_VIDEODRIVER", driver);
    Options options;
    options.commandLine = "timer";
    options.seconds = 1;
    options.recordFile = dir_.File(std::string(driver) + ".gif");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(options, false), 7) << driver;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("gyrell: SDL's video driver \"" + std::string(driver) +
                        "\" shows nothing on a screen\n"
                        "gyrell: no display available; running headless for 1 second, "
                        "recording to " +
                        *options.recordFile + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(seen.endTick, 1000u) << driver;  // virtual time: the second passed at once
    EXPECT_EQ(ReadTiming(*options.recordFile).totalDelay, 100) << driver;
  }
}

TEST_F(HostRun, WithoutADisplayTheRecordingIsANewFileReplacingNothing) {
  ScopedEnv display("DISPLAY", ":98");
  ScopedEnv chosen("SDL_VIDEODRIVER", "dummy");
  // The recording gets a relative name, so the test moves into its own directory. Files are read
  // before the move back, and the checks come after it.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  // An earlier recording, and a link someone planted at the next name.
  std::ofstream("gyrell.gif") << "an earlier recording";
  std::ofstream("victim") << "the user's own";
  // With gyrell.gif and gyrell-1.gif both taken, the recording must go to gyrell-2.gif. Writing
  // through the link would change the file victim.
  std::filesystem::create_symlink("victim", "gyrell-1.gif");
  Options options;
  options.commandLine = "timer";
  options.seconds = 1;
  ::testing::internal::CaptureStderr();
  const int result = Run(options, false);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const Timing timing = ReadTiming("gyrell-2.gif");
  const std::vector<char> earlier = Bytes("gyrell.gif"), victim = Bytes("victim");
  std::filesystem::current_path(before);
  EXPECT_EQ(result, 7);
  EXPECT_NE(said.find("recording to gyrell-2.gif\n"), std::string::npos) << said;
  EXPECT_EQ(timing.totalDelay, 100);
  EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "an earlier recording");
  EXPECT_EQ(std::string(victim.begin(), victim.end()), "the user's own");
}

TEST_F(HostRun, ADisplayAskedForByNameIsNotReplacedByAnother) {
  if (!FindDisplayBackend("sdl")) GTEST_SKIP() << "the display 'sdl' is not built here";
  ScopedEnv chosen("SDL_VIDEODRIVER", "dummy");
  Options options;
  options.display = "sdl";
  options.commandLine = "timer";
  options.seconds = 1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(options, false), kHostFailure);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("gyrell: the display 'sdl' cannot be opened: "), std::string::npos) << said;
  EXPECT_EQ(said.find("running headless"), std::string::npos) << said;
  EXPECT_EQ(seen.commandLine, "");  // the entry never ran
}

// With nothing to show on, a display makes way for the next without a word; what it lacks is
// told only when it was asked for by name, and so is why a display refuses this run.
TEST_F(HostRun, WhatADisplayLacksIsToldOnlyWhenItWasAskedForByName) {
  ScopedEnv x("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  struct Case {
    std::optional<std::string> display;
    int status;
    const char* said;  // the first line, after the program's name
  };
  const Case cases[] = {
      {std::nullopt, 7, "no display available; running headless for 1 second, recording to "},
      {"sdl", kHostFailure,
       "the display 'sdl' cannot be opened: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
      {"x11-colormap", kHostFailure,
       "the display 'x11-colormap' cannot be opened: neither DISPLAY nor WAYLAND_DISPLAY is "
       "set\n"},
      {"embedded", kHostFailure,
       "the display 'embedded' cannot be opened: it draws only into the window -root or "
       "-window-id gives\n"},
  };
  for (const Case& c : cases) {
    if (c.display && !FindDisplayBackend(*c.display)) continue;  // not built here
    const std::string name = c.display.value_or("none");
    Options options;
    options.display = c.display;
    options.commandLine = "timer";
    options.seconds = 1;
    options.recordFile = dir_.File(name + ".gif");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(options, false), c.status) << name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("gyrell: " + std::string(c.said), 0), 0u) << name << ": " << said;
  }
}

// The recording is checked before the display opens, but nothing is written until the run
// records: a run that ends before leaves the name as it was, a file or none.
TEST_F(HostRun, RunThatEndsBeforeItRecordsLeavesTheRecordingsNameAsItWas) {
  if (!FindDisplayBackend("sdl")) GTEST_SKIP() << "the display 'sdl' is not built here";
  ScopedEnv chosen("SDL_VIDEODRIVER", "dummy");
  const gyrell::test::TempDir recordings{"gyrell-run-recordings"};
  std::ofstream(recordings.File("old.gif")) << "an older recording";
  for (const char* name : {"old.gif", "new.gif"}) {
    Options options;
    options.display = "sdl";
    options.commandLine = "timer";
    options.seconds = 1;
    options.recordFile = recordings.File(name);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(options, false), kHostFailure) << name;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Text(recordings.File("old.gif")), "an older recording") << name;
    EXPECT_EQ(recordings.Names(), std::vector<std::string>{"old.gif"}) << name;
  }
}

}  // namespace
}  // namespace win16::host
