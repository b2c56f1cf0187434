/*
 * Feeds argument lists to ParseCommandLine and checks what comes back: options to run with, or a
 * text and an exit code, 2 for a refusal and 0 for help and version. Good lines are compared as
 * whole Options, so a field set without being asked for fails as well; refusals are matched by how
 * their message begins. Expectations that name displays follow those built in. The embedding test
 * changes an environment variable between its tables, so its steps depend on their order. A
 * follower's arguments are checked by parsing them back.
 */
#include "win16/host/options.h"

#include "win16/host/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace win16::host {
namespace {

using Arguments = std::vector<std::string>;
// Handed to each parse; the version text shows it in brackets.
constexpr const char* kDescription = "SCRNSAVE : KX Gyrell";

// Arguments as a shell would have split them, without the program's name, and the complete result
// expected.
struct GoodLine {
  Arguments arguments;
  Options expected;
};

// Starts from the defaults and applies the change, so a row states only what differs from them. It
// takes a plain function pointer, so the lambdas given to it cannot capture.
Options With(void (*set)(Options&)) {
  Options options;
  set(options);
  return options;
}

TEST(HostOptions, ReadsGoodCommandLines) {
  // A value may follow as the next argument or after "=". One argument stays one value, so "/tmp/p
  // q" keeps its space. Several rows stand on the ends of the ranges: 1 and 4096 for a window's
  // sides, 1 and 16 for the scale, 1 and 1000 for the timer, and 4294967295, the largest 32-bit
  // number, for the start tick. The --monitor rows carry a saver switch, as that option is refused
  // without one.
  const GoodLine lines[] = {
      {{}, Options{}},
      {{"/s"}, With([](Options& o) { o.commandLine = "/s"; })},
      {{"-s"}, With([](Options& o) { o.commandLine = "-s"; })},
      // Host options stand anywhere; the rest joins with single spaces.
      {{"a", "--headless", "b", "c"}, With([](Options& o) {
         o.display = "headless";
         o.commandLine = "a b c";
       })},
      {{"--window", "800x600", "/c"}, With([](Options& o) {
         o.window = WindowSize{800, 600};
         o.commandLine = "/c";
       })},
      {{"--window=1x4096"}, With([](Options& o) {
         o.window = WindowSize{1, 4096};
       })},
      {{"--scale", "1"}, With([](Options& o) { o.scale = 1; })},
      {{"--scale=16", "/c"}, With([](Options& o) {
         o.scale = 16;
         o.commandLine = "/c";
       })},
      {{"--seconds=5", "--start-tick", "4294967295", "--timer-ms", "1"}, With([](Options& o) {
         o.seconds = 5;
         o.startTick = 4294967295u;
         o.timerMs = 1;
       })},
      {{"--seconds", "0", "--start-tick", "0", "--timer-ms", "1000"}, With([](Options& o) {
         o.seconds = 0;
         o.startTick = 0;
         o.timerMs = 1000;
       })},
      {{"--record", "out.gif", "--profile-dir", "/tmp/p q"}, With([](Options& o) {
         o.recordFile = "out.gif";
         o.profileDirectory = "/tmp/p q";
       })},
      // The last of a repeated option counts.
      {{"/S", "--seconds", "3", "--seconds", "7"}, With([](Options& o) {
         o.seconds = 7;
         o.commandLine = "/S";
       })},
      {{"--display", DisplayBackends().front().name, "/s"}, With([](Options& o) {
         o.display = DisplayBackends().front().name;
         o.commandLine = "/s";
       })},
      {{"--display=headless"}, With([](Options& o) { o.display = "headless"; })},
      {{"--monitor", "1", "/s"}, With([](Options& o) {
         o.monitor = 1;
         o.commandLine = "/s";
       })},
      {{"s", "--monitor=0"}, With([](Options& o) {
         o.monitor = 0;
         o.commandLine = "s";
       })},
      // "--" ends the host options.
      {{"--", "--headless", "/s"}, With([](Options& o) { o.commandLine = "--headless /s"; })},
  };
  for (const GoodLine& line : lines) {
    CommandLine parsed = ParseCommandLine(line.arguments, kDescription);
    // Stops the test on a refusal, since the next check reads through parsed.run.
    ASSERT_TRUE(parsed.run) << "for " << ::testing::PrintToString(line.arguments) << ": "
                            << parsed.text;
    EXPECT_EQ(*parsed.run, line.expected) << ::testing::PrintToString(line.arguments);
  }
}

TEST(HostOptions, RefusesBadOptionsWithExitCode2) {
  // Put together from the displays present, so the expected message fits a build with any set of
  // them.
  std::string displays;  // those built, best first
  for (const DisplayBackend& backend : DisplayBackends()) {
    displays += (displays.empty() ? "" : ", ") + std::string(backend.name);
  }
  // Each text is only the beginning expected, so a row may leave the range out. A value that
  // starts with two dashes counts as the next option, so "--record --headless" lacks its value,
  // whereas "-5" is taken as a value and then refused as a number. Signs, spaces, fractions and
  // hexadecimal are refused too, and most limits are tried one step outside: 4294967296, 1001,
  // 4097, 17 and 256.
  const std::pair<Arguments, std::string> lines[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"/s", "--Headless"}, "unknown option '--Headless'"},
      {{"--seconds"}, "option '--seconds' needs a value"},
      {{"--record", "--headless"}, "option '--record' needs a value"},
      {{"--record="}, "option '--record' needs a value"},
      {{"--profile-dir", ""}, "option '--profile-dir' needs a value"},
      {{"--headless=yes"}, "option '--headless' takes no value"},
      {{"--display", "x11"}, "--display: 'x11' is no display; the displays are " + displays},
      {{"--display"}, "option '--display' needs a value"},
      {{"--seconds", "-5"}, "--seconds: '-5' is not a whole number from 0 to 4294967295"},
      {{"--seconds", "4294967296"}, "--seconds: '4294967296' is not a whole number"},
      {{"--seconds", "1.5"}, "--seconds: '1.5' is not a whole number"},
      {{"--seconds", "+3"}, "--seconds: '+3' is not a whole number"},
      {{"--seconds", " 3"}, "--seconds: ' 3' is not a whole number"},
      {{"--start-tick", "0x10"}, "--start-tick: '0x10' is not a whole number"},
      {{"--start-tick=-1"}, "--start-tick: '-1' is not a whole number"},
      {{"--timer-ms", "0"}, "--timer-ms: '0' is not a whole number from 1 to 1000"},
      {{"--timer-ms", "1001"}, "--timer-ms: '1001' is not a whole number from 1 to 1000"},
      {{"--window", "0x480"}, "--window: '0x480' is not WxH with W and H from 1 to 4096"},
      {{"--window", "640x4097"}, "--window: '640x4097' is not WxH"},
      {{"--window", "640"}, "--window: '640' is not WxH"},
      {{"--window", "640x"}, "--window: '640x' is not WxH"},
      {{"--window", "x480"}, "--window: 'x480' is not WxH"},
      {{"--window", "-640x480"}, "--window: '-640x480' is not WxH"},
      {{"--window", "640x480x2"}, "--window: '640x480x2' is not WxH"},
      {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16"},
      {{"--scale", "17"}, "--scale: '17' is not a whole number from 1 to 16"},
      {{"--monitor", "256", "/s"}, "--monitor: '256' is not a whole number from 0 to 255"},
      {{"--monitor", "1"}, "--monitor: only the saver (/s) covers a monitor"},
      {{"--monitor", "1", "/c"}, "--monitor: only the saver (/s) covers a monitor"},
      {{"--monitor", "1", "--window", "320x200", "/s"},
       "--monitor: the saver covers a monitor or has a window, not both"},
      {{"--monitor", "1", "--window-id", "0x42"},
       "--monitor: an embedded run covers the window it is given"},
  };
  for (const auto& [arguments, message] : lines) {
    CommandLine parsed = ParseCommandLine(arguments, kDescription);
    EXPECT_FALSE(parsed.run) << ::testing::PrintToString(arguments);
    EXPECT_EQ(parsed.exitCode, 2) << ::testing::PrintToString(arguments);
    // A search backwards from position 0 can match only there, so a result of 0 means that the
    // text begins with the message.
    EXPECT_EQ(parsed.text.rfind("gyrell: " + message, 0), 0u) << parsed.text;
    EXPECT_NE(parsed.text.find("Try 'gyrell --help'"), std::string::npos) << parsed.text;
  }
}

TEST(HostOptions, LongInputIsCutInMessages) {
  const std::string nines(100000, '9');
  // A quoted value is cut at 64 bytes and followed by its full length. The closing quote is part
  // of this string; the rows add the opening one.
  const std::string cut = std::string(64, '9') + "...' (100000 bytes)";
  // One byte and forty pairs make 81 bytes. After the x and 31 characters 63 bytes are used, and
  // the next character would take bytes 64 and 65, so the cut falls at 63.
  std::string accents = "x";
  for (int i = 0; i < 40; ++i) accents += "\xc3\xa9";  // e acute, two bytes each
  // The 64 bytes include what stands before the nines: "--" and 62 of them, or "/s " and 61. The
  // length given for "--999...=1" is 100002, so it counts the option's name without "=1".
  const std::pair<Arguments, std::string> lines[] = {
      {{"--" + nines}, "unknown option '--" + std::string(62, '9') + "...' (100002 bytes)"},
      {{"--seconds", nines}, "--seconds: '" + cut + " is not a whole number from 0 to 4294967295"},
      {{"--window=" + nines}, "--window: '" + cut + " is not WxH"},
      {{"--" + nines + "=1"}, "unknown option '--" + std::string(62, '9') + "...' (100002 bytes)"},
      {{"-root", "/s", nines},
       "-root and -window-id run the saver; the command line '/s " + std::string(61, '9') +
           "...' (100003 bytes) asks for"},
      // Never half a character: the cut falls before the one that would not fit.
      {{"--display", accents}, "--display: '" + accents.substr(0, 63) + "...' (81 bytes) is no"},
  };
  for (const auto& [arguments, message] : lines) {
    CommandLine parsed = ParseCommandLine(arguments, kDescription);
    EXPECT_EQ(parsed.exitCode, 2);
    EXPECT_EQ(parsed.text.rfind("gyrell: " + message, 0), 0u) << parsed.text.substr(0, 300);
    // The whole message stays short however long the argument was.
    EXPECT_LT(parsed.text.size(), 300u);
  }
}

// -root, --root, -window-id and --window-id run the saver in another program's X window.
TEST(HostOptions, EmbeddingRunsTheSaverInTheWindowGiven) {
  // A value left by the surrounding environment would change what a bare -root means in the first
  // table.
  unsetenv("XSCREENSAVER_WINDOW");
  if (!FindDisplayBackend("embedded")) {
    // Built without X11: the window cannot be drawn into, which the options say at once.
    for (const Arguments& arguments : {Arguments{"-root"}, Arguments{"-window-id", "7", "/s"}}) {
      CommandLine parsed = ParseCommandLine(arguments, kDescription);
      EXPECT_FALSE(parsed.run) << ::testing::PrintToString(arguments);
      EXPECT_EQ(parsed.exitCode, 2) << ::testing::PrintToString(arguments);
      EXPECT_EQ(parsed.text.rfind("gyrell: -root and -window-id draw through the display "
                                  "'embedded', which this build is without",
                                  0),
                0u)
          << parsed.text;
    }
    return;
  }
  // The one result expected of good lines: the window's id, the display "embedded" and the command
  // line "/s". Id 0 stands for -root with no window named, and the table of bad lines refuses 0 as
  // an id given by hand.
  auto embedded = [](uint32_t id) {
    Options options;
    options.embed = EmbeddedWindow{id};
    options.display = "embedded";
    options.commandLine = "/s";
    return options;
  };
  // An id is decimal, or hexadecimal after 0x or 0X with digits in either case. The rows with "-S"
  // and "-s" expect "/s" as well, so an embedded run ends up with one spelling of the switch. With
  // "-window-id 5 -root" the later option wins and the id is 0 again.
  const GoodLine lines[] = {
      {{"-root"}, embedded(0)},
      {{"--root"}, embedded(0)},
      {{"-window-id", "0x400001"}, embedded(0x400001)},
      {{"-window-id", "0X1aB"}, embedded(0x1ab)},
      {{"-window-id", "12345"}, embedded(12345)},
      {{"--window-id=4294967295", "/s"}, embedded(4294967295u)},
      {{"-S", "--window-id", "7", "--display", "embedded"}, embedded(7)},
      // The saver's own "-s" stays its command line; the last window given counts.
      {{"-s", "-window-id", "5", "-root"}, embedded(0)},
  };
  for (const GoodLine& line : lines) {
    CommandLine parsed = ParseCommandLine(line.arguments, kDescription);
    ASSERT_TRUE(parsed.run) << ::testing::PrintToString(line.arguments) << ": " << parsed.text;
    EXPECT_EQ(*parsed.run, line.expected) << ::testing::PrintToString(line.arguments);
  }

  // XScreenSaver names the window it made for -root in the environment.
  setenv("XSCREENSAVER_WINDOW", "0x2a00003", 1);
  CommandLine named = ParseCommandLine({"-root"}, kDescription);
  ASSERT_TRUE(named.run) << named.text;
  EXPECT_EQ(*named.run, embedded(0x2a00003));
  // An id on the command line goes before the one in the environment, which is still set here.
  EXPECT_EQ(ParseCommandLine({"-window-id", "9"}, kDescription).run, embedded(9));

  // "-root" is not taken as the value of -window-id, though "-12" is taken and then refused as an
  // id. "0x100000000" is one more than 32 bits hold. The options that would give the run another
  // display, size or command line are each refused by name.
  const std::pair<Arguments, std::string> bad[] = {
      {{"-root"}, "-root: $XSCREENSAVER_WINDOW: 'window' is no window id"},
      {{"-window-id", "0"}, "-window-id: '0' is no window id"},
      {{"-window-id", "0x"}, "-window-id: '0x' is no window id"},
      {{"-window-id", "-12"}, "-window-id: '-12' is no window id"},
      {{"-window-id", "12a"}, "-window-id: '12a' is no window id"},
      {{"-window-id", "0x100000000"}, "-window-id: '0x100000000' is no window id"},
      {{"--window-id", "+5"}, "--window-id: '+5' is no window id"},
      {{"-window-id"}, "option '-window-id' needs a value"},
      {{"-window-id", "-root"}, "option '-window-id' needs a value"},
      {{"-root=1"}, "option '-root' takes no value"},
      {{"-window-id", "5", "/c"},
       "-root and -window-id run the saver; the command line '/c' asks for something else"},
      {{"/s", "x", "-window-id", "5"},
       "-root and -window-id run the saver; the command line '/s x'"},
      {{"-window-id", "5", "--display", "sdl"},
       "--display: -root and -window-id draw through the display 'embedded', not 'sdl'"},
      {{"-window-id", "5", "--headless"}, "--display: -root and -window-id draw through"},
      {{"-window-id", "5", "--window", "64x48"}, "--window: an embedded run takes the size"},
      {{"--display", "embedded", "/s"}, "--display: 'embedded' draws only into the window"},
  };
  // Stays set for the whole table, though only the bare "-root" row is refused because of it. The
  // -window-id rows must still fail for reasons of their own.
  setenv("XSCREENSAVER_WINDOW", "window", 1);
  for (const auto& [arguments, message] : bad) {
    CommandLine parsed = ParseCommandLine(arguments, kDescription);
    EXPECT_FALSE(parsed.run) << ::testing::PrintToString(arguments);
    EXPECT_EQ(parsed.exitCode, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(parsed.text.rfind("gyrell: " + message, 0), 0u) << parsed.text;
  }
  // The environment belongs to the whole process, so the value would otherwise reach tests that
  // run later.
  unsetenv("XSCREENSAVER_WINDOW");
}

TEST(HostOptions, HelpListsEveryOptionAndVersionNamesTheModule) {
  // Help is given even with a saver switch before it and an unknown option after it, so "--bogus"
  // does not turn the answer into a refusal.
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"/s", "--help", "--bogus"}}) {
    CommandLine help = ParseCommandLine(arguments, kDescription);
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitCode, 0);
    // The strings that begin with a line break and two spaces match only at the start of a help
    // line. Without that, "-window-id" would also be found inside "--window-id".
    for (const char* option :
         {"--profile-dir DIR", "--window WxH", "--display NAME", "--headless", "--record FILE.gif",
          "--seconds N", "--start-tick N", "--timer-ms N", "--monitor N", "--help", "--version",
          "\n  -root ", "\n  -window-id ID ", "\n  --window-id ID ", "\n  headless "}) {
      EXPECT_NE(help.text.find(option), std::string::npos) << option;
    }
    for (const DisplayBackend& backend : DisplayBackends()) {
      EXPECT_NE(help.text.find("\n  " + std::string(backend.name) + " "), std::string::npos)
          << backend.name;
    }
  }

  CommandLine version = ParseCommandLine({"--version"}, kDescription);
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exitCode, 0);
  // Compared whole, so the version line has to be all of the text.
  EXPECT_EQ(version.text, "gyrell 1.0.0 (SCRNSAVE : KX Gyrell)\n");
}

// A follower run of the saver on another monitor: the leader's options read back from its
// arguments, but for what belongs to the leader alone, whatever the values hold.
TEST(HostOptions, AFollowerTakesTheOptionsThatShapeTheFigureAndNotTheLeadersSinks) {
  // The directory's name begins with two dashes and holds a space and an equals sign. As an
  // argument of its own it would be read as an option, so FollowerArguments has to write it in a
  // form that the parser takes back unchanged.
  Options leader = With([](Options& o) {
    o.profileDirectory = "--odd dir=x";
    o.scale = 2;
    o.display = "x11-colormap";
    o.recordFile = "out.gif";
    o.seconds = 30;
    o.startTick = 4242;
    o.timerMs = 10;
    o.commandLine = "-S";
  });
  CommandLine parsed = ParseCommandLine(FollowerArguments(leader, 3), kDescription);
  ASSERT_TRUE(parsed.run) << parsed.text;
  // The record file, the seconds and the start tick are back at their defaults, and the monitor's
  // number is added. "-S" comes back in the leader's spelling.
  EXPECT_EQ(*parsed.run, With([](Options& o) {
    o.profileDirectory = "--odd dir=x";
    o.scale = 2;
    o.display = "x11-colormap";
    o.timerMs = 10;
    o.monitor = 3;
    o.commandLine = "-S";
  }));

  // With nothing but the switch set, only the monitor is added: a setting the leader left open
  // stays open for the follower and does not arrive as a value.
  parsed = ParseCommandLine(FollowerArguments(With([](Options& o) { o.commandLine = "/s"; }), 1),
                            kDescription);
  ASSERT_TRUE(parsed.run) << parsed.text;
  EXPECT_EQ(*parsed.run, With([](Options& o) {
    o.monitor = 1;
    o.commandLine = "/s";
  }));
}

TEST(HostOptions, SaverSwitchIsTheWholeCommandLineInEitherCase) {
  // One slash or dash, or neither, and then a single s in either case.
  for (const char* line : {"/s", "-s", "s", "/S", "-S", "S"}) {
    EXPECT_TRUE(IsSaverSwitch(line)) << line;
  }
  // Nothing is trimmed or split: a space before or after is enough to fail, as are a second
  // letter, a second dash, or a slash with no letter.
  for (const char* line : {"", "/c", "c", " /s", "/s ", "/s x", "s s", "/ss", "/", "--s"}) {
    EXPECT_FALSE(IsSaverSwitch(line)) << "'" << line << "'";
  }
}

}  // namespace
}  // namespace win16::host
