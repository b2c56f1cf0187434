/*
 * Turns the reasons to stop into one request to the program to close, then a forced exit if it
 * lingers. Requests only set flags, and Check, called repeatedly, acts on them: the first call
 * that finds a reason starts the grace period, and later ones only watch it.
 */
#include "win16/host/ending.h"

#include "win16/host/abandon.h"
#include "win16/host/messages.h"
#include "win16/host/stop_signals.h"
#include "win16/host_contract.h"

#include <utility>

namespace win16::host {

Ending* Ending::current_ = nullptr;

Ending::Ending(std::optional<uint32_t> seconds, FinishRun finishRun, CloseDisplay closeDisplay)
    : clock_(seconds), finishRun_(std::move(finishRun)), closeDisplay_(std::move(closeDisplay)) {
  current_ = this;
}

Ending::~Ending() {
  // An older object that goes after a newer one was made leaves the newer registered.
  if (current_ == this) current_ = nullptr;
}

std::optional<uint64_t> Ending::MsUntilEnd() {
  if (Closing()) return std::nullopt;
  return clock_.MsUntilEnd();
}

bool Ending::Due() { return Closing() || stop_signals::Came() || requested_ || clock_.TimeUp(); }

void Ending::Request() { requested_ = true; }

void Ending::Fail(const std::string& why) {
  if (!failed_) Say(why);
  failed_ = true;
  // This also makes Restarting answer false after a failure.
  requested_ = true;
}

void Ending::RequestRestart() { restartRequested_ = true; }

bool Ending::Restarting() {
  return restartRequested_ && !requested_ && !stop_signals::Came() && !clock_.TimeUp();
}

bool Ending::Check() {
  if (Closing()) {
    if (grace_.Over()) GiveUp("the program did not end within 5 seconds of being asked to close");
    return false;
  }
  if (!Due() && !restartRequested_) return false;
  // Started before the windows close, so that a Check reached from within that call does not ask
  // again.
  grace_.Start();
  user::CloseProgramWindows();
  return true;
}

void Ending::GiveUp(const std::string& why) {
  AbandonRun(why, [this] {
    if (finishRun_) finishRun_(ElapsedMs());
    if (closeDisplay_) closeDisplay_();
  });
}

void Ending::LoseDisplay(const std::string& why) {
  Ending* ending = current_;
  AbandonRun(why, [ending] {
    if (ending && ending->finishRun_) ending->finishRun_(ending->ElapsedMs());
  });
}

}  // namespace win16::host
