#include "win16/host/ending.h"

#include "win16/host_contract.h"
#include "win16/host/messages.h"
#include "win16/host/options.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace win16::host {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) { stopSignal = 1; }

// The signals that ask the run to end: an interrupt, a termination, and the terminal or the
// session going away.
sigset_t StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  return stops;
}

constexpr std::chrono::seconds kGracePeriod{5};

}  // namespace

Ending* Ending::current_ = nullptr;

Ending::Ending(std::optional<uint32_t> seconds, FinishRun finishRun, CloseDisplay closeDisplay)
    : finishRun_(std::move(finishRun)),
      closeDisplay_(std::move(closeDisplay)),
      lastTick_(kernel::Now()) {
  if (seconds) endMs_ = uint64_t{*seconds} * 1000;
  current_ = this;
}

Ending::~Ending() {
  if (current_ == this) current_ = nullptr;
}

void Ending::InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // What the libraries read, write, connect or lock goes on; the waits for events (poll, sleeps)
  // are cut short all the same, so that the flag is seen.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  ReleaseSignals();
}

void Ending::HoldSignals() {
  sigset_t stops = StopSignals();
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

void Ending::ReleaseSignals() {
  sigset_t stops = StopSignals();
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

uint64_t Ending::ElapsedMs() {
  // Summed up in steps, so that the 32-bit tick count may wrap during a run.
  uint32_t now = kernel::Now();
  elapsedMs_ += static_cast<uint32_t>(now - lastTick_);
  lastTick_ = now;
  return elapsedMs_;
}

std::optional<uint64_t> Ending::MsUntilEnd() {
  if (!endMs_ || closing_) return std::nullopt;
  uint64_t elapsed = ElapsedMs();
  return elapsed >= *endMs_ ? 0 : *endMs_ - elapsed;
}

Ending::NextWait Ending::WaitFor(std::optional<uint32_t> until, uint32_t sliceMs) {
  NextWait next{sliceMs, false};
  if (until) {
    const int32_t ahead = static_cast<int32_t>(*until - kernel::Now());
    next.due = ahead <= 0;
    next.ms = next.due ? 0 : std::min(next.ms, static_cast<uint32_t>(ahead));
  }
  if (std::optional<uint64_t> untilEnd = MsUntilEnd()) {
    next.ms = static_cast<uint32_t>(std::min<uint64_t>(next.ms, *untilEnd));
  }
  return next;
}

bool Ending::Due() {
  return closing_ || stopSignal || requested_ || MsUntilEnd() == uint64_t{0};
}

void Ending::Request() { requested_ = true; }

void Ending::Fail(const std::string& why) {
  if (!failed_) Say(why);
  failed_ = true;
  requested_ = true;
}

void Ending::RequestRestart() { restartRequested_ = true; }

bool Ending::Restarting() {
  const bool timeUp = endMs_ && ElapsedMs() >= *endMs_;
  return restartRequested_ && !requested_ && !stopSignal && !timeUp;
}

bool Ending::Check() {
  if (closing_) {
    if (std::chrono::steady_clock::now() - closeAsked_ >= kGracePeriod) {
      GiveUp("the program did not end within 5 seconds of being asked to close");
    }
    return false;
  }
  if (!Due() && !restartRequested_) return false;
  closing_ = true;
  closeAsked_ = std::chrono::steady_clock::now();
  user::CloseProgramWindows();
  return true;
}

void Ending::GiveUp(const std::string& why) {
  Say(why);
  if (finishRun_) finishRun_(ElapsedMs());
  if (closeDisplay_) closeDisplay_();
  std::fflush(nullptr);
  std::_Exit(kHostFailure);
}

void Ending::LoseDisplay(const std::string& why) {
  Say(why);
  if (Ending* ending = current_; ending && ending->finishRun_) {
    ending->finishRun_(ending->ElapsedMs());
  }
  std::fflush(nullptr);
  std::_Exit(kHostFailure);
}

}  // namespace win16::host
