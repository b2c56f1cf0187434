// A full-screen saver on a desktop of several monitors is a group of runs, one on each monitor,
// each a whole platform with its own figure and palette, as XScreenSaver runs one hack on each
// monitor.  The run on the monitor the prompt belongs on is the leader: it holds the input for
// all.  Every other monitor gets a follower: this executable started again with --monitor N and
// one end of a socket pair (the group's descriptor), whose number GYRELL_GROUP gives.
//
// The group's descriptor:
//   - a follower ends when its end reads end of file: the leader has ended, or died;
//   - a follower sends the input its own window gets (where no grab holds it for the leader) as
//     records of exactly sizeof(GroupInput) bytes, one a message (SOCK_SEQPACKET, so that a
//     record never arrives in parts), in the machine's own byte order;
//   - the leader sends nothing.
// The leader hands what comes to its platform as its own input, by the rule of PlaceOnLeader.
#pragma once

#include "win16/host/options.h"
#include "win16/host/screen_area.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

class Ending;

// Names the follower's end of the group's descriptor in its environment.
inline constexpr const char* kGroupVariable = "GYRELL_GROUP";

// One input of a follower's window.
struct GroupInput {
  enum Kind : uint8_t {
    kMotion = 1,  // the pointer moved to x, y
    kButton = 2,  // a mouse button (`code`: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) at x, y
    kKey = 3,     // a key (`code`: its virtual key; `scan`, `extended`: its place; `text`)
    kText = 4,    // characters typed apart from any key press (`text`)
  };
  uint8_t kind = 0;
  uint8_t down = 0;      // button, key: 1 pressed, 0 released
  uint8_t extended = 0;  // key: `scan` is an extended scan code
  uint8_t scan = 0;      // key: the scan code of the US keyboard's key at its place; 0: of `code`
  int16_t monitor = 0;   // the sender's monitor
  uint16_t code = 0;
  int32_t x = 0, y = 0;           // motion, button: on the sender's screen
  int32_t width = 0, height = 0;  // the sender's screen
  char text[16] = {};             // key, text: UTF-8, up to 15 bytes, the rest 0
};
static_assert(sizeof(GroupInput) == 40, "the record's size is the group's wire format");

// Text of at most 15 bytes, cut before a UTF-8 character that would not fit whole.
void SetGroupText(GroupInput& input, std::string_view text);

// Where input at x, y on another monitor's screen of `sender`'s size lands on the leader's
// screen: the pointer at the same relative place, so that its motion anywhere counts as motion;
// a button press at the point of the leader's screen edge nearest that place, so that a click
// elsewhere makes an end request but never presses a button of the prompt in the middle.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
Point PlaceOnLeader(Point at, WindowSize sender, WindowSize leader, bool press);

// Which of `monitors` get a run of the group, the leader's first: `home` (the monitor the prompt
// belongs on) or the largest monitor that holds it whole, then each other monitor that no monitor
// taken already holds whole.  Monitors that show the same picture (mirrored, or one inside
// another) get one run, so that no figure's window lies over the leader's and its prompt.
std::vector<int> GroupMonitors(const std::vector<ScreenArea>& monitors, int home);

// Hands one record to this process's platform, on a leader's screen of `leader`'s size.
void HandToPlatform(const GroupInput& input, WindowSize leader);

// The leader's side: its followers, each a process and the leader's end of its descriptor.
class MonitorGroup {
 public:
  MonitorGroup() = default;
  ~MonitorGroup() { End(); }
  MonitorGroup(const MonitorGroup&) = delete;
  MonitorGroup& operator=(const MonitorGroup&) = delete;

  // Starts `executable` once for each of `monitors` with `arguments(monitor)` (argv[0] excluded)
  // and the environment of this process plus kGroupVariable.  Every real-time wait of this
  // process then wakes on the followers' input, which goes to the platform on a screen of
  // `leader`'s size.  A follower that cannot be started is said on stderr; the others go on.
  void Start(const std::string& executable, const std::vector<int>& monitors,
             const std::function<std::vector<std::string>(int monitor)>& arguments,
             WindowSize leader);
  // Ends the group: each follower's descriptor is closed, so that it ends, and it is waited for
  // up to kEndWaitMs (all together), then killed.  Returns at once when there is none.
  void End();
  // The followers still running or not yet waited for.
  std::vector<pid_t> Followers() const;

  static constexpr int kEndWaitMs = 3000;

 private:
  struct Follower {
    int monitor;
    pid_t pid;
    int descriptor;  // -1 once closed
  };
  // Takes what the follower sent; at end of file its descriptor goes.  True when input went to
  // the platform.
  bool Take(Follower& follower);
  void Close(Follower& follower);

  std::vector<Follower> followers_;
  WindowSize leader_{};
};

// The follower's side: the group's descriptor that its environment names, if any.  The variable
// goes from the environment, so that nothing this run starts inherits it, and the descriptor is
// closed on exec.  Nothing when the variable is not set or names no socket (said on stderr).
std::optional<int> TakeGroupDescriptor();

// A follower's link to its leader, for the run's life: the run is asked to end when the leader's
// end goes (every real-time wait wakes on it), and SendToLeader writes through it.
class GroupLink {
 public:
  GroupLink(int descriptor, Ending& ending);
  ~GroupLink();
  GroupLink(const GroupLink&) = delete;
  GroupLink& operator=(const GroupLink&) = delete;

  void Send(const GroupInput& input);

 private:
  bool Take();
  int descriptor_;
  Ending& ending_;
};

// Sends one input to the leader, when this process is a follower; a leader gone meanwhile ends
// the run through its link.
void SendToLeader(const GroupInput& input);

}  // namespace win16::host
