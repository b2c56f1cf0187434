// A group of runs, one per monitor: where another monitor's input lands on the leader's screen,
// the records a follower sends and the leader hands to its platform, followers started and
// ended with the leader, and a follower's end when its leader's end goes.
#include "common/temp_dir.h"
#include "win16/host/ending.h"
#include "win16/host/kit/real_time_wait.h"
#include "win16/host/monitor_group.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"
#include "win16/user/input.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace win16::host {
namespace {

using gyrell::test::TempDir;

// A file that does not exist reads as an empty string, so a test can poll for a report that its
// script has yet to write.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the record's bytes as they lie in memory, so a script's `cat` of the file sends what a
// follower of the same build would. The stream closes on return, so the file is complete before a
// script starts.
void WriteRecord(const std::string& path, const GroupInput& record) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&record), sizeof record);
}

// Signal 0 is not delivered; it only asks whether the process exists. One that has ended but was
// not waited for still exists, so this also checks that the group reaped its child.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(MonitorGroupRule, MotionKeepsItsRelativePlaceAPressLandsOnTheNearestEdge) {
  const WindowSize leader{600, 400};
  struct Case {
    Point at;
    WindowSize sender;
    bool press;
    Point expected;
  };
  // Motion scales by the two sizes: 960 of 1920 is 300 of 600, and the last column 1919 gives 599.
  // A press is scaled first and then moved along one axis to the nearest edge. From (300, 200) the
  // edges are 300, 299, 200 and 199 away, the bottom being nearest, hence (300, 399); (1900, 540)
  // scales to (593, 200) and goes right to 599.
  const Case cases[] = {
      {{0, 0}, {600, 400}, false, {0, 0}},
      {{300, 200}, {600, 400}, false, {300, 200}},
      {{599, 399}, {600, 400}, false, {599, 399}},
      {{960, 540}, {1920, 1080}, false, {300, 200}},  // a larger monitor, the same place
      {{1919, 1079}, {1920, 1080}, false, {599, 399}},
      {{5000, -20}, {1920, 1080}, false, {599, 0}},  // outside the sender: its edge
      {{300, 200}, {600, 400}, true, {300, 399}},    // the middle: the nearest edge is below
      {{10, 200}, {600, 400}, true, {0, 200}},
      {{590, 100}, {600, 400}, true, {599, 100}},
      {{300, 5}, {600, 400}, true, {300, 0}},
      {{1900, 540}, {1920, 1080}, true, {599, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " of " +
                 std::to_string(c.sender.width) + "x" + std::to_string(c.sender.height) +
                 (c.press ? " pressed" : ""));
    EXPECT_EQ(PlaceOnLeader(c.at, c.sender, leader, c.press), c.expected);
  }
}

TEST(MonitorGroupRule, EachPictureGetsOneRunTheLeadersFirst) {
  const ScreenArea left{0, 0, 1920, 1080}, right{1920, 0, 1920, 1080};
  const ScreenArea corner{0, 0, 1024, 768};  // a projector showing the laptop's top left
  struct Case {
    const char* what;
    std::vector<ScreenArea> monitors;
    int home;
    // Indexes into `monitors`, the leader's first and the others in their own order.
    std::vector<int> expected;
  };
  // An area equal to another or inside it shows part of the same picture and gets no run. Among
  // equals the home monitor's index is kept, so home 2 gives {2, 1}; a home inside a larger area
  // gives way to it, so home 0 gives {1, 2}.
  const Case cases[] = {
      {"one", {left}, 0, {0}},
      {"side by side", {left, right}, 0, {0, 1}},
      {"side by side, the second primary", {left, right}, 1, {1, 0}},
      {"three", {left, right, {3840, 0, 1280, 1024}}, 1, {1, 0, 2}},
      {"mirrored", {left, left, right}, 0, {0, 2}},
      {"mirrored, the copy primary", {left, right, left}, 2, {2, 1}},
      {"one inside another", {left, corner}, 0, {0}},
      {"the primary inside another", {corner, left, right}, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GroupMonitors(c.monitors, c.home), c.expected);
  }
}

TEST(MonitorGroupRule, TextIsCutBeforeACharacterThatWouldNotFitWhole) {
  GroupInput input;
  SetGroupText(input, "a");
  EXPECT_STREQ(input.text, "a");
  // Fifteen bytes fit: 14 letters and then a two-byte character would need 16.
  SetGroupText(input, "abcdefghijklmn\xC3\xA9");
  EXPECT_STREQ(input.text, "abcdefghijklmn");
  // Thirteen letters and the two-byte character make fifteen bytes, so the character stays whole
  // and only "xyz" goes. The sixteenth byte is for the terminating zero.
  SetGroupText(input, "abcdefghijklm\xC3\xA9xyz");
  EXPECT_STREQ(input.text, "abcdefghijklm\xC3\xA9");
}

// The platform of the leader, on a screen of 640 x 480, and a run's ending on it.
class MonitorGroupTest : public ::testing::Test {
 protected:
  static constexpr WindowSize kLeader{640, 480};

  void SetUp() override {
    Boot({.screenWidth = kLeader.width,
          .screenHeight = kLeader.height,
          .clock = PlatformConfig::Clock::Real});
  }
  void TearDown() override {
    // The ending goes while the platform is still up; left to the fixture's destructor, it would
    // outlive Shutdown.
    ending_.reset();
    Shutdown();
  }

  // Made at first use, after SetUp has booted the platform, and then kept, so the waits, the link
  // and the checks of one test share one ending.
  Ending& TheEnding() {
    if (!ending_) ending_ = std::make_unique<Ending>(std::nullopt, nullptr);
    return *ending_;
  }

  // Waits as a display does, a tick count ahead at a time, until `done`.
  bool WaitForWatched(const std::function<bool()>& done) {
    // Bounds the wait, so that something that never comes fails the test and does not hang it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      // The end of the wait is taken anew from the kernel's clock on each pass, so `done` is asked
      // again every twenty ticks or so.
      WaitInSlices(TheEnding(), kernel::Now() + 20, [](uint32_t ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
      });
    }
    return true;
  }

  std::unique_ptr<Ending> ending_;
  TempDir dir_{"gyrell-group-test"};
};

TEST_F(MonitorGroupTest, RecordsGoToThePlatformByTheRule) {
  // Twice the leader's 640 x 480, so places halve: the motion to (640, 480) lands on (320, 240).
  const WindowSize sender{1280, 960};
  GroupInput motion{.kind = GroupInput::kMotion,
                    .monitor = 1,
                    .x = 640,
                    .y = 480,
                    .width = sender.width,
                    .height = sender.height};
  HandToPlatform(motion, kLeader);
  EXPECT_EQ(user::CursorPosition().x, 320);
  EXPECT_EQ(user::CursorPosition().y, 240);

  GroupInput press{.kind = GroupInput::kButton,
                   .down = 1,
                   .monitor = 1,
                   .code = VK_LBUTTON,
                   .x = 640,
                   .y = 940,
                   .width = sender.width,
                   .height = sender.height};
  // (640, 940) halves to (320, 470), nine rows from the bottom, so the press moves to row 479 and
  // keeps its column.
  HandToPlatform(press, kLeader);
  EXPECT_EQ(user::CursorPosition().x, 320);
  EXPECT_EQ(user::CursorPosition().y, 479) << "a press elsewhere lands on the nearest edge";
  // The top bit tells that the key is down now; the other bits are masked off.
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  press.down = 0;
  HandToPlatform(press, kLeader);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);

  // A key has no place, so the record leaves position and size at zero and carries a code and text
  // instead.
  GroupInput key{.kind = GroupInput::kKey, .down = 1, .code = 'A'};
  SetGroupText(key, "a");
  HandToPlatform(key, kLeader);
  EXPECT_NE(GetAsyncKeyState('A') & 0x8000, 0);
}

// A follower's script: what its environment names, and whether that is the open descriptor 3.
constexpr const char* kReport = "[ -S /proc/self/fd/3 ] && printf '%s' \"$GYRELL_GROUP\" >\"$1\"; ";

TEST_F(MonitorGroupTest, FollowersGetTheirDescriptorAndEndWhenTheLeaderEnds) {
  MonitorGroup group;
  group.Start(
      "/bin/sh", {1, 2},
      [&](int monitor) {
        // The word after the script becomes the shell's $0 and the file its $1. `cat` reads
        // descriptor 3 until the other end closes, so "ended" is written only after that.
        return std::vector<std::string>{
            "-c", std::string(kReport) + "cat <&3 >/dev/null; echo ended >>\"$1\"", "sh",
            dir_.File("monitor" + std::to_string(monitor))};
      },
      kLeader);
  // Copied now, as End empties the group's list and the ids are needed afterwards.
  const std::vector<pid_t> pids = group.Followers();
  ASSERT_EQ(pids.size(), 2u);
  // Ending the group before both scripts have reported could catch a shell that has not yet
  // started its work.
  EXPECT_TRUE(WaitForWatched([&] {
    return !Read(dir_.File("monitor1")).empty() && !Read(dir_.File("monitor2")).empty();
  }));
  EXPECT_EQ(Read(dir_.File("monitor1")), "3");
  EXPECT_FALSE(getenv(kGroupVariable)) << "the leader's own environment gained the variable";

  group.End();
  EXPECT_TRUE(group.Followers().empty());
  for (pid_t pid : pids) EXPECT_TRUE(Gone(pid)) << pid;
  // They ended because their descriptor ended, not because they were killed.
  EXPECT_EQ(Read(dir_.File("monitor1")), "3ended\n");
  EXPECT_EQ(Read(dir_.File("monitor2")), "3ended\n");
}

TEST_F(MonitorGroupTest, AFollowerThatDoesNotEndIsKilled) {
  MonitorGroup group;
  // It neither reads its descriptor nor ends on a stop signal.
  group.Start(
      "/bin/sh", {1},
      [](int) {
        // An ignored signal stays ignored across exec, so `sleep` takes the shell's place under
        // the same process id and TERM cannot end it.
        return std::vector<std::string>{"-c", "trap '' TERM; exec sleep 600"};
      },
      kLeader);
  ASSERT_EQ(group.Followers().size(), 1u);
  const pid_t pid = group.Followers()[0];
  group.End();
  EXPECT_TRUE(Gone(pid));
}

TEST_F(MonitorGroupTest, TheLeaderHandsAFollowersInputToItsPlatformAndOutlivesIt) {
  // A follower on a screen twice the leader's: a motion, a key, then it ends by itself.
  GroupInput motion{.kind = GroupInput::kMotion,
                    .monitor = 1,
                    .x = 100,
                    .y = 60,
                    .width = 2 * kLeader.width,
                    .height = 2 * kLeader.height};
  GroupInput key{.kind = GroupInput::kKey, .down = 1, .code = VK_SPACE};
  WriteRecord(dir_.File("motion"), motion);
  WriteRecord(dir_.File("key"), key);
  MonitorGroup group;
  group.Start(
      "/bin/sh", {1},
      [&](int) {
        // Two `cat` runs send the two records in order, and the script then fails, so the leader
        // is also shown to outlive a follower that ends with an error.
        return std::vector<std::string>{"-c", "cat \"$1\" >&3; cat \"$2\" >&3; exit 1", "sh",
                                        dir_.File("motion"), dir_.File("key")};
      },
      kLeader);
  ASSERT_EQ(group.Followers().size(), 1u);
  // The key was sent last, so once it is down the motion has been handled as well and the cursor
  // can be read: (100, 60) halved is (50, 30).
  EXPECT_TRUE(WaitForWatched([] { return (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0; }));
  EXPECT_EQ(user::CursorPosition().x, 50);
  EXPECT_EQ(user::CursorPosition().y, 30);
  // Its end is heard and it is waited for; the leader's run goes on.
  EXPECT_TRUE(WaitForWatched([&] { return group.Followers().empty(); }));
  EXPECT_FALSE(TheEnding().Due());
}

TEST_F(MonitorGroupTest, AFollowerHearsItsLeaderGoAndSendsItsInput) {
  int ends[2];
  // This socket type keeps the borders between messages, so one recv gets one whole record.
  // ends[0] plays the leader.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  // SendToLeader is not told of a link, so this one has to exist before the call for the record to
  // have a way out.
  GroupLink link(ends[1], TheEnding());
  GroupInput sent{.kind = GroupInput::kButton,
                  .down = 1,
                  .monitor = 2,
                  .code = VK_RBUTTON,
                  .x = 7,
                  .y = 9,
                  .width = 800,
                  .height = 600};
  SendToLeader(sent);
  GroupInput got;
  // Does not wait, so a record that was not sent fails the test at once.
  ASSERT_EQ(recv(ends[0], &got, sizeof got, MSG_DONTWAIT), ssize_t(sizeof got));
  EXPECT_EQ(std::memcmp(&got, &sent, sizeof got), 0);

  EXPECT_FALSE(TheEnding().Due());
  close(ends[0]);
  EXPECT_TRUE(WaitForWatched([&] { return TheEnding().Due(); }))
      << "the leader's end went and the follower's run goes on";
}

TEST(MonitorGroupDescriptor, OnlyASocketTheEnvironmentNamesIsTakenAndTheNameGoes) {
  int ends[2];
  // Made without the close-on-exec flag, so that finding it set below shows that
  // TakeGroupDescriptor set it.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  const int file = open("/dev/null", O_RDONLY);
  struct Case {
    std::string value;
    bool taken;
  };
  const Case cases[] = {
      {std::to_string(ends[1]), true},
      {std::to_string(file), false},  // not a socket
      {"999", false},                 // not open
      {"3x", false},
      {"", false},
      {"-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.value + "'");
    setenv(kGroupVariable, c.value.c_str(), 1);
    const std::optional<int> taken = TakeGroupDescriptor();
    EXPECT_EQ(taken.has_value(), c.taken);
    if (taken) {
      EXPECT_EQ(*taken, ends[1]);
      EXPECT_NE(fcntl(*taken, F_GETFD) & FD_CLOEXEC, 0) << "a program it starts would inherit it";
    }
    // The variable goes after a refused value too, so a program started later cannot take it for
    // its own.
    EXPECT_FALSE(getenv(kGroupVariable));
  }
  unsetenv(kGroupVariable);
  EXPECT_FALSE(TakeGroupDescriptor());
  // A taken descriptor is the same number as ends[1], not a duplicate, so each one is closed just
  // once here.
  close(file);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace win16::host
