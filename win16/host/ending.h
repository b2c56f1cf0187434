// Ends a run from outside: a stop signal (stop_signals.h), the desktop closing the window, or the
// end of --seconds (RunClock).  The program is asked once to close its windows, the way the
// platform asks it, so that its own teardown runs; a program still running when its grace period
// is over is given up on (AbandonRun).  A display whose size changed asks the same way for the
// program to end, and then to start again on a screen of the new size; a display that fails (a
// window that cannot be made, or that another program destroyed) asks it too, and the run ends
// as a host failure.  A display that is lost ends the run at once.
#pragma once

#include "win16/host/grace_period.h"
#include "win16/host/run_clock.h"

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

  // Milliseconds of the platform's clock since the start.
  uint64_t ElapsedMs() { return clock_.ElapsedMs(); }
  // Until --seconds ends the run; nothing without it or once the program has been asked to close.
  std::optional<uint64_t> MsUntilEnd();

  // The run is to end: a stop signal came, the end was requested or --seconds have run out (the
  // program may not have been asked yet), or the program has been asked to close.
  bool Due();

  // The desktop asks the run to end (its window was closed).
  void Request();
  // The display cannot go on: says why (the first time), asks the run to end as Request does,
  // and the run's status is then the host failure's (2).
  void Fail(const std::string& why);
  bool Failed() const { return failed_; }
  // The display asks for the program to end and to start again (its size changed).
  void RequestRestart();
  // Once the program has ended: true when it is to start again, which a signal, the end of
  // --seconds, a request to end or a failure overrule.  Call it with the stop signals held, so
  // that one that comes after the answer is kept for the new image.
  bool Restarting();

  // Looks at signals, requests and the time; true when it has just asked the program to close.
  // Gives up on the program once its grace period is over.
  bool Check();
  bool Closing() const { return grace_.Started(); }

  // Gives up on the program: says why, runs `finishRun` and `closeDisplay` and ends the process
  // with the host-failure status (2).
  [[noreturn]] void GiveUp(const std::string& why);
  // The display's connection is gone (a display's own error handler calls this, and must not
  // return): says why, finishes the run of the Ending there is, if any, without touching the
  // display, and ends the process with the host-failure status.
  [[noreturn]] static void LoseDisplay(const std::string& why);

 private:
  static Ending* current_;

  RunClock clock_;
  GracePeriod grace_;
  FinishRun finishRun_;
  CloseDisplay closeDisplay_;
  bool requested_ = false;
  bool restartRequested_ = false;
  bool failed_ = false;
};

}  // namespace win16::host
