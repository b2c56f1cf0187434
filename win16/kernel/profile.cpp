// The profile calls.  Reading takes the file as it is: a write never changes a file in place, it
// merges under an exclusive lock into a temporary file beside it and renames that over the old
// file, so readers and other writers only ever see whole files.
#include "win16/kernel/profile.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/profile_text.h"

#include <win16/win16.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace win16::kernel {
namespace {

struct ProfileState {
  std::string directory;
  std::optional<size_t> interruptAfter;
};

Booted<ProfileState> profiles("the profile state");

ProfileState& State() { return *profiles; }

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Close() {
    int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

struct FileContent {
  bool exists = false;
  mode_t mode = 0;
  std::string text;
};

// Reads a whole file; a missing file is empty.  False when the file exists but cannot be read.
bool ReadWhole(const std::string& path, FileContent& content) {
  content = FileContent{};
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return errno == ENOENT;
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  content.exists = true;
  content.mode = st.st_mode & 0777;
  char buffer[8192];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.text.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Creates `directory` and its missing parents, each private to the user.
bool MakeDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string part = directory.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st{};
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A profile that is a symbolic link is written where the link points, so the link survives.
std::string ResolveLink(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

// Holds an exclusive lock on the hidden lock file beside a profile while it lives.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& lockPath)
      : fd_(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (!fd_.ok()) return;
    while (::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        fd_.Close();
        return;
      }
    }
  }
  bool held() const { return fd_.ok(); }

 private:
  Fd fd_;  // closing it releases the lock
};

// Writes `text` to a new temporary file in `directory` and renames it over `target`.  On
// failure the temporary file is removed and `target` is untouched.
bool ReplaceFile(const std::string& directory, const std::string& name, const std::string& target,
                 const std::string& text, mode_t mode) {
  std::string temporaryPath = directory + "/." + name + ".XXXXXX";
  std::vector<char> temporary(temporaryPath.begin(), temporaryPath.end());
  temporary.push_back('\0');
  Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.ok()) return false;

  if (std::optional<size_t> interrupt = std::exchange(State().interruptAfter, std::nullopt)) {
    // The process "dies" here: part of the file written, nothing renamed, nothing cleaned up.
    WriteAll(fd.get(), text.data(), std::min(*interrupt, text.size()));
    return false;
  }
  bool written = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), text.data(), text.size()) &&
            ::fsync(fd.get()) == 0;
  written = fd.Close() == 0 && written;
  if (!written || ::rename(temporary.data(), target.c_str()) != 0) {
    ::unlink(temporary.data());
    return false;
  }
  // Make the rename itself durable; the new file is in place whatever this reports.
  Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
  return true;
}

bool WriteProfile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') return false;
  if (!IsWritableProfileEntry(section, key, value)) return false;
  std::string path = ProfilePath(fileName);
  if (path.empty()) return false;
  if (std::strchr(fileName, '/') == nullptr && !MakeDirectories(ProfileDirectory())) return false;

  std::filesystem::path target(ResolveLink(path));
  std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string name = target.filename().string();

  ProfileLock lock(directory + "/." + name + ".lock");
  if (!lock.held()) return false;
  FileContent old;
  if (!ReadWhole(target.string(), old)) return false;
  std::string text = EditProfile(old.text, section, key, value);
  if (text == old.text && (old.exists || text.empty())) return true;  // nothing to change
  return ReplaceFile(directory, name, target.string(), text, old.exists ? old.mode : 0600);
}

std::optional<std::string> ReadProfileValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  std::string path = ProfilePath(fileName);
  FileContent content;
  if (path.empty() || !ReadWhole(path, content)) return std::nullopt;
  return FindProfileValue(content.text, section, key);
}

}  // namespace

std::string DefaultProfileDirectory() {
  // A relative XDG_CONFIG_HOME is not valid and is ignored, as the XDG directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/gyrell";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/gyrell";
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return std::string(user->pw_dir) + "/.config/gyrell";
  }
  return {};
}

void StartProfiles(const std::string& directory) { profiles.Start(ProfileState{directory, {}}); }
void StopProfiles() { profiles.Stop(); }

void SetProfileDirectory(const std::string& directory) { State().directory = directory; }

std::string ProfileDirectory() { return State().directory; }

std::string ProfilePath(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return {};
  if (std::strchr(fileName, '/') != nullptr) return fileName;
  std::string directory = ProfileDirectory();
  if (directory.empty()) return {};
  if (directory.back() != '/') directory += '/';
  return directory + fileName;
}

void InterruptNextProfileWrite(std::optional<size_t> bytes) { State().interruptAfter = bytes; }

}  // namespace win16::kernel

INT WINAPI GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                   LPSTR lpReturnedString, INT nSize, LPCSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize <= 0) return 0;
  lpReturnedString[0] = '\0';
  if (lpAppName == nullptr || lpKeyName == nullptr) return 0;
  std::optional<std::string> value =
      win16::kernel::ReadProfileValue(lpAppName, lpKeyName, lpFileName);
  const char* text = value ? value->c_str() : (lpDefault != nullptr ? lpDefault : "");
  size_t count = std::min(std::strlen(text), static_cast<size_t>(nSize - 1));
  std::memcpy(lpReturnedString, text, count);
  lpReturnedString[count] = '\0';
  return static_cast<INT>(count);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault,
                                 LPCSTR lpFileName) {
  std::optional<std::string> value =
      win16::kernel::ReadProfileValue(lpAppName, lpKeyName, lpFileName);
  if (!value) return static_cast<UINT>(nDefault);
  // Decimal digits up to the first other character; a negative number reads as 0.
  if (!value->empty() && value->front() == '-') return 0;
  UINT result = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') break;
    result = static_cast<UINT>(result * 10 + static_cast<UINT>(c - '0'));
  }
  return result;
}

BOOL WINAPI WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                      LPCSTR lpFileName) {
  return win16::kernel::WriteProfile(lpAppName, lpKeyName, lpString, lpFileName) ? TRUE : FALSE;
}
