/*
 * Finds, checks and opens the files behind profile reads and updates. LocateProfile must succeed
 * first: it turns a path into an open directory descriptor plus a name, and looking at, reading
 * and making files then go through that descriptor, so renaming the directory meanwhile does not
 * change which one is used. FileIdentity records what stat reported, so that a caller can tell
 * whether text it kept still matches the file. Failures that fill `problem` word it to follow the
 * profile's path in a message.
 */
#include "win16/kernel/profile_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace win16::kernel {
namespace {

constexpr char kTemporaryLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// MakeTemporary and IsTemporaryName share this length and the letters above; if either changes,
// leftovers named the old way may no longer be recognised and removed.
constexpr size_t kTemporarySuffix = 6;

// A profile is small text; what is larger than any line count can index is no profile.
constexpr off_t kLargestProfile = UINT32_MAX;

std::string Reason(int error) { return std::strerror(error); }

// Mode 0755 passes and 0775 fails. The sticky bit earns no exception, so a directory of mode 1777
// is refused even when root owns it.
bool IsTrusted(const struct stat& st) {
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The checks run on the opened descriptor, not the path, so the directory examined is the one used
// later. The location is filled in only after they pass; a failed open sets just `missing`, which
// lets the caller tell an absent directory from other trouble.
bool OpenTrusted(const std::string& directory, const std::string& name, ProfileLocation& where,
                 std::string& problem) {
  Fd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) {
    where.missing = errno == ENOENT;
    problem =
        "cannot be reached: its directory " + directory + " cannot be opened: " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    problem =
        "cannot be reached: its directory " + directory + " cannot be looked at: " + Reason(errno);
    return false;
  }
  if (!IsTrusted(st)) {
    problem = "is neither read nor written: its directory " + directory +
              (st.st_uid != ::geteuid() && st.st_uid != 0 ? " belongs to another user"
                                                          : " can be written by others");
    return false;
  }
  where.directory = std::move(fd);
  where.name = name;
  where.directoryDevice = st.st_dev;
  where.directoryInode = st.st_ino;
  where.directoryOwner = st.st_uid;
  where.directoryGroup = st.st_gid;
  return true;
}

// "/a.ini" gives "/" and "a.ini", "a.ini" gives "." and "a.ini", and "x/" gives an empty name,
// which LocateProfile refuses.
void Split(const std::string& path, std::string& directory, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
  } else {
    directory.assign(path, 0, slash == 0 ? 1 : slash);  // the root keeps its slash
    name = path.substr(slash + 1);
  }
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int Fd::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int Fd::Close() {
  int result = fd_ >= 0 ? ::close(fd_) : 0;
  // Forgotten even when close fails: the number may already belong to another file, so a second
  // close could hit that one.
  fd_ = -1;
  return result;
}

FileIdentity FileIdentity::Of(const struct stat& st) {
  FileIdentity id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  id.owner = st.st_uid;
  id.group = st.st_gid;
  id.mode = st.st_mode;
  return id;
}

// Two absent files count as the same version. The inode shows a file renamed into place, and the
// change time shows an edit that kept the size and set the modification time back.
bool FileIdentity::SameVersion(const FileIdentity& other) const {
  auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  if (!exists || !other.exists) return exists == other.exists;
  return device == other.device && inode == other.inode && size == other.size &&
         same(modified, other.modified) && same(changed, other.changed);
}

bool LocateProfile(const std::string& path, ProfileLocation& where, std::string& problem) {
  std::string directory, name;
  Split(path, directory, name);
  if (name.empty() || name == "." || name == "..") {
    problem = "is no file name";
    return false;
  }
  if (!OpenTrusted(directory, name, where, problem)) return false;
  struct stat st {};
  // A failed look is no error here, since a profile that does not exist yet must still be located
  // to be created.
  if (::fstatat(where.directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(st.st_mode)) {
    return true;
  }
  // A link that the user keeps in a trusted directory (a profile kept with other dotfiles, say)
  // leads to the file that is read and replaced, in a directory that must be trusted as well.
  std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
  if (target == nullptr) {
    problem = "is a link that leads to no file (" + Reason(errno) + ")";
    return false;
  }
  // From here on `where` describes the link's target, so the lock and temporary files lie beside
  // the target and the final rename replaces it, leaving the link alone.
  Split(target.get(), directory, name);
  return OpenTrusted(directory, name, where, problem);
}

bool StatProfile(const ProfileLocation& where, FileIdentity& identity, std::string& problem) {
  struct stat st {};
  if (::fstatat(where.directory.get(), where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      identity = FileIdentity{};
      return true;
    }
    problem = "cannot be looked at: " + Reason(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = "is not a regular file, so it is neither read nor written";
    return false;
  }
  identity = FileIdentity::Of(st);
  return true;
}

bool ReadProfileFile(const ProfileLocation& where, FileIdentity& identity, std::string& text,
                     std::string& problem) {
  text.clear();
  // Looked at first, so that no device or FIFO is ever opened; the descriptor is checked again,
  // and opening does not block should the name have changed in between.
  if (!StatProfile(where, identity, problem)) return false;
  if (!identity.exists) return true;
  Fd fd(::openat(where.directory.get(), where.name.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    // The file vanished after the first look, which counts as absent, not as a failure.
    if (errno == ENOENT) {
      identity = FileIdentity{};
      return true;
    }
    problem = errno == ELOOP ? "is not a regular file, so it is neither read nor written"
                             : "cannot be read: " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "is not a regular file, so it is neither read nor written";
    return false;
  }
  if (st.st_size > kLargestProfile) {
    problem = "is too large to be a profile, so it is neither read nor written";
    return false;
  }
  // Taken from the descriptor before reading, so a change made during the read shows up against
  // this identity at the next comparison.
  identity = FileIdentity::Of(st);
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot be read: " + Reason(errno);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
    // The file may grow while it is read, so the size checked above is not enough.
    if (text.size() > static_cast<size_t>(kLargestProfile)) {
      problem = "is too large to be a profile, so it is neither read nor written";
      return false;
    }
  }
  return true;
}

bool MakeProfileDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  // "/a/b" is made as "/a", then "/a/b"; the search starts at 1 to pass over the root's slash.
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string part = directory.substr(0, slash);
    // Doubled or trailing slashes give a part ending in a slash, whose directory the previous
    // round handled.
    if (!part.empty() && part.back() != '/') {
      if (::mkdir(part.c_str(), 0700) == 0) {
        // Each new directory takes its parent's owner, so a chain made by root passes the user's
        // ownership down level by level.
        if (::geteuid() == 0) {
          std::string parent, name;
          Split(part, parent, name);
          struct stat st {};
          Fd made(::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
          if (made.ok() && ::stat(parent.c_str(), &st) == 0) {
            GiveToOwner(made.get(), st.st_uid, st.st_gid);  // else it stays root's
          }
        }
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  // EEXIST is also reported for a plain file, so the end result is checked to be a directory.
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Succeeds without doing anything unless the process is root and the owner is someone else.
bool GiveToOwner(int fd, uid_t owner, gid_t group) {
  return ::geteuid() != 0 || owner == 0 || ::fchown(fd, owner, group) == 0;
}

Fd MakeTemporary(const ProfileLocation& where, std::string& temporaryName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporarySuffix];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) break;
    temporaryName = "." + where.name + ".";
    for (unsigned char r : random) {
      // There are 62 letters once the terminator is left out, so a byte of 70 picks index 8, "I".
      // The slight bias does no harm, as O_EXCL decides whether a name is free.
      temporaryName += kTemporaryLetters[r % (sizeof kTemporaryLetters - 1)];
    }
    Fd fd(::openat(where.directory.get(), temporaryName.c_str(),
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Only a name already taken is worth another try; other errors return at once with errno set
    // for the caller's message.
    if (fd.ok() || errno != EEXIST) return fd;
  }
  return Fd();
}

bool IsTemporaryName(const std::string& entry, const std::string& name) {
  // For "a.ini" the stem ".a.ini." is 7 long and a match has 13 characters; the lock file
  // ".a.ini.lock" has 11 and is never taken for a leftover.
  const size_t stem = name.size() + 2;
  if (entry.size() != stem + kTemporarySuffix || entry[0] != '.' ||
      entry.compare(1, name.size(), name) != 0 || entry[stem - 1] != '.') {
    return false;
  }
  return entry.find_first_not_of(kTemporaryLetters, stem) == std::string::npos;
}

// pwrite may write less than asked, so data, size and offset advance together until nothing is
// left. On failure part of the data may be written, and errno holds the cause.
bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace win16::kernel
