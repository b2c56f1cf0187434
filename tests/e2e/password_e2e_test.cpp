// Password protection in a real full-screen window: the prompt, the wrong-password box, and the
// saver animating behind them until the right password ends it.
#include "desktop.h"
#include "protection.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const int Width = 800;
const int Height = 600;

// Fraction of pixels that differ between two screenshots within the columns [x0, x1).
double ChangedInColumns(const Image& a, const Image& b, int x0, int x1) {
  size_t changed = 0, total = 0;
  for (int y = 0; y < a.height; y++)
    for (int x = x0; x < x1; x++, total++) changed += a.At(x, y) != b.At(x, y);
  return double(changed) / double(total);
}

class PasswordOnDesktop : public ::testing::Test {
 protected:
  Desktop desktop{Width, Height};
  TempDir profile;

  void Protect(const char* password) { e2e::Protect(profile, password); }

  std::unique_ptr<Saver> StartDrawing() {
    desktop.Xdotool("mousemove 400 300");
    auto saver = std::make_unique<Saver>(desktop, std::vector<std::string>{"/s"}, profile.Path());
    bool drawing = WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; });
    EXPECT_TRUE(drawing) << "the figure never appeared";
    return saver;
  }

  void Key(const std::string& keys) { EXPECT_TRUE(desktop.Xdotool("key " + keys)); }
  void Type(const std::string& text) { EXPECT_TRUE(desktop.Xdotool("type --delay 60 " + text)); }

  // Presses a key that brings up the prompt, and waits until it shows.
  void KeyForThePrompt(const std::string& keys) {
    Key(keys);
    EXPECT_TRUE(WaitUntil([&] { return PromptShows(desktop.Screenshot()); }))
        << "no prompt after " << keys;
  }
  // Presses a key that changes what stands where the prompt is, and waits for the change.
  void KeyChangingThePrompt(const std::string& keys) {
    Image before = desktop.Screenshot();
    Key(keys);
    EXPECT_TRUE(WaitUntil([&] { return Changed(before, desktop.Screenshot(), PromptArea) > 0.05; }))
        << "nothing changed where the prompt stands after " << keys;
  }
};

TEST_F(PasswordOnDesktop, WithoutAStoredPasswordAnEmptyEnterEndsIt) {
  Protect(nullptr);
  auto saver = StartDrawing();
  KeyForThePrompt("space");
  EXPECT_TRUE(saver->Running());
  Key("Return");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(PasswordOnDesktop, AWrongPasswordKeepsItAnimatingTheRightOneEndsIt) {
  Protect("SECRET");
  auto saver = StartDrawing();
  KeyForThePrompt("space");
  Type("wrong");
  KeyChangingThePrompt("Return");  // the wrong-password box over the prompt
  ASSERT_TRUE(saver->Running());

  // The prompt and the box stand in the middle; the figure's colours go on changing at the sides.
  Image first = desktop.Screenshot();
  EXPECT_TRUE(WaitUntil([&] {
    return ChangedInColumns(first, desktop.Screenshot(), 0, 150) > 0.05;
  })) << "the figure's colours at the side stopped changing";

  Key("Return");  // dismisses the box; the prompt goes with it
  EXPECT_TRUE(WaitUntil([&] { return !PromptShows(desktop.Screenshot()); })) << "the prompt stayed";
  EXPECT_TRUE(saver->Running());
  KeyForThePrompt("space");  // a new prompt
  Type("secret");
  Key("Return");
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(PasswordOnDesktop, AltF4AndCtrlEscDoNotLeaveThePrompt) {
  Protect("SECRET");
  auto saver = StartDrawing();
  KeyForThePrompt("space");
  Key("alt+F4");
  Key("ctrl+Escape");
  std::this_thread::sleep_for(600ms);  // what they would do shows by then
  EXPECT_TRUE(saver->Running());
  EXPECT_TRUE(PromptShows(desktop.Screenshot())) << "the prompt went";
  // Still the same prompt: the password typed now ends the saver.
  Type("secret");
  Key("Return");
  EXPECT_EQ(saver->WaitExit(), 0);
}

}  // namespace
}  // namespace e2e
