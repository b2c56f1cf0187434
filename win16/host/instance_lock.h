// Finds a running copy of the program for the same user on the same display: each copy holds an
// exclusive lock on one file in the user's runtime directory for as long as it runs.
#pragma once

#include "win16/host/outcome.h"

#include <string>
#include <string_view>

namespace win16::host {

// "$XDG_RUNTIME_DIR/gyrell-<display>.lock" when that variable names an absolute path of a
// directory owned by the user, else "/tmp/gyrell-<uid>-<display>.lock".  In the display's name
// (":0", "wayland-0", "headless") every character but letters, digits, '.' and '-' becomes '_'.
std::string InstanceLockPath(std::string_view display);

// The lock, held by this copy: no other copy runs.
class InstanceLock {
 public:
  // Opens the file (created with mode 0600, never through a symbolic link), checks that it is a
  // regular file owned by the user, and tries to take the lock without waiting.  Declined when
  // another copy holds it; failed, naming the file, when the file cannot be trusted or opened.
  static Outcome<InstanceLock> Acquire(const std::string& path);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();  // releases the lock

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// Whether the lock is another copy's.
inline bool HeldElsewhere(const Outcome<InstanceLock>& lock) {
  return !lock && lock.problem().kind == Problem::Kind::Declined;
}

}  // namespace win16::host
