// The saver's window policy against a window that only records what is done to it: grabs taken
// until they hold and again once lost, a hidden window shown again, kept above at its pace, and
// the pointer counted only once the window has stayed where it was placed.
#include "win16/host/saver_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win16::host {
namespace {

class RecordedWindow final : public SaverWindow::Controls {
 public:
  bool Grab() override {
    done.push_back("grab");
    return grabs;
  }
  void MapAgain() override { done.push_back("map again"); }
  void AskFullScreen() override { done.push_back("full screen"); }
  void KeepAbove() override { done.push_back("keep above"); }
  DesktopPoint Placed() override { return placed; }
  std::optional<DesktopPoint> Pointer() override { return pointer; }
  void WarpPointer(DesktopPoint to) override {
    done.push_back("warp to " + std::to_string(to.x) + "," + std::to_string(to.y));
  }

  // What was done since the last look.
  std::vector<std::string> Done() { return std::exchange(done, {}); }

  bool grabs = true;
  DesktopPoint placed{};
  std::optional<DesktopPoint> pointer;
  std::vector<std::string> done;
};

using Done = std::vector<std::string>;
constexpr uint32_t kStart = 10000;

TEST(HostSaverWindow, HoldsTheGrabsShowsAHiddenWindowAgainAndKeepsItAbove) {
  RecordedWindow window;
  SaverWindow saver(window, {0, 0});
  saver.Placed(kStart);
  window.grabs = false;  // another client holds a grab: tried again at each frame
  saver.Keep(kStart);
  EXPECT_EQ(window.Done(), (Done{"grab", "keep above"}));
  saver.Keep(kStart + 20);
  EXPECT_EQ(window.Done(), (Done{"grab"}));
  window.grabs = true;
  saver.Keep(kStart + 40);
  saver.Keep(kStart + 60);  // held: not taken again
  EXPECT_EQ(window.Done(), (Done{"grab"}));

  saver.GrabsLost();
  saver.Keep(kStart + SaverWindow::kKeepAboveEveryMs);
  EXPECT_EQ(window.Done(), (Done{"grab", "keep above"}));

  // Minimised or withdrawn by another client: shown again, full screen, and grabbed anew.
  saver.Hidden();
  saver.Keep(kStart + SaverWindow::kKeepAboveEveryMs + 10);
  EXPECT_EQ(window.Done(), (Done{"map again", "full screen", "grab"}));
  // Mapped again, the window asks for its state once more.
  saver.Shown(kStart + SaverWindow::kKeepAboveEveryMs + 20);
  EXPECT_EQ(window.Done(), (Done{"full screen"}));
}

TEST(HostSaverWindow, ThePointerCountsOnceTheWindowStaysWhereItWasPlaced) {
  struct Case {
    const char* what;
    DesktopPoint placed;  // where the window manager put the window asked at (100, 50)
    std::optional<DesktopPoint> pointer;
    Done done;  // when it settles
  };
  const Case cases[] = {
      {"where asked", {100, 50}, DesktopPoint{300, 200}, {}},
      {"elsewhere: the pointer goes along", {110, 40}, DesktopPoint{300, 200}, {"warp to 310,190"}},
      {"elsewhere, the pointer unknown", {110, 40}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedWindow window;
    window.placed = c.placed;
    window.pointer = c.pointer;
    SaverWindow saver(window, {100, 50});
    saver.Placed(kStart);
    EXPECT_EQ(saver.Settle(kStart + SaverWindow::kSettleMs - 1), std::nullopt);
    // Each placement starts the wait again; a hidden window does not settle.
    saver.Placed(kStart + 100);
    EXPECT_EQ(saver.Settle(kStart + SaverWindow::kSettleMs), std::nullopt);
    saver.Hidden();
    EXPECT_EQ(saver.Settle(kStart + 100 + SaverWindow::kSettleMs), std::nullopt);
    saver.Keep(kStart + 100 + SaverWindow::kSettleMs);
    window.Done();
    EXPECT_FALSE(saver.Settled());

    const std::optional<DesktopPoint> origin = saver.Settle(kStart + 100 + SaverWindow::kSettleMs);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->x, c.placed.x);
    EXPECT_EQ(origin->y, c.placed.y);
    EXPECT_TRUE(saver.Settled());
    EXPECT_EQ(window.Done(), c.done);
    // Once only: a later placement is the user's to see, not a new origin.
    saver.Placed(kStart + 1000);
    EXPECT_EQ(saver.Settle(kStart + 2000), std::nullopt);
    EXPECT_TRUE(window.Done().empty());
  }
}

}  // namespace
}  // namespace win16::host
