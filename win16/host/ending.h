// Ends a run from outside: SIGINT, SIGTERM or SIGHUP, the desktop closing the window, or the end
// of --seconds.  The program is asked once to close its windows, the way the platform asks it, so
// that its own teardown runs; a program still running 5 seconds (real time) later is given up on.
// A display whose size changed asks the same way for the program to end, and then to start again
// on a screen of the new size; a display that fails (a window that cannot be made, or that
// another program destroyed) asks it too, and the run ends as a host failure.  A display that is
// lost ends the run at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace win16::host {

class Ending {
 public:
  // The run ends `seconds` after now on the platform's clock, when given.  `finishRun` runs, with
  // the milliseconds since the start, just before the process exits over a program that does not
  // end or a display that is lost; `closeDisplay` then, only when the display is still there.
  using FinishRun = std::function<void(uint64_t elapsedMs)>;
  using CloseDisplay = std::function<void()>;
  Ending(std::optional<uint32_t> seconds, FinishRun finishRun, CloseDisplay closeDisplay = nullptr);
  ~Ending();
  Ending(const Ending&) = delete;
  Ending& operator=(const Ending&) = delete;

  // SIGINT, SIGTERM and SIGHUP only set a flag that Check reads, from main's first statement on,
  // so that one that comes before the run (or the program) has started still ends it the same
  // way.  Also lets through what a previous image of the process held across its exec.
  static void InstallSignalHandlers();
  // Blocks those signals: one that comes stays pending until ReleaseSignals, or across an exec
  // until the new image's InstallSignalHandlers.
  static void HoldSignals();
  static void ReleaseSignals();

  // Milliseconds of the platform's clock since the start.
  uint64_t ElapsedMs();
  // Until --seconds ends the run; nothing without it or once the program has been asked to close.
  std::optional<uint64_t> MsUntilEnd();

  // How long a display with real time waits for events next: at most `sliceMs`, so that signals
  // and the end of the run are noticed soon, and no longer than until the tick count `until`.
  // `due`: `until` has passed already (the events that are there are still taken).
  struct NextWait {
    uint32_t ms;
    bool due;
  };
  NextWait WaitFor(std::optional<uint32_t> until, uint32_t sliceMs);

  // The run is to end: a stop signal came, the end was requested or --seconds have run out (the
  // program may not have been asked yet), or the program has been asked to close.
  bool Due();

  // The desktop asks the run to end (its window was closed).
  void Request();
  // The display cannot go on: says why on stderr (the first time), asks the run to end as
  // Request does, and the run's status is then the host failure's (2).
  void Fail(const std::string& why);
  bool Failed() const { return failed_; }
  // The display asks for the program to end and to start again (its size changed).
  void RequestRestart();
  // Once the program has ended: true when it is to start again, which a signal, the end of
  // --seconds, a request to end or a failure overrule.  Call it with the signals held, so that
  // one that comes after the answer is kept for the new image.
  bool Restarting();

  // Looks at signals, requests and the time; true when it has just asked the program to close.
  // Gives up on the program 5 seconds after asking.
  bool Check();
  bool Closing() const { return closing_; }

  // Says why on stderr, runs `finishRun` and `closeDisplay` and exits with the host-failure
  // status (2).
  [[noreturn]] void GiveUp(const std::string& why);
  // The display's connection is gone (a display's own error handler calls this, and must not
  // return): says why, finishes the run of the Ending there is, if any, without touching the
  // display, and exits with the host-failure status.
  [[noreturn]] static void LoseDisplay(const std::string& why);

 private:
  static Ending* current_;

  std::optional<uint64_t> endMs_;
  FinishRun finishRun_;
  CloseDisplay closeDisplay_;
  uint32_t lastTick_;
  uint64_t elapsedMs_ = 0;
  bool requested_ = false;
  bool restartRequested_ = false;
  bool failed_ = false;
  bool closing_ = false;
  std::chrono::steady_clock::time_point closeAsked_;
};

}  // namespace win16::host
