// Configure mode as a Wayland client of weston, which leaves a window's decorations to the
// program: its window has a title bar, takes keys, and the program ends as it does on X.
#include "desktop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const int Width = 1024;
const int Height = 768;
const uint32_t DesktopColour = 0x008080;  // the emulated desktop filling the window
const int TitleHeight = 24;               // libdecor's title bar

struct Window {
  int left = 0, top = 0, width = 0;
};

// The window's top edge: the first row where the emulated desktop spans at least `width`.
bool FindWindow(const Image& shot, int width, Window& window) {
  for (int y = 0; y < shot.height; ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != DesktopColour) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left >= 0 && right + 1 - left >= width) {
      window = Window{left, y, right + 1 - left};
      return true;
    }
  }
  return false;
}

// A title bar: the band above the window is dark across its width, with light lettering.
bool HasTitleBar(const Image& shot, const Window& window) {
  if (window.top < TitleHeight) return false;
  size_t dark = 0, light = 0;
  for (int y = window.top - TitleHeight; y < window.top; ++y) {
    for (int x = window.left; x < window.left + window.width; ++x) {
      const uint32_t c = shot.At(x, y);
      const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      dark += r < 0x40 && g < 0x40 && b < 0x40;
      light += r > 0xE0 && g > 0xE0 && b > 0xE0;
    }
  }
  const size_t band = size_t(TitleHeight) * window.width;
  return dark > band * 8 / 10 && light > 50;
}

// The saver as an X client of Xwayland, whose idea of the pointer is stale until the pointer
// enters one of its windows: the pointer's first event on the saver's window is no movement (it
// ended the saver with no input), and movement still counts from there.
TEST(SaverUnderXwayland, ItStaysUntilMovedAndAMoveOfFourPixelsEndsIt) {
  if (!Compositor::XwaylandInstalled()) GTEST_SKIP() << "weston or Xwayland is not installed";
  Desktop desktop{Width, Height};
  Compositor compositor{desktop, true};
  TempDir profile;
  ASSERT_TRUE(desktop.Xdotool("mousemove 400 300"));
  Saver saver({"/s"}, profile.Path(), {"DISPLAY=" + compositor.XDisplay(), "WAYLAND_DISPLAY"});
  // Shown: the figure covers weston's background.
  EXPECT_TRUE(WaitUntil([&] {
    return desktop.Screenshot().CountOther(Compositor::Background) > size_t(Width) * Height / 2 ||
           !saver.Running();
  }));
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(saver.Running()) << "the saver ended by itself, exit code " << saver.WaitExit(0ms);
  EXPECT_TRUE(desktop.Xdotool("mousemove_relative 2 1"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(saver.Running()) << "a move of 3 pixels ended it";
  EXPECT_TRUE(desktop.Xdotool("mousemove_relative 1 0"));
  EXPECT_EQ(saver.WaitExit(), 0);
}

TEST(SetupOnWayland, TheWindowHasATitleBarAndTheProgramEndsAsOnX) {
  if (!Compositor::Installed()) GTEST_SKIP() << "weston is not installed";
  Desktop desktop{Width, Height};
  Compositor compositor{desktop};
  TempDir profile;
  Saver setup(compositor, {"/c"}, profile.Path());

  Image shot;
  Window window;
  bool titled = WaitUntil([&] {
    shot = desktop.Screenshot();
    return FindWindow(shot, 640, window) && HasTitleBar(shot, window);
  });
  EXPECT_TRUE(titled) << "no title bar above the window at " << window.left << "," << window.top;
  EXPECT_EQ(window.width, 640);

  // Escape reaches the dialog through the compositor: Cancel ends configure mode.
  desktop.Xdotool("mousemove " + std::to_string(window.left + 320) + " " +
                  std::to_string(window.top + 240) + " key Escape");
  EXPECT_EQ(setup.WaitExit(), 1);
}

// The compositor's keymap, German here, makes the keys and characters: a preset's name typed
// into the presets list is stored as the keys say, in Windows-1252.
TEST(SetupOnWayland, OnAGermanKeyboardAPresetsNameIsWhatItsKeysSay) {
  if (!Compositor::Installed()) GTEST_SKIP() << "weston is not installed";
  Desktop desktop{Width, Height};
  ASSERT_TRUE(desktop.SetKeyboardLayout("de"));  // weston takes the X server's keymap
  Compositor compositor{desktop};
  TempDir profile;
  Saver setup(compositor, {"/c"}, profile.Path());
  Window window;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Image shot = desktop.Screenshot();
        return FindWindow(shot, 640, window) && HasTitleBar(shot, window);
      },
      10s));

  // From OK, where the focus starts, back to the list; Save Selection after it.
  desktop.Xdotool("mousemove " + std::to_string(window.left + 320) + " " +
                  std::to_string(window.top + 240) +
                  " key --delay 60 shift+Tab shift+Tab shift+Tab Z y space adiaeresis space"
                  " EuroSign at dead_acute e Tab space");
  const std::string saved = "\nSAVED_4=Zy \xE4 \x80@\xE9 ..... [60,300,20,20,15,1,4]\n";
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(profile.File("control.ini")).find(saved) != std::string::npos; }, 5s))
      << ReadFile(profile.File("control.ini"));
  desktop.Xdotool("key Escape");
  EXPECT_EQ(setup.WaitExit(), 1);
}

}  // namespace
}  // namespace e2e
