// sway on no screen at all (its headless backend, the pixman renderer), for the saver as a native
// Wayland client: outputs side by side, each with a bar, in a runtime directory of the test's own.
// sway refuses to run as root, so a test run by root starts it as the user nobody.  Input comes
// from a virtual keyboard and pointer (wayland_input), screenshots from grim.
#pragma once

#include "desktop.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

class Sway {
 public:
  // The bar's colour, which nothing else on the outputs has.
  static constexpr uint32_t BarColour = 0xFF00FF;
  struct Output {
    int width, height;
  };
  // sway, swaymsg, grim and the input helper are there.
  static bool Installed();

  // `config`: more of sway's configuration (bindings, run as sway's user), in which @RUNTIME@
  // stands for the runtime directory.
  explicit Sway(const std::vector<Output>& outputs, const std::string& config = "");
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // Where clients connect: a WAYLAND_DISPLAY.
  const std::string& Socket() const { return socket_; }
  // A file in the runtime directory, which sway's user may write (what bindings run writes).
  std::string File(const std::string& name) const { return runtime_.File(name); }
  // The outputs' names, in the order sway made them ("HEADLESS-1", ...).
  std::string OutputName(int index) const { return "HEADLESS-" + std::to_string(index + 1); }
  // What the output shows; empty when grim cannot read it.
  Image Screenshot(int output) const;
  // Runs swaymsg with the command; true when sway carried it out.
  bool Message(const std::string& command) const;
  // Kills sway at once (SIGKILL), as a crash would: its clients lose their connections.
  void Kill();
  // A window whose app_id is `appId` is in sway's tree.
  bool HasWindow(const std::string& appId) const;
  // Such a window as sway keeps it: floating or tiled, its content's size, its border ("normal"
  // has a title bar).
  struct Window {
    bool floating = false;
    int width = 0, height = 0;
    std::string border;
  };
  std::optional<Window> FindWindow(const std::string& appId) const;
  // Another client of the compositor, ended with it: NAME=VALUE in `environment` set too.
  pid_t Start(const std::vector<std::string>& argv,
              const std::vector<std::string>& environment = {});
  // The environment for the saver as this compositor's client (see Saver).
  std::vector<std::string> ClientEnvironment() const;

 private:
  TempDir runtime_{"gyrell-sway"};
  std::string socket_;
  std::string ipc_;
  pid_t pid_ = -1;
  std::vector<pid_t> clients_;
};

// The virtual keyboard (of a layout and its variant, as setxkbmap names them) and pointer on
// sway's seat.
class VirtualInput {
 public:
  explicit VirtualInput(const Sway& sway, const std::string& layout = "us",
                        const std::string& variant = "");
  ~VirtualInput();
  VirtualInput(const VirtualInput&) = delete;
  VirtualInput& operator=(const VirtualInput&) = delete;

  // Linux's key code (KEY_A ...) down or up.
  void Key(int code, bool down);
  // Linux's key codes, pressed and released in turn, each held with `with` down.
  void Tap(int code, int with = 0);
  // Types the lower-case letters of `text`.
  void Type(const std::string& text);
  // Presses keys as xdotool's key does: keysyms' names, after modifiers ("ctrl+z"), each with
  // the modifiers of the level of the layout that has it.
  void Press(const std::string& keys);
  void Move(int dx, int dy);
  void Click(int button);
  // True once the compositor has had all input before it.
  bool Sync();

 private:
  bool Send(const std::string& line);
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

}  // namespace e2e
