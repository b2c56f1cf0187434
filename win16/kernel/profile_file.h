// The files behind the profile calls, reached only in directories that no one else can change:
// a directory is trusted when the user or root owns it and neither its group nor others may
// write it.  Every file in it is opened relative to the directory, without following links,
// and only regular files are read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace win16::kernel {

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Release();
  int Close();

 private:
  int fd_;
};

// What tells one version of a file from another: a replaced file has another inode, a file
// edited in place another size or time.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;

  static FileIdentity Of(const struct stat& st);
  bool SameVersion(const FileIdentity& other) const;
};

// A profile file: its trusted directory, opened, and its name there.  A profile that is a link
// in a trusted directory stands for the link's target, whose directory must be trusted too.
struct ProfileLocation {
  Fd directory;
  std::string name;
  bool missing = false;  // when it cannot be located: the directory does not exist
  dev_t directoryDevice = 0;
  ino_t directoryInode = 0;
  uid_t directoryOwner = 0;
  gid_t directoryGroup = 0;

  bool SameFile(const ProfileLocation& other) const {
    return directoryDevice == other.directoryDevice && directoryInode == other.directoryInode &&
           name == other.name;
  }
};

// False, with the reason in `problem`, when the directory of `path` cannot be opened or is not
// trusted.
bool LocateProfile(const std::string& path, ProfileLocation& where, std::string& problem);

// The file's identity (exists false when it is missing).  False, with the reason, when the name
// is taken by something other than a regular file or cannot be looked at.
bool StatProfile(const ProfileLocation& where, FileIdentity& identity, std::string& problem);

// The file's bytes and identity; a missing file is empty.
bool ReadProfileFile(const ProfileLocation& where, FileIdentity& identity, std::string& text,
                     std::string& problem);

// Creates `directory` and its missing parents, each private to the user (when root makes one,
// it takes its parent's owner, so a user's own configuration stays the user's).
bool MakeProfileDirectories(const std::string& directory);

// When the program runs as root, gives the file to `owner` (a user's profile stays the user's,
// or else the user could no longer read it).  False when that fails.
bool GiveToOwner(int fd, uid_t owner, gid_t group);

// A new temporary file ".NAME.XXXXXX" beside the profile, readable by the user alone.
Fd MakeTemporary(const ProfileLocation& where, std::string& temporaryName);

// True for names that MakeTemporary gives for `name`.
bool IsTemporaryName(const std::string& entry, const std::string& name);

// Writes all of `data` at `offset`, through interruptions.
bool WriteAllAt(int fd, const char* data, size_t size, off_t offset);

}  // namespace win16::kernel
