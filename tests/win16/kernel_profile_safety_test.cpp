// Profile writes that must not damage the file: refused entries, failures, crashes mid-write and
// concurrent writers.
#include "kernel_profile_fixture.h"

#include <win16/win16.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using KernelProfileSafety = ProfileTest;

// Checks that a profile on disk is either the old text or the complete new one, whatever happens
// to a write. Tests put this text in place, write through the profile calls and compare the whole
// file, so damage to a neighbouring section shows as well as a wrong value. Reading the file
// through Get also commits, which brings out a change that was refused but still held. The last
// test does the same with several processes writing one file.
const std::string kBefore = "[Screen Saver.Gyrell]\nGyrell=60\n\n[ScreenSaver]\nPassword=abc\n";

TEST_F(KernelProfileSafety, EntriesThatCouldBreakOutOfTheirLineAreRefused) {
  // A null value removes the key and a null key removes the section, so the cases with nullptr
  // show that removals are checked like writes.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"ScreenSaver", "Password", "x\n[ScreenSaver]\nPassword=y"},
      {"ScreenSaver", "Password", "x\ry"},
      {"ScreenSaver", "Password", "x\r\n"},
      {"ScreenSaver", "Pass\nword", "x"},
      {"ScreenSaver", "Pass\rword", nullptr},
      {"ScreenSaver", "Pass=word", "x"},
      {"ScreenSaver", "[ScreenSaver]", "x"},
      {"ScreenSaver", "  [x", "x"},
      {"ScreenSaver", ";Password", "x"},
      {"ScreenSaver", " ;Password", nullptr},
      {"Screen]Saver", "Password", "x"},
      {"ScreenSaver]\nPassword=y\n[x", "Password", "x"},
      {"Screen\nSaver", nullptr, nullptr},
      {"Screen\rSaver", "k", "v"},
      {nullptr, "Password", "x"},
  };
  for (const Case& c : cases) {
    Put("control.ini", kBefore);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "control.ini"))
        << (c.section ? c.section : "NULL") << " / " << (c.key ? c.key : "NULL");
    EXPECT_EQ(Get("control.ini"), kBefore);
    // The same entry goes to a file that does not exist, since a refusal must not leave an empty
    // file behind either.
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "fresh.ini"));
    EXPECT_FALSE(Exists("fresh.ini"));
  }
  // What a scrambled password may hold is written and read back as it is.
  const char* scrambled = "\"'!~\x91\x92\xA0\xFF;#";
  // A semicolon is refused at the start of a key, where the line would read as a comment, but
  // inside a value it is plain text, as are the bytes above 0x7F.
  EXPECT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", scrambled, "control.ini"));
  EXPECT_EQ(ReadString("ScreenSaver", "Password"), scrambled);
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", ""));
}

TEST_F(KernelProfileSafety, InterruptedWriteLeavesOldFileIntact) {
  Put("control.ini", kBefore);
  win16::kernel::InterruptNextProfileWrite(10);
  EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "new", "control.ini"));
  EXPECT_EQ(Get("control.ini"), kBefore);
  EXPECT_EQ(ReadString("ScreenSaver", "Password"), "abc");

  // The interruption applied to one write only, so this one succeeds. The file compared next has
  // Scale but still the old password: the failed change was dropped, not kept for the next commit.
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Gyrell", "Scale", "300", "control.ini"));
  EXPECT_EQ(Get("control.ini"),
            "[Screen Saver.Gyrell]\nGyrell=60\nScale=300\n\n[ScreenSaver]\nPassword=abc\n");

  // The same for a file that did not exist yet: it still does not.
  win16::kernel::InterruptNextProfileWrite(3);
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "fresh.ini"));
  EXPECT_FALSE(Exists("fresh.ini"));
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "fresh.ini"));
  EXPECT_EQ(Get("fresh.ini"), "[s]\nk=v\n");
}

TEST_F(KernelProfileSafety, FailedWriteLeavesNoTemporaryFile) {
  // The profile name is taken by a directory: the write cannot replace it.
  std::filesystem::create_directory(PathOf("control.ini"));
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "control.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("control.ini")));
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    // The lock file may stay after a failed write; another name here would be a temporary file
    // left behind.
    EXPECT_TRUE(name == "control.ini" || name == ".control.ini.lock") << name;
  }
}

TEST_F(KernelProfileSafety, ReplacedFileIsTheUsersAloneAndLinksAreKept) {
  for (unsigned mode : {0644u, 0640u, 0666u, 0700u}) {
    Put("control.ini", kBefore);
    chmod(PathOf("control.ini").c_str(), mode);
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "control.ini"));
    // ModeOf commits before it looks, so it sees the replacement file. That also ends the update
    // before the next round puts the old text back.
    EXPECT_EQ(ModeOf(PathOf("control.ini")), 0600u) << std::oct << mode;
  }

  std::filesystem::create_directory(PathOf("dotfiles"));
  Put("dotfiles/real.ini", kBefore);
  std::filesystem::create_symlink(PathOf("dotfiles/real.ini"), PathOf("linked.ini"));
  EXPECT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "xyz", "linked.ini"));
  // Replacing the name linked.ini itself would turn the link into a plain file and leave the real
  // one with the old password, so both are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("linked.ini")));
  EXPECT_EQ(Get("dotfiles/real.ini"),
            "[Screen Saver.Gyrell]\nGyrell=60\n\n[ScreenSaver]\nPassword=xyz\n");
}

// A file written under two names in one update (its bare name and another path to it, or a link
// to it) is written under the first, and the other fails at once rather than wait for the lock.
TEST_F(KernelProfileSafety, OneFileUnderTwoNamesIsOneUpdate) {
  std::filesystem::create_symlink(PathOf("control.ini"), PathOf("linked.ini"));
  const std::string path = PathOf("./control.ini");
  for (const char* other : {path.c_str(), "linked.ini"}) {
    Put("control.ini", kBefore);
    // No commit comes between these two writes, which keeps them in one update; Get then ends it,
    // so the next name starts afresh.
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "1", "control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("s", "j", "2", other)) << other;
    EXPECT_EQ(Get("control.ini"), kBefore + "\n[s]\nk=1\n") << other;
  }
}

// Each commit replaces the file while other processes do the same, so a writer that started from a
// stale copy would wipe out keys the others had just added. Distinct keys, one key for each writer
// and one shared key together make such a loss visible.
TEST_F(KernelProfileSafety, ConcurrentWritersLoseNoKey) {
  constexpr int kWriters = 3;
  constexpr int kKeys = 60;
  Put("control.ini", kBefore);
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      // Failures are counted and passed on as the exit status, because a failed expectation in a
      // child would not reach the parent's test result.
      int failures = 0;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "W";
        key += std::to_string(w) + "_" + std::to_string(k);
        // Each writer also rewrites a key of its own and one that all of them share.
        failures +=
            !WritePrivateProfileString("Screen Saver.Gyrell", key.c_str(), "1", "control.ini");
        failures += !WritePrivateProfileString("Counters", ("last" + std::to_string(w)).c_str(),
                                               std::to_string(k).c_str(), "control.ini");
        failures += !WritePrivateProfileString("Counters", "shared", key.c_str(), "control.ini");
        win16::kernel::CommitProfiles();
      }
      // _exit runs no destructors, so a child that finishes early does not remove the temporary
      // directory the other writers still use.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      char key[32];
      std::snprintf(key, sizeof key, "W%d_%d", w, k);
      EXPECT_EQ(ReadString("Screen Saver.Gyrell", key), "1") << key;
    }
    char last[16];
    std::snprintf(last, sizeof last, "last%d", w);
    // Only writer w sets this key, counting from 0 to 59 in order, so 59 must remain however the
    // writers interleave.
    EXPECT_EQ(ReadString("Counters", last), std::to_string(kKeys - 1));
  }
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "Gyrell"), "60");
  EXPECT_EQ(ReadString("ScreenSaver", "Password"), "abc");
  // Which writer comes last is left to chance, so only the leading W is checked: rfind with
  // position 0 matches at the start or not at all.
  EXPECT_EQ(ReadString("Counters", "shared").rfind("W", 0), 0u);
}

}  // namespace
