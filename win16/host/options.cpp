#include "win16/host/options.h"

#include "win16/host/display.h"
#include "win16/host/messages.h"
#include "win16/host/outcome.h"

#include <strings.h>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#ifndef GYRELL_VERSION
// This has to be a string literal, since the --version text joins it to the literals beside it.
#define GYRELL_VERSION "0.0.0"
#endif

namespace win16::host {
namespace {

constexpr const char* kHint = "Try 'gyrell --help' for more information.\n";

CommandLine Failure(const std::string& what) {
  return CommandLine{std::nullopt, ProgramName() + ": " + what + "\n" + kHint, kHostFailure};
}

// A decimal number without sign or blanks, from `low` to `high`.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // The emptiness test must come first, as front() needs a character. Below, `last != end` refuses
  // trailing text such as "12ms", and from_chars itself reports a number too large for 32 bits,
  // such as 4294967296.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [last, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || last != end || value < low || value > high) return std::nullopt;
  return value;
}

// How an option takes its value into the options, or the problem with the value.
using Take = Done (*)(Options& options, std::string_view name, std::string_view value);

Done TakeWindow(Options& options, std::string_view name, std::string_view value) {
  const size_t x = value.find('x');
  std::optional<uint32_t> width, height;
  if (x != std::string_view::npos) {
    width = ParseNumber(value.substr(0, x), 1, 4096);
    height = ParseNumber(value.substr(x + 1), 1, 4096);
  }
  if (!width || !height) {
    return Problem::Failed(std::string(name) + ": " + Quoted(value) +
                           " is not WxH with W and H from 1 to 4096, such as 800x600");
  }
  options.window = WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
  return {};
}

template <std::optional<std::string> Options::*Field>
Done TakeText(Options& options, std::string_view, std::string_view value) {
  options.*Field = std::string(value);
  return {};
}

template <std::optional<uint32_t> Options::*Field, uint32_t Low, uint32_t High>
Done TakeNumber(Options& options, std::string_view name, std::string_view value) {
  const std::optional<uint32_t> number = ParseNumber(value, Low, High);
  if (!number) {
    return Problem::Failed(std::string(name) + ": " + Quoted(value) +
                           " is not a whole number from " + std::to_string(Low) + " to " +
                           std::to_string(High));
  }
  options.*Field = *number;
  return {};
}

Done TakeDisplay(Options& options, std::string_view name, std::string_view value) {
  std::string known;
  for (const DisplayBackend& backend : DisplayBackends()) {
    if (value == backend.name) {
      options.display = backend.name;
      return {};
    }
    known += known.empty() ? "" : ", ";
    known += backend.name;
  }
  return Problem::Failed(std::string(name) + ": " + Quoted(value) +
                         " is no display; the displays are " + known);
}

// An X window id as XScreenSaver gives one: decimal, or hexadecimal after "0x"; never 0 (None).
std::optional<uint32_t> ParseWindowId(std::string_view text) {
  int base = 10;
  // from_chars does not accept a "0x" prefix even in base 16, so it is removed here. "0x3a" gives
  // 58; "3a" stays decimal, stops at the 'a' and is refused; "0x" alone leaves an empty text and
  // is refused as well.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t id = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  auto [last, error] = std::from_chars(text.data(), end, id, base);
  if (error != std::errc{} || last != end || id == 0) return std::nullopt;
  return id;
}

Done TakeWindowId(Options& options, std::string_view name, std::string_view value) {
  const std::optional<uint32_t> id = ParseWindowId(value);
  if (!id) {
    return Problem::Failed(std::string(name) + ": " + Quoted(value) +
                           " is no window id (a number above 0, decimal or 0x hexadecimal)");
  }
  options.embed = EmbeddedWindow{*id};
  return {};
}

// The window XScreenSaver made for its hack, when it names one; else the root window itself.
Done TakeRoot(Options& options, std::string_view, std::string_view) {
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  if (!given || !*given) {
    options.embed = EmbeddedWindow{};
    return {};
  }
  return TakeWindowId(options, "-root: $XSCREENSAVER_WINDOW", given);
}

Done TakeHeadless(Options& options, std::string_view, std::string_view) {
  options.display = "headless";
  return {};
}

// The host's options, in the order --help lists them.  An option with a value placeholder takes
// a value; one without is a switch.  --help and --version have no Take: they end the parsing.
struct HostOption {
  std::string_view name;
  std::string_view value;  // the placeholder in --help; empty for a switch
  std::string_view help;   // lines apart by '\n'
  // Parsing calls this for every row but --help and --version, which it handles by name first;
  // another row with nullptr here would crash when used.
  Take take;
};

constexpr HostOption kHostOptions[] = {
    {"--profile-dir", "DIR",
     "keep bare profile files such as control.ini in DIR\n"
     "(default: $XDG_CONFIG_HOME/gyrell or ~/.config/gyrell)",
     TakeText<&Options::profileDirectory>},
    {"--window", "WxH",
     "a screen of W x H pixels (1 to 4096 each), shown in a window;\n"
     "without it the saver covers the desktop and setup gets 640x480",
     TakeWindow},
    {"--scale", "N",
     "draw every pixel of the screen as N x N, 1 to 16 (default 1; setup\n"
     "takes the largest that fits on a desktop at least twice its size)",
     TakeNumber<&Options::scale, 1, 16>},
    {"--display", "NAME", "show the screen on that display (see below)", TakeDisplay},
    {"--headless", "", "no display: run in memory with a virtual clock", TakeHeadless},
    {"-root", "",
     "the saver drawn into the window $XSCREENSAVER_WINDOW names, else\n"
     "into the root window, as XScreenSaver runs its hacks; the input\n"
     "stays with the window's owner",
     TakeRoot},
    {"--root", "", "the same as -root (XScreenSaver 6 writes it so)", TakeRoot},
    {"-window-id", "ID", "the saver drawn into the X window ID (decimal or 0x hexadecimal)",
     TakeWindowId},
    {"--window-id", "ID", "the same as -window-id", TakeWindowId},
    {"--monitor", "N",
     "the saver on monitor N alone (0 the first, as the display lists\n"
     "them); without it, full screen, one figure on each monitor",
     TakeNumber<&Options::monitor, 0, 255>},
    {"--record", "FILE.gif", "record what the screen shows to an animated GIF",
     TakeText<&Options::recordFile>},
    {"--seconds", "N", "end the run after N seconds (virtual seconds when headless)",
     TakeNumber<&Options::seconds, 0, UINT32_MAX>},
    {"--start-tick", "N", "the tick count at start, 0 to 4294967295 (and so the saver's seed)",
     TakeNumber<&Options::startTick, 0, UINT32_MAX>},
    {"--timer-ms", "N", "resolution of the platform timer, 1 to 1000 ms (default 55)",
     TakeNumber<&Options::timerMs, 1, 1000>},
    {"--help", "", "show this help and exit", nullptr},
    {"--version", "", "show the version and exit", nullptr},
};

// Two columns: the option with its placeholder, then its help, each further line of it under
// the first.
std::string Usage() {
  constexpr size_t kColumn = 22;
  auto row = [](std::string_view left, std::string_view help) {
    std::string line = "  ";
    line += left;
    // "--scale N" with its indent takes 11 characters and gets 11 blanks to reach column 22. A
    // left part that fills the column still gets one blank before its help.
    line.append(line.size() < kColumn ? kColumn - line.size() : 1, ' ');
    for (char c : help) {
      line += c;
      if (c == '\n') line.append(kColumn, ' ');
    }
    return line + "\n";
  };
  std::string usage =
      "Usage: gyrell [HOST OPTION]... [COMMAND LINE]\n"
      "Runs the KX Gyrell screen saver.  The arguments that are not host options make the\n"
      "program's command line: \"/s\" starts the saver full screen, \"/c\" or anything else\n"
      "opens its setup dialog.\n"
      "\n"
      "Host options:\n";
  for (const HostOption& option : kHostOptions) {
    std::string left(option.name);
    if (!option.value.empty()) {
      left += ' ';
      left += option.value;
    }
    usage += row(left, option.help);
  }
  usage += row("--", "end of host options: the rest belongs to the command line");
  usage += "\nDisplays, best first (without --display, the first that opens):\n";
  for (const DisplayBackend& backend : DisplayBackends()) usage += row(backend.name, backend.help);
  usage +=
      "\nExit status: 0 or 1 as the program ends (setup ends with 1), 2 for a bad host option,\n"
      "a display or recording that cannot be opened, or a program that would not end.\n";
  return usage;
}

const HostOption* FindOption(std::string_view name) {
  for (const HostOption& option : kHostOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// An argument's option name: what stands before an "=".
std::string_view NameOf(std::string_view argument) {
  // Without an "=", find gives npos and substr returns the whole argument. ParseCommandLine relies
  // on this: a name shorter than its argument means that a value is attached.
  return argument.substr(0, argument.find('='));
}

// Every "--" argument is meant as a host option; of the single-dash ones, only those the table
// names (XScreenSaver's), since "-s" and "-c" belong to the program's command line.
bool IsHostOption(std::string_view argument) {
  return argument.starts_with("--") || (argument.starts_with("-") && FindOption(NameOf(argument)));
}

// A run on one monitor is the saver full screen there.
Done CheckMonitor(const Options& options) {
  if (!options.monitor) return {};
  if (options.embed) {
    return Problem::Failed("--monitor: an embedded run covers the window it is given");
  }
  if (options.window) {
    return Problem::Failed("--monitor: the saver covers a monitor or has a window, not both");
  }
  if (!IsSaverSwitch(options.commandLine)) {
    return Problem::Failed("--monitor: only the saver (/s) covers a monitor");
  }
  return {};
}

// An embedded run is the saver in another program's window: what else the options ask must
// agree with that.
Done CheckEmbedding(Options& options) {
  constexpr std::string_view kEmbedded = "embedded";
  if (!options.embed) {
    if (options.display == kEmbedded) {
      return Problem::Failed(
          "--display: 'embedded' draws only into the window -root or -window-id gives");
    }
    return {};
  }
  if (options.display && options.display != kEmbedded) {
    return Problem::Failed(
        "--display: -root and -window-id draw through the display 'embedded', not " +
        Quoted(*options.display));
  }
  if (options.window) {
    return Problem::Failed("--window: an embedded run takes the size of its window");
  }
  if (!options.commandLine.empty() && !IsSaverSwitch(options.commandLine)) {
    return Problem::Failed("-root and -window-id run the saver; the command line " +
                           Quoted(options.commandLine) + " asks for something else");
  }
  if (!FindDisplayBackend(kEmbedded)) {
    return Problem::Failed(
        "-root and -window-id draw through the display 'embedded', which this build is without");
  }
  options.display = std::string(kEmbedded);
  options.commandLine = "/s";
  return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const char* moduleDescription) {
  Options options;
  std::vector<std::string_view> rest;
  bool hostOptions = true;

  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (!hostOptions || !IsHostOption(argument)) {
      rest.push_back(argument);
      continue;
    }
    if (argument == "--") {
      hostOptions = false;
      continue;
    }

    const std::string_view name = NameOf(argument);
    std::optional<std::string_view> attached;
    if (name.size() < argument.size()) attached = argument.substr(name.size() + 1);
    const HostOption* option = FindOption(name);
    if (!option) return Failure("unknown option " + Quoted(name));

    if (option->value.empty()) {
      if (attached) return Failure("option " + Quoted(name) + " takes no value");
      if (name == "--help") return CommandLine{std::nullopt, Usage(), 0};
      if (name == "--version") {
        std::string version = "gyrell " GYRELL_VERSION " (";
        version += moduleDescription;
        version += ")\n";
        return CommandLine{std::nullopt, version, 0};
      }
      if (Done taken = option->take(options, name, ""); !taken) {
        return Failure(taken.problem().text);
      }
      continue;
    }

    // The value: attached after "=", or the next argument unless that is an option itself.
    std::string_view value;
    if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size() && !IsHostOption(arguments[i + 1])) {
      value = arguments[++i];
    }
    if (value.empty()) return Failure("option " + Quoted(name) + " needs a value");
    if (Done taken = option->take(options, name, value); !taken) {
      return Failure(taken.problem().text);
    }
  }

  for (size_t i = 0; i < rest.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += rest[i];
  }
  if (Done fits = CheckMonitor(options); !fits) return Failure(fits.problem().text);
  if (Done fits = CheckEmbedding(options); !fits) return Failure(fits.problem().text);
  return CommandLine{options, "", 0};
}

std::string Quoted(std::string_view text, size_t longest) {
  if (text.size() <= longest) return "'" + std::string(text) + "'";
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
  // back, so a character is dropped whole: with a two-byte character at 63 and 64 and a limit of
  // 64, 63 bytes remain.
  size_t cut = longest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) +
         " bytes)";
}

std::vector<std::string> FollowerArguments(const Options& options, int monitor) {
  // Each value attached after "=", so that one beginning with "-" is still the option's value.
  std::vector<std::string> arguments;
  if (options.profileDirectory) arguments.push_back("--profile-dir=" + *options.profileDirectory);
  if (options.scale) arguments.push_back("--scale=" + std::to_string(*options.scale));
  if (options.display) arguments.push_back("--display=" + *options.display);
  if (options.timerMs) arguments.push_back("--timer-ms=" + std::to_string(*options.timerMs));
  arguments.push_back("--monitor=" + std::to_string(monitor));
  arguments.push_back("--");
  arguments.push_back(options.commandLine);
  return arguments;
}

bool IsSaverSwitch(const std::string& commandLine) {
  for (const char* saverSwitch : {"/s", "-s", "s"}) {
    // The whole string has to match, so "/S" passes but "/s 1" does not.
    if (strcasecmp(commandLine.c_str(), saverSwitch) == 0) return true;
  }
  return false;
}

}  // namespace win16::host
