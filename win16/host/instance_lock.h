// Finds a running copy of the program for the same user on the same display: each copy holds an
// exclusive lock on one file in the user's runtime directory for as long as it runs.
#pragma once

#include <string>
#include <string_view>

namespace win16::host {

// "$XDG_RUNTIME_DIR/gyrell-<display>.lock" when that variable names an absolute path of a
// directory owned by the user, else "/tmp/gyrell-<uid>-<display>.lock".  In the display's name
// (":0", "wayland-0", "headless") every character but letters, digits, '.' and '-' becomes '_'.
std::string InstanceLockPath(std::string_view display);

class InstanceLock {
 public:
  enum class State {
    Held,           // this copy holds the lock: no other copy runs
    HeldElsewhere,  // another copy holds it
    Unusable,       // the file cannot be trusted or opened; see Problem()
  };

  // Opens the file (created with mode 0600, never through a symbolic link), checks that it is a
  // regular file owned by the user, and tries to take the lock without waiting.
  static InstanceLock Acquire(const std::string& path);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();  // releases the lock

  State state() const { return state_; }
  const std::string& problem() const { return problem_; }

 private:
  InstanceLock(State state, int fd, std::string problem);
  State state_;
  int fd_;
  std::string problem_;
};

}  // namespace win16::host
