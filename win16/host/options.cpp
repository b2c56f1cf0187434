#include "win16/host/options.h"

#include <charconv>
#include <string_view>
#include <strings.h>

#ifndef GYRELL_VERSION
#define GYRELL_VERSION "0.0.0"
#endif

namespace win16::host {
namespace {

constexpr const char* kUsage =
    "Usage: gyrell [HOST OPTION]... [COMMAND LINE]\n"
    "Runs the KX Gyrell screen saver.  The arguments that are not host options make the\n"
    "program's command line: \"/s\" starts the saver full screen, \"/c\" or anything else\n"
    "opens its setup dialog.\n"
    "\n"
    "Host options:\n"
    "  --profile-dir DIR   keep bare profile files such as control.ini in DIR\n"
    "                      (default: $XDG_CONFIG_HOME/gyrell or ~/.config/gyrell)\n"
    "  --window WxH        show the screen in a window of W x H pixels (1 to 4096 each);\n"
    "                      without it the saver covers the desktop and setup gets 640x480\n"
    "  --headless          no display: run in memory with a virtual clock\n"
    "  --record FILE.gif   record what the screen shows to an animated GIF\n"
    "  --seconds N         end the run after N seconds (virtual seconds when headless)\n"
    "  --start-tick N      the tick count at start, 0 to 4294967295 (and so the saver's seed)\n"
    "  --timer-ms N        resolution of the platform timer, 1 to 1000 ms (default 55)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --                  end of host options: the rest belongs to the command line\n"
    "\n"
    "Exit status: 0 or 1 as the program ends (setup ends with 1), 2 for a bad host option\n"
    "or a recording that cannot be written.\n";

constexpr const char* kHint = "Try 'gyrell --help' for more information.\n";

CommandLine Failure(const std::string& what) {
  return CommandLine{std::nullopt, "gyrell: " + what + "\n" + kHint, kHostFailure};
}

// A decimal number without sign or blanks, from `low` to `high`.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [last, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || last != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto width = ParseNumber(text.substr(0, x), 1, 4096);
  auto height = ParseNumber(text.substr(x + 1), 1, 4096);
  if (!width || !height) return std::nullopt;
  return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const char* moduleDescription) {
  Options options;
  std::vector<std::string_view> rest;
  bool hostOptions = true;

  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (!hostOptions || !argument.starts_with("--")) {
      rest.push_back(argument);
      continue;
    }
    if (argument == "--") {
      hostOptions = false;
      continue;
    }

    std::string_view name = argument;
    std::optional<std::string_view> attached;
    if (size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
    }

    if (name == "--help" || name == "--version" || name == "--headless") {
      if (attached) return Failure("option " + Quoted(name) + " takes no value");
      if (name == "--help") return CommandLine{std::nullopt, kUsage, 0};
      if (name == "--version") {
        return CommandLine{std::nullopt,
                           std::string("gyrell " GYRELL_VERSION " (") + moduleDescription + ")\n",
                           0};
      }
      options.headless = true;
      continue;
    }

    bool known = name == "--profile-dir" || name == "--window" || name == "--record" ||
                 name == "--seconds" || name == "--start-tick" || name == "--timer-ms";
    if (!known) return Failure("unknown option " + Quoted(name));

    // The value: attached after "=", or the next argument unless that is an option itself.
    std::string_view value;
    if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size() && !std::string_view(arguments[i + 1]).starts_with("--")) {
      value = arguments[++i];
    }
    if (value.empty()) return Failure("option " + Quoted(name) + " needs a value");

    if (name == "--profile-dir") {
      options.profileDirectory = std::string(value);
    } else if (name == "--record") {
      options.recordFile = std::string(value);
    } else if (name == "--window") {
      options.window = ParseWindowSize(value);
      if (!options.window) {
        return Failure("--window: " + Quoted(value) +
                       " is not WxH with W and H from 1 to 4096, such as 800x600");
      }
    } else {
      uint32_t low = name == "--timer-ms" ? 1 : 0;
      uint32_t high = name == "--timer-ms" ? 1000 : UINT32_MAX;
      auto number = ParseNumber(value, low, high);
      if (!number) {
        return Failure(std::string(name) + ": " + Quoted(value) + " is not a whole number from " +
                       std::to_string(low) + " to " + std::to_string(high));
      }
      (name == "--seconds" ? options.seconds
       : name == "--start-tick" ? options.startTick
                                : options.timerMs) = *number;
    }
  }

  for (size_t i = 0; i < rest.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += rest[i];
  }
  return CommandLine{options, "", 0};
}

bool IsSaverSwitch(const std::string& commandLine) {
  for (const char* saverSwitch : {"/s", "-s", "s"}) {
    if (strcasecmp(commandLine.c_str(), saverSwitch) == 0) return true;
  }
  return false;
}

}  // namespace win16::host
