// However and whenever a run on a desktop ends, it ends the documented way: a stop signal while
// the display is still being asked, a window that cannot be made or that another program
// destroys, a second copy that finds the first.
#include "desktop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const char Title[] = "KX Gyrell";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether the process has a socket open: its connection to the X server, once it asks for one.
bool HasSocket(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string().starts_with("socket:")) {
      return true;
    }
  }
  return false;
}

struct Mode {
  const char* name;
  const char* argument;
  int status;  // the program's own end: 0 for the saver, 1 for configure mode
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

const Mode kModes[] = {{"Saver", "/s", 0}, {"Setup", "/c", 1}};

class RunEnds : public ::testing::TestWithParam<Mode> {
 protected:
  Desktop desktop{640, 480};
  TempDir profile;
};

TEST_P(RunEnds, AStopSignalWhileTheDisplayIsAskedAsAtAnyOtherMoment) {
  // The server answers nothing while it is stopped: the run waits for its display.
  desktop.PauseServer();
  Saver run(desktop, {GetParam().argument}, profile.Path());
  ASSERT_TRUE(WaitUntil([&] { return HasSocket(run.Pid()) || !run.Running(); }))
      << "it never asked for the display";
  kill(run.Pid(), SIGTERM);
  desktop.ResumeServer();
  EXPECT_EQ(run.WaitExit(), GetParam().status) << run.Errors();
}

TEST_P(RunEnds, AWindowTooLargeToMakeIsAHostFailure) {
  Saver run(desktop, {"--window", "4096x4096", "--scale", "16", GetParam().argument},
            profile.Path());
  EXPECT_EQ(run.WaitExit(), 2);
  EXPECT_TRUE(Has(run.Errors(), "gyrell: cannot open a window of 65536 x 65536 pixels"))
      << run.Errors();
}

TEST_P(RunEnds, ItsWindowDestroyedByAnotherProgramIsAHostFailure) {
  desktop.Xdotool("mousemove 320 240");
  Saver run(desktop, {GetParam().argument}, profile.Path());
  WindowId window = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = desktop.FindWindow(Title, run.Pid());
        const auto place = desktop.Place(window);
        return place && place->viewable;
      },
      20s))
      << "its window never showed";
  // xdotool's windowclose destroys the window: no request, nothing the program could refuse.
  ASSERT_TRUE(desktop.Xdotool("windowclose " + std::to_string(window)));
  EXPECT_EQ(run.WaitExit(), 2);
  const std::string said = run.Errors();
  EXPECT_TRUE(Has(said, "was destroyed by another program")) << said;
  EXPECT_FALSE(Has(said, "X Error")) << said;
}

INSTANTIATE_TEST_SUITE_P(, RunEnds, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecondSaver, EndsWithoutAskingTheDisplayAnything) {
  Desktop desktop{640, 480};
  TempDir profile;
  desktop.Xdotool("mousemove 320 240");
  Saver first(desktop, {"/s"}, profile.Path());
  ASSERT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }))
      << "the first saver never drew";

  // With the server stopped, a copy that asked it anything would wait for its answer.
  desktop.PauseServer();
  Saver second(desktop, {"/s"}, profile.Path());
  const int status = second.WaitExit();
  desktop.ResumeServer();
  EXPECT_EQ(status, 0) << "the second copy waited for the display";
  EXPECT_EQ(second.Errors(), "gyrell: the saver already runs on display " + desktop.Display() +
                                 "; this copy ends\n");
  EXPECT_TRUE(first.Running());
}

}  // namespace
}  // namespace e2e
