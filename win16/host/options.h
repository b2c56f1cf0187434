// The host's own command-line options (each begins with "--", but for XScreenSaver's "-root" and
// "-window-id") and the program's command line, which the remaining arguments make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};

// The X window an embedded run draws into, as XScreenSaver's hacks do: the window's owner keeps
// its input, and the screen is the window's size.
struct EmbeddedWindow {
  uint32_t id = 0;  // 0: the root window of the display's default screen
  bool operator==(const EmbeddedWindow&) const = default;
};

struct Options {
  std::optional<std::string> profileDirectory;
  std::optional<WindowSize> window;
  std::optional<uint32_t> scale;       // every emulated pixel shown N x N
  std::optional<std::string> display;  // the name of a display backend (display.h)
  std::optional<std::string> recordFile;
  std::optional<uint32_t> seconds;
  std::optional<uint32_t> startTick;
  std::optional<uint32_t> timerMs;
  std::optional<EmbeddedWindow> embed;  // -root or -window-id: the saver drawn into that window
  std::optional<uint32_t> monitor;      // the saver on that monitor alone
  std::string commandLine;              // the other arguments, joined with single spaces
  bool operator==(const Options&) const = default;
};

// The exit code of a host failure: a bad option, a recording that cannot be written, a program
// given up on because it did not end when asked.  The program's own exit codes are 0 and 1.
constexpr int kHostFailure = 2;

// What the arguments ask for: a run with `options`, or `text` to print (on stdout for exit code 0,
// else on stderr) and the process to exit with `exitCode`.
struct CommandLine {
  std::optional<Options> run;
  std::string text;
  int exitCode = 0;
};

// `arguments` excludes the program's name.  Host options may stand anywhere; "--" ends them.
// A value follows its option as the next argument or after "=".  "-root" reads the window from
// $XSCREENSAVER_WINDOW when that is set.  An embedded run is the saver: its command line becomes
// "/s", and any other command line is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const char* moduleDescription);

// The arguments (without the program's name) of a run of the saver on `monitor` alone that
// follows the run of `options`: what shapes the figure and where it shows (the profile, the
// scale, the display, the timer) passes on; what belongs to the leader alone does not: its
// recording and its --seconds (the group ends with the leader), and its --start-tick (each
// monitor draws its own figure).
std::vector<std::string> FollowerArguments(const Options& options, int monitor);

// True for the saver switch "/s", "-s" or "s" in either case, as the whole command line.
bool IsSaverSwitch(const std::string& commandLine);

// Input quoted in a message: 'text' whole up to `longest` bytes; longer, its first `longest`
// bytes (never half a UTF-8 character) then "..." and its full length, as 'text...' (100000
// bytes), so that a long argument cannot flood the terminal.  A path is shown whole up to the
// longest path the system opens.
std::string Quoted(std::string_view text, size_t longest = 64);

}  // namespace win16::host
