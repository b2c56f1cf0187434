// Fixtures of the saver tests: a fresh headless platform on the virtual clock with a profile
// directory of its own, the program's state as at process start, and a host that hands input to
// the platform at chosen virtual times while WinMain runs.
#pragma once

#include "system_state.h"

#include "common/temp_dir.h"
#include "core/entry.h"
#include "core/frame_loop.h"
#include "core/rand.h"
#include "core/settings.h"
#include "input/base_saver.h"
#include "input/help_hook.h"
#include "palette/palette_timeline.h"
#include "palette/wave_table.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"
#include "win16/kernel/profile.h"
#include "win16/platform.h"
#include "win16/user/input.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace gyrell::test {

// The generator's draws after seeding, in order, replayed from its formula.
inline std::vector<int16_t> Replay(uint16_t seed, int count) {
  uint32_t state = seed;
  std::vector<int16_t> draws;
  for (int i = 0; i < count; i++) {
    state = state * 214013u + 2531011u;
    draws.push_back((int16_t)((state >> 16) & 0x7FFF));
  }
  return draws;
}

// A random fraction as the figure forms it.
inline double Fraction(int16_t draw) { return draw * (double)(float)(1.0 / 32767.0); }

// Runs actions at chosen virtual times while the program's message loop waits.  A step that
// never ran fails the test, named by where it was scheduled.
class ScriptedHost : public win16::PlatformHost {
 public:
  // `action` runs once the clock has reached `tick` and the program has nothing else to do.
  void At(uint32_t tick, std::function<void()> action,
          std::source_location where = std::source_location::current()) {
    Schedule(Event{tick, std::move(action), true, where});
  }

  // `action` ends a run that is still going at `tick`; a run that ended before needs no end.
  void Deadline(uint32_t tick, std::function<void()> action) {
    Schedule(Event{tick, std::move(action), false, std::source_location::current()});
  }

  // Fails for the first step that never ran, and forgets all that is scheduled.
  void Finish() {
    size_t unrun = 0;
    const Event* first = nullptr;
    for (const Event& event : events_) {
      if (!event.required) continue;
      if (first == nullptr) first = &event;
      unrun++;
    }
    if (first != nullptr)
      ADD_FAILURE_AT(first->where.file_name(), (int)first->where.line())
          << "the step scheduled here for tick " << first->tick << " never ran (" << unrun
          << " step(s) left, the clock at " << win16::kernel::Now() << ")";
    events_.clear();
  }

  void Idle(std::optional<uint32_t> until) override {
    if (!events_.empty() && (!until || (int32_t)(*until - events_.front().tick) >= 0)) {
      Event event = std::move(events_.front());
      events_.erase(events_.begin());
      MoveClockTo(event.tick);
      event.action();
      return;
    }
    if (until) {
      MoveClockTo(*until);
      return;
    }
    // Nothing can happen any more: end the run rather than wait for ever.
    ADD_FAILURE() << "the program waits with nothing scheduled";
    if (win16::user::ProgramHasWindows())
      win16::user::CloseProgramWindows();
    else
      PostQuitMessage(99);
  }

 private:
  struct Event {
    uint32_t tick;
    std::function<void()> action;
    bool required;
    std::source_location where;
  };

  void Schedule(Event event) {
    auto it = events_.begin();
    while (it != events_.end() && (int32_t)(it->tick - event.tick) <= 0) ++it;
    events_.insert(it, std::move(event));
  }

  static void MoveClockTo(uint32_t tick) {
    int32_t ahead = (int32_t)(tick - win16::kernel::Now());
    if (ahead > 0) win16::kernel::AdvanceVirtualClock((uint32_t)ahead);
  }

  std::vector<Event> events_;
};

// The tick count at which every test starts, and so the saver's seed (0xABCD).
const uint32_t StartTick = 0x0001ABCD;

class SaverTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(640, 480, StartTick); }

  void TearDown() override {
    host.Finish();
    if (mainWindow != NULL_HANDLE && IsWindow(mainWindow)) DestroyWindow(mainWindow);
    if (saverState.figure.animator != nullptr) DestroyPaletteAnimator(saverState.figure.animator);
    win16::SetHost(nullptr);
    win16::Shutdown();
  }

  // A new platform with a screen of the given size, and the program as freshly started.
  void ResetPlatform(INT width, INT height, uint32_t startTick) {
    win16::Shutdown();
    win16::Boot({.screenWidth = width,
                 .screenHeight = height,
                 .startTick = startTick,
                 .profileDirectory = profile.Path()});
    instance = win16::kernel::LoadModule(ModuleDefinition);
    host.Finish();
    win16::SetHost(&host);

    ResetSystemState();
  }

  void SetTick(uint32_t tick) { win16::kernel::UseVirtualClock(tick); }
  uint32_t Tick() const { return win16::kernel::Now(); }

  // Writes one value into the program's profile file.
  static void WriteProfile(LPCSTR section, LPCSTR key, LPCSTR value) {
    ASSERT_TRUE(WritePrivateProfileString(section, key, value, "control.ini"));
  }
  static void WriteSetting(LPCSTR key, LPCSTR value) {
    WriteProfile("Screen Saver.Gyrell", key, value);
  }
  static void ProtectWithPassword() { WriteSetting("PWProtected", "1"); }

  // Runs the program's entry as the host does; every step scheduled for the run must have run.
  INT RunWinMain(const char* commandLine, HINSTANCE previousInstance = NULL_HANDLE) {
    std::string line = commandLine;
    INT exitCode = WinMain(instance, previousInstance, line.data(), SW_SHOWNORMAL);
    host.Finish();
    return exitCode;
  }

  // Runs the saver and ends it from outside at `endTick` unless input has ended it before.
  // Returns the exit code; `endedByInput` tells whether the saver had closed by then.
  INT RunSaver(uint32_t endTick, bool* endedByInput = nullptr) {
    bool closedEarly = true;
    host.Deadline(endTick, [&closedEarly] {
      closedEarly = false;
      win16::user::CloseProgramWindows();
    });
    INT exitCode = RunWinMain("/s");
    if (endedByInput) *endedByInput = closedEarly;
    return exitCode;
  }

  // Opens the saver window outside a message loop and starts it as its first erase request does.
  void OpenSaver() {
    appInstance = instance;
    ASSERT_TRUE(CreateSaverWindow(instance, NULL_HANDLE));
    UpdateWindow(mainWindow);
    ASSERT_NE(saverState.timerId, 0);
  }

  // Steps the open saver's frames until its figure has finished.
  void FinishFigure() {
    for (int i = 0; i < 100000 && saverState.figure.radius > 0.0f; i++) FrameStep();
    ASSERT_LE(saverState.figure.radius, 0.0f);
  }

  const TempDir profile{"gyrell-saver"};
  HINSTANCE instance = NULL_HANDLE;
  ScriptedHost host;
};

}  // namespace gyrell::test
