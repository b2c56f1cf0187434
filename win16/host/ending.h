// Ends a run from outside: SIGINT or SIGTERM, the desktop closing the window, or the end of
// --seconds.  The program is asked once to close its windows, the way the platform asks it, so
// that its own teardown runs; a program still running 5 seconds (real time) later is given up on.
// A display whose size changed asks the same way for the program to end, and then to start again
// on a screen of the new size.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace win16::host {

class Ending {
 public:
  // The run ends `seconds` after now on the platform's clock, when given.  `beforeGivingUp` runs,
  // with the milliseconds since the start, just before the process exits over a program that does
  // not end.
  using BeforeGivingUp = std::function<void(uint64_t elapsedMs)>;
  Ending(std::optional<uint32_t> seconds, BeforeGivingUp beforeGivingUp);

  // SIGINT and SIGTERM only set a flag that Check reads.  Also lets through what HoldSignals held.
  static void InstallSignalHandlers();
  // Blocks SIGINT and SIGTERM, which stay pending until InstallSignalHandlers (across an exec).
  static void HoldSignals();

  // Milliseconds of the platform's clock since the start.
  uint64_t ElapsedMs();
  // Until --seconds ends the run; nothing without it or once the program has been asked to close.
  std::optional<uint64_t> MsUntilEnd();

  // The desktop asks the run to end (its window was closed).
  void Request();
  // The display asks for the program to end and to start again (its size changed).
  void RequestRestart();
  // Once the program has ended: true when it is to start again, which a signal, the end of
  // --seconds or a request to end overrule.
  bool Restarting();

  // Looks at signals, requests and the time; true when it has just asked the program to close.
  // Gives up on the program 5 seconds after asking.
  bool Check();
  bool Closing() const { return closing_; }

  // Says why on stderr, runs `beforeGivingUp` and exits with the host-failure status (2).
  [[noreturn]] void GiveUp(const std::string& why);

 private:
  std::optional<uint64_t> endMs_;
  BeforeGivingUp beforeGivingUp_;
  uint32_t lastTick_;
  uint64_t elapsedMs_ = 0;
  bool requested_ = false;
  bool restartRequested_ = false;
  bool closing_ = false;
  std::chrono::steady_clock::time_point closeAsked_;
};

}  // namespace win16::host
