#include "win16/host/stop_signals.h"

#include <csignal>

namespace win16::host::stop_signals {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) { stopSignal = 1; }

// An interrupt, a termination, and the terminal or the session going away.
sigset_t Set() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  return stops;
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // What the libraries read, write, connect or lock goes on; the waits for events (poll, sleeps)
  // are cut short all the same, so that the flag is seen.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  Release();
}

void Hold() {
  sigset_t stops = Set();
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

void Release() {
  sigset_t stops = Set();
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool Came() { return stopSignal != 0; }

}  // namespace win16::host::stop_signals
