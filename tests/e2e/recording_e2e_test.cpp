// A recording is a whole GIF however the run ends, or the file is as it was: on a real display
// the X server killed under the saver drawn in its own window or in the root window, a hangup, or
// a window that changes size; headless a stop signal at any moment of the start.  A file the run
// could stall on is refused at once.
#include "desktop.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <X11/Xlib.h>  // after gtest, whose names Xlib's macros (None) would take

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
  })) << changes
      << " changes of the screen";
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

// The saver embedded in a window that then changes size would start again, and a new run would
// write the recording anew: a recorded run ends there instead, with the recording whole.
TEST(EmbeddedRecording, EndsWithAWholeGifWhenTheWindowChangesSize) {
  Desktop desktop{320, 240};
  TempDir dir;
  ::Display* x = XOpenDisplay(desktop.Display().c_str());
  ASSERT_NE(x, nullptr);
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 150, 0, 0, 0);
  XMapWindow(x, window);
  XSync(x, False);
  Saver saver(desktop, {"-window-id", std::to_string(window), "--record", dir.File("run.gif")},
              dir.Path());
  EXPECT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }))
      << "the figure never appeared";
  std::this_thread::sleep_for(1500ms);
  XResizeWindow(x, window, 240, 180);
  XSync(x, False);
  EXPECT_EQ(saver.WaitExit(), 0);
  XCloseDisplay(x);

  const Decoded gif = Decode(dir.File("run.gif"));
  ASSERT_TRUE(gif.ok) << gif.error;
  EXPECT_GT(gif.frames, 10);
  EXPECT_GE(gif.totalDelay, 150);
}

TEST(HeadlessRecording, IntoAFifoIsRefusedAtOnce) {
  TempDir dir, profile;
  const std::string fifo = dir.File("run.gif");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Saver saver({"--headless", "--seconds", "1", "--record", fifo, "/s"}, profile.Path(), {});
  EXPECT_EQ(saver.WaitExit(), 2) << "the run waits for a reader of the FIFO";
}

// A stop signal at any moment of the start ends the run the documented way, and the recording's
// name stands for the file that was there or for a whole recording, with nothing left beside it:
// headless, and on a display, which takes a while to open.
TEST(RecordingStart, StoppedAtAnyMomentLeavesAWholeGifOrTheFileAsItWas) {
  Desktop desktop{320, 240};
  for (const bool headless : {true, false}) {
    for (const int ms : {0, 5, 10, 15, 20, 30, 50, 100}) {
      SCOPED_TRACE(std::string(headless ? "headless" : "on a display") + ", SIGTERM after " +
                   std::to_string(ms) + " ms");
      TempDir dir, profile;
      const std::string path = dir.File("run.gif");
      WriteFile(path, "an older recording");
      std::vector<std::string> arguments = {"--window", "64x48", "--seconds", "3600",
                                            "--record", path,    "/s"};
      if (headless) arguments.insert(arguments.begin(), "--headless");
      Saver saver(arguments, profile.Path(), {"DISPLAY=" + desktop.Display(), "WAYLAND_DISPLAY"});
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      kill(saver.Pid(), SIGTERM);
      const int status = saver.WaitExit();
      const std::string text = ReadFile(path);
      if (text != "an older recording") {
        const Decoded gif = Decode(path);
        EXPECT_TRUE(gif.ok) << gif.error << " (" << text.size() << " bytes)";
        EXPECT_GT(gif.frames, 0);
      }
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"run.gif"});
      // Only a signal that comes before the program has started at all may end it by itself.
      if (status != 0) {
        EXPECT_EQ(status, 128 + SIGTERM);
        EXPECT_EQ(text, "an older recording");
      }
    }
  }
}

}  // namespace
}  // namespace e2e
