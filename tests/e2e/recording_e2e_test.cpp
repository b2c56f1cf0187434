// A recording on a real display is a whole GIF however the run ends: the X server killed under
// the saver drawn in its own window or in the root window, or a hangup.
#include "desktop.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

struct Decoded {
  bool ok = false;
  std::string error;
  int frames = 0;
  int totalDelay = 0;  // hundredths of a second
};

// The whole file through giflib, up to its trailer.
Decoded Decode(const std::string& path) {
  Decoded decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    decoded.error = GifErrorString(error);
    return decoded;
  }
  decoded.ok = DGifSlurp(gif) == GIF_OK;
  if (!decoded.ok) decoded.error = GifErrorString(gif->Error);
  decoded.frames = gif->ImageCount;
  for (int i = 0; decoded.ok && i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    decoded.totalDelay += control.DelayTime;
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

struct Ending {
  const char* name;
  std::vector<std::string> arguments;  // before --record
  bool killServer;                     // else SIGHUP
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class RecordingEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(RecordingEnds, WithAWholeGif) {
  const Ending& ending = GetParam();
  Desktop desktop{320, 240};
  TempDir dir;
  desktop.Xdotool("mousemove 160 120");
  std::vector<std::string> arguments = ending.arguments;
  arguments.insert(arguments.end(), {"--record", dir.File("run.gif"), "/s"});
  Saver saver(desktop, arguments, dir.Path());
  ASSERT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }))
      << "the figure never appeared";
  // A second and a half of drawing, and enough changes of the screen for more than ten frames
  // (one a change).
  const auto drawing = std::chrono::steady_clock::now();
  Image last;
  int changes = 0;
  ASSERT_TRUE(WaitUntil([&] {
    Image shot = desktop.Screenshot();
    if (shot.rgb != last.rgb) ++changes, last = std::move(shot);
    return changes > 11 && std::chrono::steady_clock::now() - drawing >= 1500ms;
  })) << changes << " changes of the screen";
  if (ending.killServer) {
    desktop.KillServer();
  } else {
    kill(saver.Pid(), SIGHUP);
  }
  EXPECT_EQ(saver.WaitExit(), ending.status);

  const Decoded gif = Decode(dir.File("run.gif"));
  ASSERT_TRUE(gif.ok) << gif.error;
  EXPECT_GT(gif.frames, 10);
  // The last frame lasts until the end: the delays cover the time the figure was seen drawing.
  EXPECT_GE(gif.totalDelay, 150);
}

INSTANTIATE_TEST_SUITE_P(
    , RecordingEnds,
    ::testing::Values(Ending{"ServerKilledUnderItsWindow", {}, true, 2},
                      Ending{"ServerKilledUnderTheRootWindow", {"-root"}, true, 2},
                      Ending{"Hangup", {}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
