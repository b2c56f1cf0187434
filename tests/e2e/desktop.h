// A desktop of its own for each end-to-end test: an X server (Xvfb; Xorg's dummy driver for
// monitors that are outputs), the saver started on it (or on a Wayland compositor there), input
// through xdotool and screenshots read with Xlib through the windows' colormaps.
#pragma once

#include "common/temp_dir.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How long a test waits for what must come: long, since on a loaded machine and under the
// sanitizers the saver, the X server and the window managers take their time, and a wait whose
// condition comes ends when it comes.
inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);

// Polls `condition` every 50 ms until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kWaitLimit);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3

  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  // Pixels whose colour differs from `colour`.
  size_t CountOther(uint32_t colour) const;
  size_t DistinctColours() const;
};

// Fraction of pixels that differ between two screenshots of the same size.
double ChangedFraction(const Image& a, const Image& b);

using TempDir = gyrell::test::TempDir;

// An X window id, as xdotool, xprop and wmctrl know it; 0 is none.
using WindowId = unsigned long;

// A window as the X server has it: where it lies on the screen and whether it is shown.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;  // mapped, and all its ancestors mapped
};

// An Xvfb screen of `screen` ("WxHxD") on a display number it picks itself (-displayfd), kept
// when its last client goes (-noreset), ending with the process that started it.  Throws when it
// does not start.
struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};
XServer StartXvfb(const std::string& screen);

class Desktop {
 public:
  struct Options {
    int width = 0, height = 0;
    // A command such as "openbox" (its words apart by spaces); none when empty.
    std::string windowManager = "";
    int monitors = 1;
    // Which of the monitors, counted from the left, RandR names the primary; none when -1.
    int primary = -1;
    // Each monitor an output of its own, as a graphics card with a monitor on each connector has
    // (Xorg with its dummy driver); else RandR monitors over Xvfb's one output, as
    // `xrandr --setmonitor` splits a screen.
    bool outputs = false;
    // The screen's depth, and so the visuals Xvfb offers on it.  24: TrueColor by
    // default, DirectColor (256 entries per channel) and 32-bit TrueColor too.  16: TrueColor by
    // default (red, green and blue in 5, 6 and 5 bits), DirectColor (64 entries per channel) and
    // 32-bit TrueColor.  8: PseudoColor by default (256 entries), and GrayScale, StaticGray,
    // StaticColor, TrueColor and DirectColor (3, 3 and 2 bits, 8 entries per channel), all of
    // depth 8.  At every depth one colormap at a time is installed.
    int depth = 24;
  };

  // A bare X server of that size and depth; with a window manager, that window manager runs on
  // it, in a home directory of its own, once it has taken the screen.  With `monitors` above 1
  // the screen is that many monitors side by side, of equal width.
  explicit Desktop(const Options& options);
  Desktop(int width, int height, const std::string& windowManager = "", int monitors = 1)
      : Desktop(Options{width, height, windowManager, monitors}) {}
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& Display() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Depth() const { return depth_; }
  // What the screen shows: each window's pixels seen through its own colormap (a window that
  // keeps a palette in the X server), every other pixel through the default colormap.  Empty
  // when the server cannot be read.
  Image Screenshot() const;
  // What the window itself holds, through its own colormap (under a compositing manager, its
  // pixels off screen); empty when it cannot be read.
  Image WindowShot(WindowId window) const;
  // The window's colormap is installed: the colours Screenshot gives its pixels are the ones the
  // screen shows.  False for a window that is not there.
  bool ColormapInstalled(WindowId window) const;
  // Runs xdotool with the given arguments on this desktop; true when it succeeded.
  bool Xdotool(const std::string& arguments) const;
  // The keyboard's layout, as setxkbmap names it ("de"; "us" with the variant "intl").
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant = "") const;
  // Starts another program on this desktop; it ends with the desktop.
  pid_t Start(const std::vector<std::string>& argv);
  // Kills the X server at once (SIGKILL), as a crash would: its clients lose their connections.
  void KillServer();
  // Stops the X server (SIGSTOP) and lets it go on (SIGCONT): meanwhile a client that connects,
  // or waits for an answer, waits.
  void PauseServer();
  void ResumeServer();

  // A window named `title`, mapped or not, of process `pid` unless that is 0 (a client that does
  // not tell its process); 0 when there is none.
  WindowId FindWindow(const std::string& title, pid_t pid = 0) const;
  // Every window named `title`, mapped or not.
  std::vector<WindowId> FindWindows(const std::string& title) const;
  std::optional<WindowPlace> Place(WindowId window) const;
  // The atoms of the window's _NET_WM_STATE, such as "_NET_WM_STATE_FULLSCREEN".
  std::vector<std::string> State(WindowId window) const;
  // A CARDINAL property of the window, or of the root window when `window` is 0, such as
  // _NET_WM_DESKTOP; nothing when it is not set.
  std::optional<unsigned long> Cardinal(WindowId window, const std::string& property) const;
  // The window manager's clients from the bottom of the stacking order to its top.
  std::vector<WindowId> Stacking() const;

  // What other clients can do to a window, through the window manager; true when sent.
  // A close request is _NET_CLOSE_WINDOW (wmctrl -c), which the window manager passes on to the
  // client as WM_DELETE_WINDOW; xdotool's windowclose and windowkill are no requests: they destroy
  // the window and kill the client.
  bool RequestClose(WindowId window) const;
  bool Minimise(WindowId window) const;  // WM_CHANGE_STATE to IconicState
  bool Unmap(WindowId window) const;     // the window unmapped behind its client's back
  bool SwitchDesktop(int number) const;  // _NET_CURRENT_DESKTOP asked for (wmctrl -s)

 private:
  // Runs a program on this desktop and returns what it wrote, or nothing when it failed.
  std::optional<std::string> Run(const std::vector<std::string>& argv) const;
  bool WindowManagerReady() const;
  bool ManagesWindows() const;
  void Stop();

  int width_;
  int height_;
  int depth_;
  pid_t server_ = -1;
  std::string display_;
  TempDir home_;                 // the home of the desktop's programs
  std::vector<pid_t> programs_;  // the window manager and other programs, each a process group
};

// A Wayland compositor, weston, in a window covering a desktop: a plain background of
// `Background` and no panel.
class Compositor {
 public:
  static constexpr uint32_t Background = 0x808080;
  static bool Installed();  // weston can be run
  static bool XwaylandInstalled();

  // With `xwayland`, weston also runs Xwayland for X clients, on the X display XDisplay names.
  // `outputs` side by side, of equal widths, cover the desktop.
  explicit Compositor(const Desktop& desktop, bool xwayland = false, int outputs = 1);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Where clients connect: a WAYLAND_DISPLAY.
  std::string Socket() const { return runtime_.File("wayland-gyrell"); }
  // Xwayland's display (":N"), which weston picks itself; empty without Xwayland.
  std::string XDisplay() const;

 private:
  TempDir runtime_;
  pid_t pid_ = -1;
};

// A running build/gyrell on a desktop, or under a compositor as a Wayland client, with a profile
// directory of its own.
class Saver {
 public:
  Saver(const Desktop& desktop, const std::vector<std::string>& arguments,
        const std::string& profileDir);
  Saver(const Compositor& compositor, const std::vector<std::string>& arguments,
        const std::string& profileDir);
  // On no desktop at all: `environment` holds NAME=VALUE to set and NAME to unset.
  Saver(const std::vector<std::string>& arguments, const std::string& profileDir,
        std::vector<std::string> environment);
  ~Saver();
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the program to end; returns its exit code, or -1 when it is still running.
  int WaitExit(std::chrono::milliseconds timeout = kWaitLimit);
  // What it has written on stderr so far (also copied to the test's own when it goes).
  std::string Errors() const;

 private:
  TempDir output_{"gyrell-stderr"};
  pid_t pid_ = -1;
  int status_ = -1;
};

// Waits until the saver's figure is whole: what is not black on the screen has stopped growing
// for `still`.  The rings are drawn one a frame, so how long that takes depends on the machine.
bool WaitUntilFigureWhole(const Desktop& desktop,
                          std::chrono::milliseconds still = std::chrono::seconds(1));

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// Writes a screenshot as a PNG file (through ImageMagick's convert); true when it is written.
bool WritePng(const Image& image, const std::string& path);

}  // namespace e2e
