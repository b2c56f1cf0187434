/*
 * Checks that a lock file admits one holder at a time, that a path prepared by another user is
 * refused, and how the path and the display's name follow from the environment. The fixture gives
 * each test a directory of its own, and StateOf reduces each attempt to one of three states. Guard
 * objects change the process environment and put it back when they end, so a path or name has to
 * be asked for while its guard is alive. Locks too last only as long as the object that holds
 * them.
 */
#include "win16/host/instance_lock.h"

#include "win16/host/display.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace win16::host {
namespace {

namespace fs = std::filesystem;
// Serves chown as user id and as group id alike. Only root can give a file away like this, so the
// tests look at the effective user first.
constexpr uid_t kOtherUser = 65534;

// What taking the lock gave: the lock; declined, as another copy holds it; or failed.
enum class LockState { Held, HeldElsewhere, Unusable };
// HeldElsewhere is asked only once the result holds no lock. A temporary passed in here lives to
// the end of the caller's statement, so a lock it holds is released right after the check.
LockState StateOf(const Outcome<InstanceLock>& lock) {
  if (lock) return LockState::Held;
  return HeldElsewhere(lock) ? LockState::HeldElsewhere : LockState::Unusable;
}

class HostInstanceLock : public ::testing::Test {
 protected:
  // Has to stay the first member: dir_ is built from it and path_ from dir_, in the order of
  // declaration.
  const gyrell::test::TempDir temp_{"gyrell-lock-test"};
  const std::string dir_ = temp_.Path();
  const std::string path_ = dir_ + "/gyrell.lock";
};

TEST_F(HostInstanceLock, SecondCopyFindsTheFirstUntilItEnds) {
  {
    Outcome<InstanceLock> first = InstanceLock::Acquire(path_);
    ASSERT_EQ(StateOf(first), LockState::Held) << first.problem().text;
    struct stat info;
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    // The mask drops the file type and leaves the permission bits: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // This attempt comes from the same process as the first, so the lock must keep out a second
    // acquisition and not just a second process. Classic fcntl record locks would let it through.
    Outcome<InstanceLock> second = InstanceLock::Acquire(path_);
    EXPECT_EQ(StateOf(second), LockState::HeldElsewhere);

    // Moving the lock keeps it held.
    InstanceLock moved = std::move(*first);
    EXPECT_EQ(StateOf(InstanceLock::Acquire(path_)), LockState::HeldElsewhere);
  }
  // Both `moved` and the emptied `first` ended with the block above, so the path can be taken
  // again, whether or not the file is still there.
  EXPECT_EQ(StateOf(InstanceLock::Acquire(path_)), LockState::Held);
}

TEST_F(HostInstanceLock, RefusesWhatAnotherUserCouldHavePlanted) {
  const std::string target = dir_ + "/target";
  // Gives the target's first word, or an empty string if the file cannot be opened.
  auto readTarget = [&] {
    std::ifstream in(target);
    std::string text;
    in >> text;
    return text;
  };
  struct Case {
    const char* what;
    // A plain function pointer: the lambdas capture nothing and get both paths as arguments.
    void (*plant)(const std::string& path, const std::string& target);
    const char* targetAfter;  // a link is never followed: its target is neither made nor changed
  };
  const Case cases[] = {
      {"symbolic link to a missing file",
       [](const std::string& path, const std::string& target) { fs::create_symlink(target, path); },
       nullptr},
      {"symbolic link to an existing file",
       [](const std::string& path, const std::string& target) {
         std::ofstream(target) << "keep";
         fs::create_symlink(target, path);
       },
       "keep"},
      {"directory", [](const std::string& path, const std::string&) { fs::create_directory(path); },
       nullptr},
      {"FIFO", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0600); },
       nullptr},
  };
  for (const Case& c : cases) {
    // Removing a symbolic link leaves its target alone, so the target needs a call of its own. On
    // the first pass neither exists, which remove_all accepts.
    fs::remove_all(path_);
    fs::remove_all(target);
    c.plant(path_, target);
    // A blocking open of a FIFO for one direction waits for the other end, so the FIFO row would
    // hang here if Acquire opened it that way.
    Outcome<InstanceLock> lock = InstanceLock::Acquire(path_);
    EXPECT_EQ(StateOf(lock), LockState::Unusable) << c.what;
    EXPECT_NE(lock.problem().text.find(path_), std::string::npos)
        << c.what << ": " << lock.problem().text;
    if (c.targetAfter) {
      EXPECT_EQ(readTarget(), c.targetAfter) << c.what;
    } else {
      // Opening a dangling link with O_CREAT would create the file it points to; this shows that
      // it did not happen.
      EXPECT_FALSE(fs::exists(target)) << c.what;
    }
  }
}

TEST_F(HostInstanceLock, RefusesAFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  std::ofstream(path_).close();
  // Anyone may now read and write the file, so its mode cannot be the reason for the refusal; its
  // owner is.
  ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(chown(path_.c_str(), kOtherUser, kOtherUser), 0);
  Outcome<InstanceLock> lock = InstanceLock::Acquire(path_);
  EXPECT_EQ(StateOf(lock), LockState::Unusable);
}

// Sets XDG_RUNTIME_DIR for the life of the object, or unsets it for a null value. The old value is
// copied before the change, as the pointer from getenv may not outlast a setenv.
class RuntimeDirectory {
 public:
  explicit RuntimeDirectory(const char* value) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    if (value) {
      setenv("XDG_RUNTIME_DIR", value, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ~RuntimeDirectory() {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  // Empty if the variable was not set before, which is not the same as set to an empty string.
  std::optional<std::string> saved_;
};

TEST_F(HostInstanceLock, LivesInTheUsersOwnRuntimeDirectoryElseInTmp) {
  // The name holds the effective user id, so users who share /tmp get different files.
  const std::string inTmp = "/tmp/gyrell-" + std::to_string(geteuid()) + "-_0.lock";
  const std::string file = dir_ + "/file";
  std::ofstream(file).close();
  const std::string foreign = dir_ + "/foreign";
  fs::create_directory(foreign);
  // True only if root really gave the directory away. For an ordinary user `foreign` stays their
  // own, and the last row then expects the lock inside it.
  const bool canGiveAway = geteuid() == 0 && chown(foreign.c_str(), kOtherUser, kOtherUser) == 0;

  // An absent value unsets the variable, while "" sets it to nothing; both lead to /tmp, as do a
  // relative path, a missing directory and a plain file.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {dir_, dir_ + "/gyrell-_0.lock"},
      {std::nullopt, inTmp},
      {"", inTmp},
      {"relative/dir", inTmp},
      {dir_ + "/missing", inTmp},
      {file, inTmp},
      {foreign, canGiveAway ? inTmp : foreign + "/gyrell-_0.lock"},
  };
  for (const auto& [value, expected] : cases) {
    RuntimeDirectory runtime(value ? value->c_str() : nullptr);
    EXPECT_EQ(InstanceLockPath(":0"), expected) << value.value_or("(unset)");
  }
}

TEST_F(HostInstanceLock, EachDisplayHasALockOfItsOwn) {
  RuntimeDirectory runtime(dir_.c_str());
  // A colon and a slash each become an underscore while dots and dashes stay, so "../../etc/x"
  // turns into ".._.._etc_x", a single name inside dir_.
  const std::pair<std::string, std::string> names[] = {
      {":0", "gyrell-_0.lock"},
      {":1", "gyrell-_1.lock"},
      {"wayland-0", "gyrell-wayland-0.lock"},
      {"headless", "gyrell-headless.lock"},
      {"../../etc/x", "gyrell-.._.._etc_x.lock"},  // never a path of its own
  };
  for (const auto& [display, file] : names) {
    EXPECT_EQ(InstanceLockPath(display), dir_ + "/" + file) << display;
  }
  Outcome<InstanceLock> first = InstanceLock::Acquire(InstanceLockPath(":0"));
  ASSERT_EQ(StateOf(first), LockState::Held);
  // The lock on ":1" is a temporary that ends with this statement; `first` still holds ":0" for
  // the check after it.
  EXPECT_EQ(StateOf(InstanceLock::Acquire(InstanceLockPath(":1"))), LockState::Held);
  EXPECT_EQ(StateOf(InstanceLock::Acquire(InstanceLockPath(":0"))), LockState::HeldElsewhere);
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // The pointer is kept, not a copy, so the name must outlive the object, as a string literal
  // does.
  const char* name_;
  std::optional<std::string> saved_;
};

// The lock is taken before any display opens: its display's name comes from the environment, as
// SDL and the X and Wayland libraries read it.
TEST(HostInstanceLockName, IsTheDisplaysNameKnownBeforeItOpens) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;  // SDL_VIDEODRIVER
    const char* backend;
    const char* name;
  };
  // A null pointer unsets a variable and "" sets it empty; with neither display variable naming
  // anything, both give "headless". The driver is read as a list in either case: "Wayland,x11"
  // picks "wayland-2" although DISPLAY is set.
  const Case cases[] = {
      {":5", nullptr, nullptr, nullptr, ":5"},
      {":5.1", nullptr, nullptr, "sdl", ":5"},  // the screen number is no display of its own
      {"host:3.0", nullptr, nullptr, "x11-colormap", "host:3"},
      // On a Wayland session the saver is a Wayland client first; SDL takes X11 before Wayland.
      {":5", "wayland-1", nullptr, nullptr, GYRELL_DISPLAY_WAYLAND ? "wayland-1" : ":5"},
      {":5", "wayland-1", nullptr, "sdl", ":5"},
      {":5", "wayland-1", nullptr, "wayland", GYRELL_DISPLAY_WAYLAND ? "wayland-1" : ":5"},
      {nullptr, "wayland-1", nullptr, "gl", "wayland-1"},
      {":5", "wayland-2", "Wayland,x11", nullptr, "wayland-2"},
      {":5", nullptr, "x11", nullptr, ":5"},
      {":5", nullptr, "dummy", nullptr, "headless"},  // shows nothing: the run goes headless
      {"", "", nullptr, nullptr, "headless"},
      {nullptr, nullptr, nullptr, nullptr, "headless"},
      {":5", "wayland-1", nullptr, "headless", "headless"},
  };
  for (const Case& c : cases) {
    // The three guards end with each pass, so every row starts from the environment the test was
    // run in.
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    const std::optional<std::string> backend =
        c.backend ? std::optional<std::string>(c.backend) : std::nullopt;
    // A build without SDL's displays shows on none of these: the run goes headless.
    EXPECT_EQ(DisplayNameFor(backend), FindDisplayBackend("sdl") ? c.name : "headless")
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.driver ? c.driver : "-") << " " << (c.backend ? c.backend : "-");
  }
}

}  // namespace
}  // namespace win16::host
