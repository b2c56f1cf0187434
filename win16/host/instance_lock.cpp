/*
 * Builds the lock file's path for a display and holds an exclusive flock on that file through an
 * open descriptor. The descriptor is the lock: moving an InstanceLock hands it over, and closing
 * it in the destructor lets the next copy in. The file itself stays behind, so its existence alone
 * says nothing about a running copy.
 */
#include "win16/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace win16::host {

std::string InstanceLockPath(std::string_view display) {
  std::string name = "-";
  for (char c : display.substr(0, 64)) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    name += plain ? c : '_';
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info;
  // Without such a directory, display ":0" and user 1000 give "/tmp/gyrell-1000-_0.lock".
  if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == geteuid()) {
    return std::string(runtime) + "/gyrell" + name + ".lock";
  }
  return "/tmp/gyrell-" + std::to_string(geteuid()) + name + ".lock";
}

Outcome<InstanceLock> InstanceLock::Acquire(const std::string& path) {
  // O_NONBLOCK keeps a FIFO planted under the name from stalling the open.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return Problem::Failed(path + ": " + std::strerror(errno));

  struct stat info;
  // Checked on the descriptor, not the path, so the file examined is the very one locked below.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return Problem::Failed(path + ": not a regular file owned by this user");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceLock(fd);
  // Saved first, since close may overwrite errno.
  int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return Problem::Declined(path + ": another copy holds it");
  return Problem::Failed(path + ": " + std::strerror(error));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    // -1 marks the moved-from object as holding nothing, so its destructor closes nothing.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace win16::host
