// Profiles where the file system is not what the program expects: names taken by FIFOs,
// devices and directories, directories that other users can change, links planted in them,
// files the user may not write or that belong to someone else, temporary files left by a crash.
#include "kernel_profile_fixture.h"

#include <win16/win16.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using KernelProfileHostile = ProfileTest;

constexpr uid_t kNobody = 65534;

const std::string kVictim = "[s]\nk=secret\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process whose stderr goes to `errors`; the child is killed when it
// takes longer than five seconds, as a blocking open would.  True when it exited with 0.
template <typename Body>
bool InChild(const std::string& errors, Body body) {
  pid_t child = fork();
  if (child == 0) {
    alarm(5);
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t LineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST_F(KernelProfileHostile, ProfileThatIsNoRegularFileIsNeitherReadNorWrittenNorWaitedFor) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a link to a device",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
      {"a link to a directory",
       [](const std::string& p) { std::filesystem::create_symlink("/tmp", p); }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(PathOf("control.ini"));
    c.make(PathOf("control.ini"));
    const std::string errors = PathOf("errors.txt");
    EXPECT_TRUE(InChild(
        errors,
        [] {
          bool ok = true;
          for (int i = 0; i < 2; ++i) {
            ok &= GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", 60, "control.ini") == 60;
            ok &= !WritePrivateProfileString("Screen Saver.Gyrell", "Gyrell", "7", "control.ini");
            win16::kernel::CommitProfiles();
          }
          return ok;
        }))
        << c.what << ": the calls block or do not fail";
    std::string told = ReadAll(errors);
    EXPECT_EQ(LineCount(told), 1u) << c.what << ": told once\n" << told;
    EXPECT_NE(told.find("not a regular file"), std::string::npos) << told;
  }
}

struct Planted {
  std::string directory;
  std::string victim;
  std::string lockTarget;
};

// A directory with links planted at the profile and at its lock file, as another user would.
Planted PlantLinks(const std::string& root, mode_t mode, uid_t owner) {
  std::string name = "/shared" + std::to_string(mode);
  Planted p{root + name, root + name + ".victim", root + name + ".lock-target"};
  std::filesystem::create_directory(p.directory);
  std::ofstream(p.victim, std::ios::binary) << kVictim;
  std::filesystem::create_symlink(p.victim, p.directory + "/control.ini");
  std::filesystem::create_symlink(p.lockTarget, p.directory + "/.control.ini.lock");
  if (owner != geteuid()) {
    lchown((p.directory + "/control.ini").c_str(), owner, owner);
    lchown((p.directory + "/.control.ini.lock").c_str(), owner, owner);
    chown(p.directory.c_str(), owner, owner);
  }
  chmod(p.directory.c_str(), mode);
  return p;
}

// The profile's calls in a directory that must not be trusted; what they told on stderr.
std::string UseUntrusted(const Planted& p) {
  testing::internal::CaptureStderr();
  win16::kernel::SetProfileDirectory(p.directory);
  EXPECT_EQ(GetPrivateProfileInt("s", "k", 5, "control.ini"), 5u);
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "planted", "control.ini"));
  std::string path = p.directory + "/control.ini";
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "planted", path.c_str()));
  win16::kernel::CommitProfiles();
  EXPECT_EQ(ReadAll(p.victim), kVictim);
  EXPECT_FALSE(std::filesystem::exists(p.lockTarget));
  return testing::internal::GetCapturedStderr();
}

TEST_F(KernelProfileHostile, DirectoryOthersCanWriteIsRefusedWithItsLinks) {
  struct Case {
    mode_t mode;
  } cases[] = {{0777}, {01777}, {0770}, {0720}, {0702}};
  for (const Case& c : cases) {
    std::string told = UseUntrusted(PlantLinks(root, c.mode, geteuid()));
    EXPECT_NE(told.find("can be written by others"), std::string::npos) << std::oct << c.mode;
  }
}

TEST_F(KernelProfileHostile, DirectoryOfAnotherUserIsRefusedWithItsLinks) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a directory and links of another user can be made only by root";
  }
  std::string told = UseUntrusted(PlantLinks(root, 0755, kNobody));
  EXPECT_NE(told.find("belongs to another user"), std::string::npos) << told;
}

TEST_F(KernelProfileHostile, LinksAreFollowedOnlyIntoTrustedDirectories) {
  Planted p = PlantLinks(root, 0777, geteuid());
  std::ofstream(p.directory + "/real.ini", std::ios::binary) << kVictim;
  // The user's own link, in the user's own directory, to a file where others can write.
  std::filesystem::create_symlink(p.directory + "/real.ini", PathOf("control.ini"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadString("s", "k"), "<default>");
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "new", "control.ini"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("can be written by others"),
            std::string::npos);
  EXPECT_EQ(ReadAll(p.directory + "/real.ini"), kVictim);
  win16::kernel::CommitProfiles();

  // A lock file that is a link is not followed, even in a trusted directory.
  std::filesystem::remove(PathOf("control.ini"));
  std::filesystem::create_symlink(PathOf("elsewhere"), PathOf(".control.ini.lock"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "new", "control.ini"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lock file"), std::string::npos);
  EXPECT_FALSE(Exists("elsewhere"));
  EXPECT_FALSE(Exists("control.ini"));
}

TEST_F(KernelProfileHostile, ReadOnlyProfileIsNotWritten) {
  Put("control.ini", kVictim);
  chmod(PathOf("control.ini").c_str(), 0444);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "new", "control.ini"));
  EXPECT_FALSE(WritePrivateProfileString("s", "j", "new", "control.ini"));
  EXPECT_EQ(ReadString("s", "k"), "secret");
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(told), 1u) << told;
  EXPECT_NE(told.find("read-only"), std::string::npos) << told;
  EXPECT_EQ(Get("control.ini"), kVictim);
  EXPECT_EQ(ModeOf(PathOf("control.ini")), 0444u);
}

TEST_F(KernelProfileHostile, RootKeepsTheProfilesOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can write a file of another user";
  Put("control.ini", kVictim);
  chown(PathOf("control.ini").c_str(), kNobody, kNobody);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "new", "control.ini"));
  win16::kernel::CommitProfiles();
  struct stat st {};
  ASSERT_EQ(stat(PathOf("control.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Get("control.ini"), "[s]\nk=new\n");
}

TEST_F(KernelProfileHostile, StaleTemporaryFilesOfOursAloneAreRemoved) {
  Put("control.ini", kVictim);
  struct Case {
    const char* name;
    bool link;
    bool removed;
  } cases[] = {
      {".control.ini.AbC123", false, true},  // left by a writer that was killed
      {".control.ini.zz9ZZ0", false, true},
      {".control.ini.Link00", true, false},  // not a regular file
      {".control.ini.ab", false, false},     // not a name we give
      {".control.ini.AbC12-", false, false},
      {".control.ini.lock", false, false},
      {"control.ini.AbC123", false, false},
      {".other.ini.AbC123", false, false},
  };
  for (const Case& c : cases) {
    if (c.link)
      std::filesystem::create_symlink(PathOf("control.ini"), PathOf(c.name));
    else
      Put(c.name, "[ScreenSaver]\nPassword=old\n");
  }
  if (geteuid() == 0) {
    Put(".control.ini.Nobody", "x");
    chown(PathOf(".control.ini.Nobody").c_str(), kNobody, kNobody);  // not ours
  }
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "new", "control.ini"));
  win16::kernel::CommitProfiles();
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
  if (geteuid() == 0) {
    EXPECT_TRUE(Exists(".control.ini.Nobody"));
  }
  EXPECT_EQ(Get("control.ini"), "[s]\nk=new\n");
}

}  // namespace
