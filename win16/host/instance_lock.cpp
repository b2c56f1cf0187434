/*
 * Derives a lock file's path from the display's name and holds a flock on that file through a
 * movable owner of the descriptor. The lock, not the file's existence, marks a running copy: the
 * file stays behind, and closing the descriptor, also at process exit, frees the lock.
 */
#include "win16/host/instance_lock.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace win16::host {

std::string InstanceLockPath(std::string_view display) {
  // The leading '-' serves both paths below: ":0" gives "gyrell-_0.lock" in the runtime directory,
  // or "gyrell-1000-_0.lock" in /tmp for user 1000. Names that agree in their first 64 characters
  // share a lock.
  std::string name = "-";
  for (char c : display.substr(0, 64)) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    name += plain ? c : '_';
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info;
  if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == geteuid()) {
    return std::string(runtime) + "/gyrell" + name + ".lock";
  }
  return "/tmp/gyrell-" + std::to_string(geteuid()) + name + ".lock";
}

InstanceLock InstanceLock::Acquire(const std::string& path) {
  // O_NONBLOCK keeps a FIFO planted under the name from stalling the open.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return InstanceLock(State::Unusable, -1, path + ": " + std::strerror(errno));

  struct stat info;
  // The checks use the open descriptor, so they describe the very file that gets locked, whatever
  // happens to the path meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return InstanceLock(State::Unusable, -1, path + ": not a regular file owned by this user");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceLock(State::Held, fd, "");
  // close may change errno, so the reason is saved first.
  int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return InstanceLock(State::HeldElsewhere, -1, "");
  return InstanceLock(State::Unusable, -1, path + ": " + std::strerror(error));
}

InstanceLock::InstanceLock(State state, int fd, std::string problem)
    : state_(state), fd_(fd), problem_(std::move(problem)) {}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), problem_(std::move(other.problem_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    state_ = other.state_;
    fd_ = std::exchange(other.fd_, -1);
    problem_ = std::move(other.problem_);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace win16::host
