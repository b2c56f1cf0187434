// The profile calls.  Each file is parsed once and kept, with the version of the file it was
// read from; a read looks at the file's identity and parses again only when another program
// replaced or changed it.  Writes change the kept text at once and are collected into one
// update per file: the first takes the file's lock, which is held until the commit, and makes a
// temporary file beside it, and each write reserves room there for the text as it then is, so
// that a full disk fails the write that meets it.  The commit writes the text into the
// temporary file, syncs it and renames it over the file, so that any reader, and the next start
// after a crash, sees the file before the update or after it, never a part of it.
#include "win16/kernel/profile.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/profile_file.h"
#include "win16/kernel/profile_text.h"

#include <win16/win16.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <utility>

namespace win16::kernel {
namespace {

// The update in progress on one file.
struct Update {
  ProfileLocation where;
  Fd lock;
  Fd temporary;
  std::string temporaryName;
  off_t reserved = 0;
  bool changed = false;
  uid_t owner = 0;  // whom the file belongs to, kept when root writes it
  gid_t group = 0;
};

struct Profile {
  bool loaded = false;
  FileIdentity identity;  // the version of the file `text` was parsed from
  bool racy = false;      // that version may change in place without its identity changing
  ProfileDocument text;
  std::optional<Update> update;
  bool failed = false;  // a write of this update failed: it is dropped, later writes fail
};

struct ProfileState {
  std::string directory;
  std::map<std::string, Profile> profiles;
  std::optional<size_t> room;
  std::function<void(const char*)> stepHook;
  std::set<std::pair<std::string, std::string>> told;  // path and problem
};

Booted<ProfileState> profiles("the profile state");

ProfileState& State() { return *profiles; }

void Announce(const char* step) {
  if (State().stepHook) State().stepHook(step);
}

// One call that changes a file, announced by name just before it runs.
template <typename Call>
auto Step(const char* name, Call call) {
  Announce(name);
  return call();
}

// A problem is told on stderr once, with the path cut to a readable length; once the file has
// been written, a problem that comes again is told again.
void Tell(const std::string& path, const std::string& problem) {
  if (!State().told.emplace(path, problem).second) return;
  std::string shown = path.size() > 200 ? path.substr(0, 200) + "..." : path;
  std::fprintf(stderr, "win16: the profile %s %s\n", shown.c_str(), problem.c_str());
}

void Untell(const std::string& path) {
  std::erase_if(State().told, [&](const auto& told) { return told.first == path; });
}

std::string Reason() { return std::strerror(errno); }

// A file changed in place within the file system's timestamp granularity of being read may
// change again with the same size and times: such a version is read again each time, until it
// is older than that.
bool RecentlyModified(const FileIdentity& identity) {
  constexpr long long kGranularityNs = 50'000'000;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  long long age = (now.tv_sec - identity.modified.tv_sec) * 1'000'000'000LL +
                  (now.tv_nsec - identity.modified.tv_nsec);
  return age < kGranularityNs;
}

// The kept text of `path`, brought up to date with the file.  False when the profile cannot be
// read: it then reads as empty.
bool Refresh(const std::string& path, Profile& p, const ProfileLocation& where) {
  std::string problem;
  FileIdentity now;
  if (!StatProfile(where, now, problem)) {
    Tell(path, problem);
    p.loaded = false;
    return false;
  }
  if (p.loaded && !p.racy && now.SameVersion(p.identity)) return true;
  std::string bytes;
  if (!ReadProfileFile(where, now, bytes, problem)) {
    Tell(path, problem);
    p.loaded = false;
    return false;
  }
  p.text = ProfileDocument(std::move(bytes));
  p.identity = now;
  p.racy = RecentlyModified(now);
  p.loaded = true;
  return true;
}

// Drops the update: its temporary file goes, the lock is released, and the kept text is read
// again from the file, which the update never touched.
void Abandon(Profile& p) {
  if (p.update && p.update->temporary.ok()) {
    ::unlinkat(p.update->where.directory.get(), p.update->temporaryName.c_str(), 0);
  }
  p.update.reset();
  p.loaded = false;
}

void Fail(Profile& p) {
  Abandon(p);
  p.failed = true;
}

// Under the lock no one else writes the file, so a temporary file of its name left in the
// directory is one whose writer died: it goes when it is a regular file of the user's.
void RemoveStaleTemporaries(const ProfileLocation& where) {
  int fd = ::openat(where.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, where.name)) continue;
    struct stat st {};
    if (::fstatat(where.directory.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      stale.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    Step("remove", [&] { return ::unlinkat(where.directory.get(), name.c_str(), 0); });
  }
}

// Starts the update of `path`: the lock, the file as it now is, and the temporary file.
bool Begin(const std::string& path, bool bare, Profile& p) {
  if (bare && !MakeProfileDirectories(State().directory)) {
    Tell(path, "cannot be written: its directory cannot be made: " + Reason());
    return false;
  }
  Update u;
  std::string problem;
  if (!LocateProfile(path, u.where, problem)) {
    Tell(path, problem);
    return false;
  }
  // One file has one update: a second, under another name (a link, a path of its own), would
  // wait for ever on the lock the first one holds.
  for (const auto& [other, q] : State().profiles) {
    if (q.update && q.update->where.SameFile(u.where)) {
      Tell(path, "is not written: it is the profile " + other + ", written in the same update");
      return false;
    }
  }
  std::string lockName = "." + u.where.name + ".lock";
  u.lock = Fd(Step("lock", [&] {
    return ::openat(u.where.directory.get(), lockName.c_str(),
                    O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  }));
  struct stat st {};
  if (!u.lock.ok() || ::fstat(u.lock.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Tell(path, "cannot be written: its lock file " + lockName + " cannot be opened" +
                   (u.lock.ok() ? std::string(": it is no regular file") : ": " + Reason()));
    return false;
  }
  GiveToOwner(u.lock.get(), u.where.directoryOwner, u.where.directoryGroup);
  while (::flock(u.lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      Tell(path, "cannot be written: it cannot be locked: " + Reason());
      return false;
    }
  }
  if (!Refresh(path, p, u.where)) return false;
  if (p.identity.exists) {
    if ((p.identity.mode & S_IWUSR) == 0) {
      Tell(path, "is read-only, so it is not written");
      return false;
    }
    if (p.identity.owner != ::geteuid() && ::geteuid() != 0) {
      Tell(path, "belongs to another user, so it is not written");
      return false;
    }
    u.owner = p.identity.owner;
    u.group = p.identity.group;
  } else {
    u.owner = u.where.directoryOwner;
    u.group = u.where.directoryGroup;
  }
  RemoveStaleTemporaries(u.where);
  u.temporary = Step("create", [&] { return MakeTemporary(u.where, u.temporaryName); });
  if (!u.temporary.ok()) {
    Tell(path, "cannot be written: no temporary file can be made beside it: " + Reason());
    return false;
  }
  p.update = std::move(u);
  return true;
}

// Room in the temporary file for `size` bytes, so that the commit cannot meet a full disk.
bool Reserve(const std::string& path, Update& u, size_t size) {
  if (static_cast<off_t>(size) <= u.reserved) return true;
  off_t more = static_cast<off_t>(size) - u.reserved;
  if (std::optional<size_t>& room = State().room) {
    if (static_cast<size_t>(more) > *room) {
      room.reset();
      return false;
    }
    *room -= static_cast<size_t>(more);
  }
  int error = Step("reserve", [&] {
    int result;
    while ((result = ::posix_fallocate(u.temporary.get(), u.reserved, more)) == EINTR) {
    }
    return result;
  });
  if (error != 0) {
    Tell(path, std::string("cannot be written: ") + std::strerror(error));
    return false;
  }
  u.reserved = static_cast<off_t>(size);
  return true;
}

// Writes the update's text into its temporary file and puts that in the file's place.
bool Commit(const std::string& path, Profile& p) {
  Update& u = *p.update;
  std::string text = p.text.Text();
  int fd = u.temporary.get();
  auto fail = [&](const char* what) {
    Tell(path, std::string("could not be written (") + what + "): " + Reason());
    return false;
  };
  if (!Step("write", [&] { return WriteAllAt(fd, text.data(), text.size(), 0); })) {
    return fail("write");
  }
  if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) return fail("truncate");
  // The file can hold the password: it is the user's alone, whatever its mode was.
  if (::fchmod(fd, 0600) != 0) return fail("mode");
  if (!GiveToOwner(fd, u.owner, u.group)) return fail("owner");
  if (Step("sync", [&] { return ::fsync(fd); }) != 0) return fail("sync");
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("stat");
  if (Step("rename", [&] {
        return ::renameat(u.where.directory.get(), u.temporaryName.c_str(), u.where.directory.get(),
                          u.where.name.c_str());
      }) != 0) {
    return fail("rename");
  }
  u.temporary.Close();
  // Make the rename itself durable; the new file is in place whatever this reports.
  Step("sync directory", [&] { return ::fsync(u.where.directory.get()); });
  // Parsed afresh, the kept text drops the records of replaced and removed lines.
  p.text = ProfileDocument(std::move(text));
  p.identity = FileIdentity::Of(st);
  p.racy = false;  // written by us, under the lock
  p.update.reset();
  Untell(path);
  return true;
}

bool WriteProfile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') return false;
  if (!IsWritableProfileEntry(section, key, value)) return false;
  std::string path = ProfilePath(fileName);
  if (path.empty()) return false;
  Announce("WritePrivateProfileString");
  Profile& p = State().profiles[path];
  if (p.failed) return false;
  if (!p.update && !Begin(path, std::strchr(fileName, '/') == nullptr, p)) {
    Fail(p);
    return false;
  }
  if (p.text.Edit(section, key, value)) {
    p.update->changed = true;
    if (!Reserve(path, *p.update, p.text.size())) {
      Fail(p);
      return false;
    }
  }
  return true;
}

std::optional<std::string> ReadProfileValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  std::string path = ProfilePath(fileName);
  if (path.empty()) return std::nullopt;
  Profile& p = State().profiles[path];
  if (!p.update) {
    ProfileLocation where;
    std::string problem;
    if (!LocateProfile(path, where, problem)) {
      if (!where.missing) Tell(path, problem);  // no directory is no file, as on a first start
      p.loaded = false;
      return std::nullopt;
    }
    if (!Refresh(path, p, where)) return std::nullopt;
  }
  return p.text.Find(section, key);
}

}  // namespace

std::string DefaultProfileDirectory(const std::string& program) {
  if (program.empty()) return {};
  // A relative XDG_CONFIG_HOME is not valid and is ignored, as the XDG directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/" + program;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/" + program;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return std::string(user->pw_dir) + "/.config/" + program;
  }
  return {};
}

void StartProfiles(const std::string& directory) { profiles.Start().directory = directory; }

void StopProfiles() {
  CommitProfiles();
  profiles.Stop();
}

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

void CommitProfiles() {
  for (auto& [path, p] : State().profiles) {
    p.failed = false;
    if (!p.update) continue;
    if (!p.update->changed || !Commit(path, p)) Abandon(p);
  }
}

void InterruptNextProfileWrite(std::optional<size_t> bytes) { State().room = bytes; }

void SetProfileStepHook(std::function<void(const char* step)> hook) {
  State().stepHook = std::move(hook);
}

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
