/*
 * Runs a follower process on each further monitor and brings its input to the leader over a socket
 * pair. MonitorGroup starts the followers and watches its ends; a follower finds its own end with
 * TakeGroupDescriptor, and SendToLeader passes records through its GroupLink. The leader's waits
 * run Take, which hands each record to the platform in the leader's coordinates. Either side's end
 * shows at the other's socket: the follower then requests the end of its run, while the leader
 * only drops that follower.
 */
#include "win16/host/monitor_group.h"

#include "win16/host/ending.h"
#include "win16/host/kit/real_time_wait.h"
#include "win16/host/messages.h"
#include "win16/host_contract.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace win16::host {
namespace {

// Where the follower finds its end of the group's descriptor.
constexpr int kFollowerDescriptor = 3;

// The process's link to its leader, when it is a follower.
GroupLink* theLink = nullptr;

// The nearest point of the edge of a screen of `size` to `at` (inside it).
Point NearestEdge(Point at, WindowSize size) {
  // Distances to the four edges; a tie goes to the first of left, right, top, bottom. On 640 x
  // 480, (600, 100) has 600, 39, 100 and 379, which gives (639, 100).
  const int left = at.x, right = size.width - 1 - at.x;
  const int top = at.y, bottom = size.height - 1 - at.y;
  const int nearest = std::min({left, right, top, bottom});
  if (nearest == left) return {0, at.y};
  if (nearest == right) return {size.width - 1, at.y};
  if (nearest == top) return {at.x, 0};
  return {at.x, size.height - 1};
}

bool IsSocket(int descriptor) {
  struct stat s;
  return fstat(descriptor, &s) == 0 && S_ISSOCK(s.st_mode);
}

}  // namespace

void SetGroupText(GroupInput& input, std::string_view text) {
  // One byte stays free for the closing zero.
  size_t cut = std::min(text.size(), sizeof input.text - 1);
  // Not inside a character: back to the first byte of the one that would be cut.
  if (cut < text.size()) {
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::memset(input.text, 0, sizeof input.text);
  std::memcpy(input.text, text.data(), cut);
}

// The leader comes first in the result, and `home` must be a valid index. With 1920 x 1080 at (0,
// 0), 1280 x 720 at (0, 0) and 1920 x 1080 at (1920, 0), home 1 gives {0, 2}: monitor 0 holds 1,
// and 2 lies outside it.
std::vector<int> GroupMonitors(const std::vector<ScreenArea>& monitors, int home) {
  auto holds = [](const ScreenArea& outer, const ScreenArea& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
  };
  auto size = [](const ScreenArea& m) { return int64_t{m.width} * m.height; };
  int leader = home;
  for (int i = 0; i < int(monitors.size()); ++i) {
    // Strictly larger, so among monitors of the same area `home` stays the leader.
    if (holds(monitors[i], monitors[home]) && size(monitors[i]) > size(monitors[leader]))
      leader = i;
  }
  std::vector<int> taken{leader};
  for (int i = 0; i < int(monitors.size()); ++i) {
    bool held = false;
    for (int t : taken) held |= holds(monitors[t], monitors[i]);
    if (!held) taken.push_back(i);
  }
  return taken;
}

Point PlaceOnLeader(Point at, WindowSize sender, WindowSize leader, bool press) {
  // The product is taken in 64 bits and the result kept within the target: 960 of 1920 becomes 640
  // of 1280. A size of zero or less gives 0.
  auto scaled = [](int value, int from, int to) {
    if (from <= 0 || to <= 0) return 0;
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} * to / from, 0, to - 1));
  };
  const Point place{scaled(at.x, sender.width, leader.width),
                    scaled(at.y, sender.height, leader.height)};
  return press ? NearestEdge(place, leader) : place;
}

void HandToPlatform(const GroupInput& input, WindowSize leader) {
  // Stops at the field's end even when no zero is in it.
  const std::string_view text(input.text, strnlen(input.text, sizeof input.text));
  switch (input.kind) {
    case GroupInput::kMotion:
    case GroupInput::kButton: {
      const bool press = input.kind == GroupInput::kButton && input.down;
      const Point at =
          PlaceOnLeader({input.x, input.y}, {input.width, input.height}, leader, press);
      // The move goes first, so that the button changes at the new place.
      user::MouseMoved(static_cast<INT>(at.x), static_cast<INT>(at.y));
      if (input.kind == GroupInput::kButton) user::MouseButton(input.code, input.down != 0);
      break;
    }
    case GroupInput::kKey:
      user::Key(input.code, input.down != 0, text, user::ScanCode{input.scan, input.extended != 0});
      break;
    case GroupInput::kText:
      if (!text.empty()) user::KeyText(text);
      break;
  }
}

void MonitorGroup::Start(const std::string& executable, const std::vector<int>& monitors,
                         const std::function<std::vector<std::string>(int monitor)>& arguments,
                         WindowSize leader) {
  leader_ = leader;
  // Everything the child needs is made before the fork: after it, it only executes.
  const std::string variable =
      std::string(kGroupVariable) + "=" + std::to_string(kFollowerDescriptor);
  std::vector<const char*> environment;
  for (char** e = environ; *e; ++e) {
    // A value inherited from this process's own start is dropped, so the follower finds just one.
    // The test for '=' spares longer names that begin alike.
    if (std::strncmp(*e, kGroupVariable, std::strlen(kGroupVariable)) == 0 &&
        (*e)[std::strlen(kGroupVariable)] == '=') {
      continue;
    }
    environment.push_back(*e);
  }
  environment.push_back(variable.c_str());
  environment.push_back(nullptr);
  const pid_t self = getpid();

  for (int monitor : monitors) {
    std::vector<std::string> args = arguments(monitor);
    args.insert(args.begin(), executable);
    std::vector<char*> argv;
    // These pointers lead into `args`, which must not change from here to the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cannot = ProgramName() + ": cannot start the saver on monitor " +
                               std::to_string(monitor) + ": exec " + executable + " failed\n";

    int ends[2];
    // SOCK_SEQPACKET keeps record boundaries, so one recv takes one record. Close-on-exec keeps
    // both ends out of other programs.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
      Say("cannot start the saver on monitor " + std::to_string(monitor) + ": " +
          std::strerror(errno));
      continue;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // The follower ends with the leader even where its descriptor's end would not tell it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // A leader that ended before the prctl call sends no signal any more; a changed parent tells
      // of it.
      if (getppid() != self) _exit(0);
      // Only its descriptor and the standard streams go on to the follower: not the leader's
      // connections, which would keep the leader's windows alive past it.
      if (ends[1] != kFollowerDescriptor && dup2(ends[1], kFollowerDescriptor) < 0) _exit(127);
      // dup2 leaves close-on-exec off, but when the pair's end already has this number nothing was
      // duplicated and the flag must be cleared here.
      fcntl(kFollowerDescriptor, F_SETFD, 0);
      close_range(kFollowerDescriptor + 1, ~0U, 0);
      // The signal mask survives an exec, so signals blocked in the leader would stay blocked in
      // the follower.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(executable.c_str(), argv.data(), const_cast<char**>(environment.data()));
      [[maybe_unused]] ssize_t said = write(2, cannot.data(), cannot.size());
      _exit(127);
    }
    // While the leader held this end too, it would never see the follower's end of file.
    close(ends[1]);
    if (pid < 0) {
      Say("cannot start the saver on monitor " + std::to_string(monitor) + ": " +
          std::strerror(errno));
      close(ends[0]);
      continue;
    }
    followers_.push_back({monitor, pid, ends[0]});
    const int descriptor = ends[0];
    // Finds the follower by descriptor at each call, since the vector moves its elements as it
    // grows or shrinks. The group itself must stay in place while watched.
    WatchDescriptor(descriptor, [this, descriptor] {
      for (Follower& f : followers_) {
        if (f.descriptor == descriptor) return Take(f);
      }
      return false;
    });
  }
}

bool MonitorGroup::Take(Follower& follower) {
  bool input = false;
  for (;;) {
    GroupInput record;
    const ssize_t got = recv(follower.descriptor, &record, sizeof record, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return input;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The follower has gone (or cannot be heard): the others and the leader go on.
      Close(follower);
      // A follower that has not exited yet stays in the list, without a descriptor, for End to
      // reap. The erase may remove or move `follower`, so nothing uses it afterwards.
      if (waitpid(follower.pid, nullptr, WNOHANG) == follower.pid) follower.pid = -1;
      std::erase_if(followers_, [](const Follower& f) { return f.pid < 0; });
      return input;
    }
    if (got != sizeof record) continue;  // not a record of this format
    HandToPlatform(record, leader_);
    input = true;
  }
}

void MonitorGroup::Close(Follower& follower) {
  if (follower.descriptor < 0) return;
  // Unwatched before the close, because the system may give the number to another file. The -1
  // makes a second call do nothing.
  UnwatchDescriptor(follower.descriptor);
  close(follower.descriptor);
  follower.descriptor = -1;
}

void MonitorGroup::End() {
  if (followers_.empty()) return;
  // Closing the sockets is what asks the followers to end; all are told first, so that they share
  // one deadline.
  for (Follower& f : followers_) Close(f);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndWaitMs);
  for (;;) {
    std::erase_if(followers_, [](const Follower& f) {
      const pid_t ended = waitpid(f.pid, nullptr, WNOHANG);
      // ECHILD means that there is no such child left to wait for, which counts as ended.
      return ended == f.pid || (ended < 0 && errno == ECHILD);
    });
    if (followers_.empty() || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A follower that does not end is not let outlive the leader.
  for (const Follower& f : followers_) {
    kill(f.pid, SIGKILL);
    // Waits without WNOHANG, so that no zombie remains; SIGKILL cannot be caught or ignored.
    waitpid(f.pid, nullptr, 0);
  }
  followers_.clear();
}

std::vector<pid_t> MonitorGroup::Followers() const {
  std::vector<pid_t> pids;
  for (const Follower& f : followers_) pids.push_back(f.pid);
  return pids;
}

std::optional<int> TakeGroupDescriptor() {
  const char* value = std::getenv(kGroupVariable);
  if (!value) return std::nullopt;
  const std::string text = value;
  // Done after the copy, as `value` points into the environment. Programs started from here on do
  // not inherit the variable.
  unsetenv(kGroupVariable);
  int descriptor = -1;
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, descriptor);
  // The whole text must be a number: "3" can pass, "3x" and "-1" cannot.
  if (text.empty() || error != std::errc{} || last != end || descriptor < 0 ||
      !IsSocket(descriptor)) {
    Say(std::string(kGroupVariable) + "=" + text + " names no socket; the run follows no group");
    return std::nullopt;
  }
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return descriptor;
}

// Takes over the descriptor and becomes the link that SendToLeader uses. `ending` must outlive it.
GroupLink::GroupLink(int descriptor, Ending& ending) : descriptor_(descriptor), ending_(ending) {
  theLink = this;
  WatchDescriptor(descriptor_, [this] { return Take(); });
}

GroupLink::~GroupLink() {
  if (theLink == this) theLink = nullptr;
  if (descriptor_ >= 0) {
    UnwatchDescriptor(descriptor_);
    close(descriptor_);
  }
}

// Returns false throughout, as nothing here goes to the platform; WaitInSlices learns of the end
// from `ending`.
bool GroupLink::Take() {
  // The leader sends nothing: what is readable is its end going.
  char byte;
  const ssize_t got = recv(descriptor_, &byte, sizeof byte, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
  if (got > 0) return false;
  // A socket at its end stays readable and would wake every later wait at once. The destructor
  // still closes it.
  UnwatchDescriptor(descriptor_);
  ending_.Request();
  return false;
}

// MSG_NOSIGNAL keeps a send to a leader that has gone from raising SIGPIPE.
void GroupLink::Send(const GroupInput& input) {
  // A leader that reads slowly loses input rather than stopping the follower's figure.
  send(descriptor_, &input, sizeof input, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Does nothing in a process without a link, so callers need not ask whether they follow.
void SendToLeader(const GroupInput& input) {
  if (theLink) theLink->Send(input);
}

}  // namespace win16::host
