// Updates of several writes: a process killed at any step of one leaves the file as it was
// before or as it is after, never between; a disk that fills fails the write that meets it and
// every later one, and leaves the old file whole.
#include "kernel_profile_fixture.h"

#include <win16/win16.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using KernelProfileUpdate = ProfileTest;

const std::string kOld =
    "[Screen Saver.Gyrell]\n"
    "Gyrell=60\n"
    "Scale=300\n"
    "SAVED_0=Default ..... [60,300,20,20,15,1,4]\n"
    "SAVED_1=Two ..... [2,300,20,20,15,1,4]\n"
    "SAVED_2=Three ..... [3,300,20,20,15,1,4]\n"
    "SAVED_3=Four ..... [4,300,20,20,15,1,4]\n"
    "\n"
    "[ScreenSaver]\n"
    "Password=abc\n";

// Each is one write call of the system's updates; it reports the call's result.
using Write = std::function<BOOL()>;

Write Set(const char* section, std::string key, std::string value) {
  return
      [=] { return WritePrivateProfileString(section, key.c_str(), value.c_str(), "control.ini"); };
}
Write Remove(std::string key) {
  return [=] {
    return WritePrivateProfileString("Screen Saver.Gyrell", key.c_str(), nullptr, "control.ini");
  };
}

// The preset list stored again with one more item: SAVED_0 .. SAVED_5 removed, five written.
std::vector<Write> PresetStore() {
  std::vector<Write> writes;
  for (int n = 0; n <= 5; ++n) writes.push_back(Remove("SAVED_" + std::to_string(n)));
  const char* items[] = {"Default ..... [60,300,20,20,15,1,4]", "Five ..... [5,300,20,20,15,1,4]",
                         "Four ..... [4,300,20,20,15,1,4]", "Three ..... [3,300,20,20,15,1,4]",
                         "Two ..... [2,300,20,20,15,1,4]"};
  for (int n = 0; n < 5; ++n) {
    writes.push_back(Set("Screen Saver.Gyrell", "SAVED_" + std::to_string(n), items[n]));
  }
  return writes;
}

// The eight settings of OK.
std::vector<Write> SettingsStore() {
  std::vector<Write> writes;
  const char* keys[] = {"Gyrell", "Scale", "Amplitude",   "Duration",
                        "Effect", "Tweak", "PWProtected", "Shifted"};
  int n = 0;
  for (const char* key : keys) {
    writes.push_back(Set("Screen Saver.Gyrell", key, std::to_string(++n * 7)));
  }
  return writes;
}

std::vector<Write> PasswordStore() { return {Set("ScreenSaver", "Password", "'x~y'")}; }

// A key of a section the file does not have yet.
std::vector<Write> NewSectionStore() { return {Set("Other", "Key", "value")}; }

struct Update {
  const char* name;
  std::vector<Write> writes;
};

std::vector<Update> Updates() {
  return {{"presets", PresetStore()},
          {"settings", SettingsStore()},
          {"password", PasswordStore()},
          {"new section", NewSectionStore()}};
}

std::vector<std::string> TemporaryFiles(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".control.ini.", 0) == 0 && name != ".control.ini.lock") found.push_back(name);
  }
  return found;
}

// Runs the update in a child process that kills itself at step `killAt` (0: never); true when
// it was killed.
bool RunInChild(const Update& update, int killAt) {
  pid_t child = fork();
  if (child == 0) {
    int steps = 0;
    win16::kernel::SetProfileStepHook([&](const char*) {
      if (++steps == killAt) raise(SIGKILL);
    });
    for (const Write& write : update.writes) write();
    win16::kernel::CommitProfiles();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(KernelProfileUpdate, KillAtAnyStepLeavesTheOldFileOrTheNew) {
  for (const Update& update : Updates()) {
    Put("control.ini", kOld);
    ASSERT_FALSE(RunInChild(update, 0));
    const std::string after = Get("control.ini");
    ASSERT_NE(after, kOld) << update.name;

    int kills = 0;
    bool leftTemporary = false;
    for (int step = 1; step < 1000; ++step) {
      Put("control.ini", kOld);
      bool killed = RunInChild(update, step);
      std::string now = Get("control.ini");
      EXPECT_TRUE(now == kOld || now == after)
          << update.name << ", killed at step " << step << ":\n"
          << now;
      if (!killed) {
        EXPECT_EQ(now, after) << update.name;
        break;
      }
      ++kills;
      // A writer that dies leaves its temporary file; the next one removes it.
      size_t temporaries = TemporaryFiles(root).size();
      EXPECT_LE(temporaries, 1u) << update.name << ", killed at step " << step;
      leftTemporary |= temporaries > 0;
      // The next start reads one of the two states as well.
      std::string password = ReadString("ScreenSaver", "Password");
      EXPECT_TRUE(password == "abc" || password == "'x~y'") << password;
    }
    EXPECT_GT(kills, static_cast<int>(update.writes.size())) << update.name;
    EXPECT_TRUE(leftTemporary) << update.name;
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "control.ini"));
    win16::kernel::CommitProfiles();
    EXPECT_EQ(TemporaryFiles(root), std::vector<std::string>()) << update.name;
  }
}

// The commit writes the temporary file, syncs it, renames it over the file and then syncs the
// directory: a rename that reached the disk before the data could name a file whose text a
// crash lost, and without the directory's sync the rename itself could be lost.
TEST_F(KernelProfileUpdate, CommitWritesSyncsRenamesThenSyncsTheDirectory) {
  for (const Update& update : Updates()) {
    SCOPED_TRACE(update.name);
    Put("control.ini", kOld);
    for (const Write& write : update.writes) EXPECT_TRUE(write());
    // Each step with the file as it is on the disk just before it.
    std::vector<std::string> steps;
    win16::kernel::SetProfileStepHook([&](const char* step) {
      std::ifstream in(PathOf("control.ini"), std::ios::binary);
      const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      steps.push_back(std::string(step) + (now == kOld ? ", old file" : ", new file"));
    });
    win16::kernel::CommitProfiles();
    win16::kernel::SetProfileStepHook(nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"write, old file", "sync, old file",
                                               "rename, old file", "sync directory, new file"}));
  }
}

// Results of the calls of one update, and the file after its commit.
struct Outcome {
  std::vector<BOOL> results;
  std::string file;
};

// Each of these updates ends with the longest text it makes, so the room for that text is
// enough: an update whose result just fits the disk succeeds.
TEST_F(KernelProfileUpdate, FullDiskFailsTheUpdateWholeAndSaysSo) {
  for (const Update& update : Updates()) {
    Put("control.ini", kOld);
    for (const Write& write : update.writes) ASSERT_TRUE(write());
    const std::string after = Get("control.ini");

    for (size_t room = 0; room <= after.size(); ++room) {
      Put("control.ini", kOld);
      win16::kernel::InterruptNextProfileWrite(room);
      std::vector<BOOL> results;
      for (const Write& write : update.writes) results.push_back(write());
      // What the program reads before the commit is what it will find after it.
      std::string password = ReadString("ScreenSaver", "Password");
      std::string file = Get("control.ini");
      win16::kernel::InterruptNextProfileWrite(std::nullopt);

      auto failed = std::find(results.begin(), results.end(), FALSE);
      if (room == after.size()) {
        EXPECT_TRUE(failed == results.end()) << update.name << " just fits";
      }
      if (failed == results.end()) {
        EXPECT_EQ(file, after) << update.name << ", room " << room;
        continue;
      }
      EXPECT_EQ(file, kOld) << update.name << ", room " << room;
      EXPECT_EQ(password, "abc");
      EXPECT_TRUE(std::all_of(failed, results.end(), [](BOOL r) { return r == FALSE; }))
          << update.name << ": once a write failed, the rest of the update fails";
    }
    // The next update starts afresh.
    Put("control.ini", kOld);
    for (const Write& write : update.writes) EXPECT_TRUE(write());
    EXPECT_EQ(Get("control.ini"), after);
  }
}

// A file size limit makes the real reservation fail, as a full disk does.
TEST_F(KernelProfileUpdate, FileSizeLimitFailsTheUpdate) {
  Put("control.ini", kOld);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kOld.size() + 16, kOld.size() + 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<BOOL> results;
    for (const Write& write : SettingsStore()) results.push_back(write());
    for (const Write& write : PresetStore()) results.push_back(write());
    win16::kernel::CommitProfiles();
    auto failed = std::find(results.begin(), results.end(), FALSE);
    bool allLaterFail = std::all_of(failed, results.end(), [](BOOL r) { return r == FALSE; });
    _exit(failed != results.end() && allLaterFail ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get("control.ini"), kOld);
  EXPECT_TRUE(TemporaryFiles(root).empty());
}

// Within an update the program reads what it wrote; another program sees the old file until
// the commit, and the program sees what another program wrote once it is in place.
TEST_F(KernelProfileUpdate, ReadsSeeTheUpdateAtOnceAndOtherWritersAfterwards) {
  Put("control.ini", kOld);
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "SAVED_3"), "Four ..... [4,300,20,20,15,1,4]");
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Gyrell", "SAVED_3", nullptr, "control.ini"));
  EXPECT_TRUE(WritePrivateProfileString("New", "k", "1", "control.ini"));
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "SAVED_3"), "<default>");
  EXPECT_EQ(ReadString("New", "k"), "1");
  std::ifstream in(PathOf("control.ini"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOld) << "not yet committed";
  win16::kernel::CommitProfiles();

  struct Change {
    std::string text;
    const char* value;
  } changes[] = {
      {"[New]\nk=2\n", "2"},  // another program replaced the file
      {"[New]\nk=3\n", "3"},  // the same size, written in place
      {"[New]\nk=456\n", "456"},
      {"", "<default>"},
  };
  for (const Change& c : changes) {
    Put("control.ini", c.text);
    EXPECT_EQ(ReadString("New", "k"), c.value);
  }
  std::filesystem::remove(PathOf("control.ini"));
  EXPECT_EQ(ReadString("New", "k"), "<default>");
}

}  // namespace
