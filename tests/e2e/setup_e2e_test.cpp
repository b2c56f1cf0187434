// The setup dialog in a real window: settings, presets and a password set by keyboard and by
// mouse, stored on OK and taken up by the saver at its next start.
#include "desktop.h"
#include "protection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const int Width = 640;
const int Height = 480;
const uint32_t DesktopColour = 0x008080;
const uint32_t FrameColour = 0x000080;  // the active frame and caption
const uint32_t FaceColour = 0xC0C0C0;   // the dialog's face

// Where the dialog's client area lies on the screen, and its dialog units in pixels.
struct DialogGeometry {
  int left = 0, top = 0, right = 0, bottom = 0;
  double unitX = 0, unitY = 0;

  // The screen point of a control's centre, from its template position and size.
  std::string Centre(int x, int y, int cx, int cy) const {
    int px = left + int((x + cx / 2.0) * unitX / 4);
    int py = top + int((y + cy / 2.0) * unitY / 8);
    return std::to_string(px) + " " + std::to_string(py);
  }
};

// The smallest rectangle, edges included, that holds every pixel not of the desktop's colour.
struct Box {
  int left = Width, top = Height, right = -1, bottom = -1;
};
Box OffDesktop(const Image& shot) {
  Box r;
  for (int y = 0; y < Height; y++)
    for (int x = 0; x < Width; x++)
      if (shot.At(x, y) != DesktopColour) {
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
      }
  return r;
}

class SetupOnDesktop : public ::testing::Test {
 protected:
  Desktop desktop{Width, Height};
  TempDir profile;

  std::string Profile() const { return ReadFile(profile.File("control.ini")); }

  // Starts configure mode and waits for the dialog; finds its client area inside the frame.
  std::unique_ptr<Saver> OpenSetup(DialogGeometry* geometry) {
    auto setup = std::make_unique<Saver>(desktop, std::vector<std::string>{"/c"}, profile.Path());
    // Shown and painted to the end: its caption and its grey face are there, and nothing
    // changes any more.
    auto count = [](const Image& shot, uint32_t colour) {
      return shot.width * shot.height - shot.CountOther(colour);
    };
    Image shot;
    bool shown = WaitUntil([&] {
      Image first = desktop.Screenshot();
      if (first.width != Width || count(first, FrameColour) < 2000 ||
          count(first, FaceColour) < 10000) {
        return false;
      }
      std::this_thread::sleep_for(100ms);
      shot = desktop.Screenshot();
      return shot.rgb == first.rgb;
    });
    EXPECT_TRUE(shown) << "the setup dialog never appeared";
    if (!shown) return setup;
    const auto [left, top, right, bottom] = OffDesktop(shot);
    auto frame = [&](int x, int y) {
      uint32_t c = shot.At(x, y);
      return c == 0x000000 || c == FrameColour;
    };
    // The frame, the caption and their black lines end where the client area begins.
    const int midY = (top + bottom) / 2, quarterX = left + (right - left) / 4;
    int l = left, r = right, t = top, b = bottom;
    while (frame(l, midY)) l++;
    while (frame(r, midY)) r--;
    while (frame(quarterX, t)) t++;
    while (frame(quarterX, b)) b--;
    *geometry =
        DialogGeometry{l, t, r + 1, b + 1, (r + 1 - l) * 4.0 / 289, (b + 1 - t) * 8.0 / 187};
    return setup;
  }

  void Shoot(const std::string& name) {
    const char* dir = std::getenv("GYRELL_SCREENSHOTS");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name;
    EXPECT_TRUE(WritePng(desktop.Screenshot(), path)) << "cannot write " << path;
  }

  bool Key(const std::string& keys) { return desktop.Xdotool("key --delay 60 " + keys); }
  // Presses keys that open or close a dialog, and waits until the desktop shows the change.
  bool KeyChangingTheScreen(const std::string& keys) {
    Image before = desktop.Screenshot();
    return Key(keys) &&
           WaitUntil([&] { return ChangedFraction(before, desktop.Screenshot()) > 0.01; });
  }
  bool Type(const std::string& text) { return desktop.Xdotool("type --delay 60 '" + text + "'"); }
  bool Click(const DialogGeometry& g, int x, int y, int cx, int cy, int times = 1) {
    return desktop.Xdotool("mousemove " + g.Centre(x, y, cx, cy) + " click --repeat " +
                           std::to_string(times) + " --delay 80 1");
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(SetupOnDesktop, ByKeyboardSetsAPasswordThatTheSaverThenAsksFor) {
  DialogGeometry g;
  auto setup = OpenSetup(&g);
  Shoot("setup.png");
  ASSERT_TRUE(Key("alt+p"));                   // Password Protected
  ASSERT_TRUE(KeyChangingTheScreen("alt+s"));  // Set Password...: the focus starts in New Password
  ASSERT_TRUE(Type("secret"));
  ASSERT_TRUE(Key("Tab"));
  ASSERT_TRUE(Type("secret"));
  // OK of the change-password dialog; the focus is back on OK.
  ASSERT_TRUE(KeyChangingTheScreen("Tab Return"));
  ASSERT_TRUE(Key("shift+Tab shift+Tab shift+Tab"));  // from OK back to the presets list
  ASSERT_TRUE(Type("Keys"));
  ASSERT_TRUE(Key("Tab space"));                           // Save Selection
  ASSERT_TRUE(Key("shift+Tab Down Down Down Down Down"));  // Default, Keys, Rose, Sparkler, Spiral
  ASSERT_TRUE(Key("Return"));                              // OK
  ASSERT_EQ(setup->WaitExit(), 1);

  std::string stored = Profile();
  EXPECT_TRUE(Has(stored, "SAVED_1=Keys ..... [60,300,20,20,15,1,4]\n")) << stored;
  EXPECT_TRUE(Has(stored,
                  "Gyrell=35\nScale=120\nAmplitude=20\nDuration=20\nEffect=2\nTweak=15\n"
                  "PWProtected=1\nShifted=0\n"))
      << stored;
  EXPECT_TRUE(Has(stored, "[ScreenSaver]\nPassword=")) << stored;

  // The saver now asks for the password: a key shows the prompt and the saver keeps running.
  desktop.Xdotool("mousemove 320 240");
  Saver saver(desktop, {"/s"}, profile.Path());
  ASSERT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }));
  WaitUntilFigureWhole(desktop);
  Shoot("saver.png");
  Key("space");
  EXPECT_TRUE(WaitUntil([&] { return PromptShows(desktop.Screenshot()); }))
      << "no prompt after a key";
  EXPECT_TRUE(saver.Running());
  Type("secret");
  Key("Return");
  EXPECT_EQ(saver.WaitExit(), 0);
}

// On a German keyboard a preset's name and a password are what its keys say, accented letters,
// AltGr's signs and the Z and Y of their labels, stored as the Windows-1252 bytes they are; the
// saver then takes the password typed in either case.
TEST_F(SetupOnDesktop, OnAGermanKeyboardNamesAndPasswordsAreWhatItsKeysSay) {
  ASSERT_TRUE(desktop.SetKeyboardLayout("de"));
  DialogGeometry g;
  auto setup = OpenSetup(&g);
  ASSERT_TRUE(Key("alt+p"));
  ASSERT_TRUE(KeyChangingTheScreen("alt+s"));
  ASSERT_TRUE(Key("G r udiaeresis ssharp e Tab G r udiaeresis ssharp e"));
  ASSERT_TRUE(KeyChangingTheScreen("Tab Return"));
  ASSERT_TRUE(Key("shift+Tab shift+Tab shift+Tab"));  // from OK back to the presets list
  ASSERT_TRUE(Key("Z y space adiaeresis space EuroSign at dead_acute e"));
  ASSERT_TRUE(Key("Tab space"));  // Save Selection
  EXPECT_TRUE(WaitUntil([&] { return Has(Profile(), "\nSAVED_4="); })) << Profile();
  ASSERT_TRUE(Click(g, 239, 6, 46, 26));  // OK
  ASSERT_EQ(setup->WaitExit(), 1);

  const std::string stored = Profile();
  EXPECT_TRUE(Has(stored, "\nSAVED_4=Zy \xE4 \x80@\xE9 ..... [60,300,20,20,15,1,4]\n")) << stored;
  EXPECT_TRUE(Has(stored, "\nPassword=" +
                              Scrambled("GR\xDC\xDF"
                                        "E") +
                              "\n"))
      << stored;

  desktop.Xdotool("mousemove 320 240");
  Saver saver(desktop, {"/s"}, profile.Path());
  ASSERT_TRUE(WaitUntil([&] { return desktop.Screenshot().DistinctColours() > 20; }));
  Key("space");
  ASSERT_TRUE(WaitUntil([&] { return PromptShows(desktop.Screenshot()); }));
  Key("g R Udiaeresis ssharp E Return");
  EXPECT_EQ(saver.WaitExit(), 0);
}

// On a Dvorak keyboard, whose keys carry other letters than a US keyboard's at the same places,
// Alt and a letter choose the control whose label has that letter.
TEST_F(SetupOnDesktop, OnADvorakKeyboardMnemonicsFollowTheLabels) {
  ASSERT_TRUE(desktop.SetKeyboardLayout("us", "dvorak"));
  DialogGeometry g;
  auto setup = OpenSetup(&g);
  ASSERT_TRUE(Key("alt+p"));                   // Password Protected
  ASSERT_TRUE(KeyChangingTheScreen("alt+s"));  // Set Password...
  ASSERT_TRUE(Type("dvorak"));
  ASSERT_TRUE(Key("alt+r"));  // Retype New Password
  ASSERT_TRUE(Type("dvorak"));
  ASSERT_TRUE(KeyChangingTheScreen("Return"));
  ASSERT_TRUE(Key("Return"));
  ASSERT_EQ(setup->WaitExit(), 1);
  const std::string stored = Profile();
  EXPECT_TRUE(Has(stored, "\nPWProtected=1\n")) << stored;
  EXPECT_TRUE(Has(stored, "\nPassword=" + Scrambled("DVORAK") + "\n")) << stored;
}

TEST_F(SetupOnDesktop, ByMouseChangesTheSettingsAndSavesAPreset) {
  DialogGeometry g;
  auto setup = OpenSetup(&g);
  ASSERT_GT(g.unitX, 1.0);
  // Where the template puts it: 289 x 187 dialog units at 34,32, in units of 6 x 13 pixels.
  EXPECT_EQ((std::vector<int>{g.left, g.top, g.right - g.left, g.bottom - g.top}),
            (std::vector<int>{51, 52, 434, 304}));
  ASSERT_TRUE(Click(g, 70, 16, 6, 12, 58));  // the Points on edge slider's left arrow: 60 to 2
  ASSERT_TRUE(Click(g, 142, 48, 6, 12, 3));  // the Amplitude slider's right arrow: 20 to 23
  ASSERT_TRUE(Click(g, 194, 34, 40, 16));    // Fade
  ASSERT_TRUE(Click(g, 194, 110, 38, 13));   // Shifted off
  ASSERT_TRUE(Click(g, 9, 111, 120, 12));    // the presets list's field
  ASSERT_TRUE(Type("Mouse"));
  ASSERT_TRUE(Click(g, 9, 129, 84, 12));  // Save Selection
  EXPECT_TRUE(WaitUntil([&] { return Has(Profile(), "=Mouse ..... [2,300,23,20,15,0,1]\n"); }))
      << Profile();
  ASSERT_TRUE(Click(g, 239, 6, 46, 26));  // OK
  ASSERT_EQ(setup->WaitExit(), 1);
  EXPECT_TRUE(Has(Profile(), "Gyrell=2\nScale=300\nAmplitude=23\nDuration=20\nEffect=1\n"))
      << Profile();

  // Two points on the edge cover far less of the screen than the sixty of the default.
  desktop.Xdotool("mousemove 320 240");
  Saver saver(desktop, {"/s"}, profile.Path());
  EXPECT_TRUE(WaitUntilFigureWhole(desktop)) << "the figure never appeared";
  Image shot = desktop.Screenshot();
  EXPECT_TRUE(saver.Running());
  EXPECT_GT(shot.CountOther(0x000000), 0u);
  EXPECT_LT(shot.CountOther(0x000000), size_t(Width * Height / 4));
  desktop.Xdotool("key space");
  EXPECT_EQ(saver.WaitExit(), 0);
}

// The caption dragged with the mouse moves the dialog by as much, and the place it left shows
// the desktop again.
TEST_F(SetupOnDesktop, DraggingTheCaptionMovesTheDialog) {
  DialogGeometry g;
  auto setup = OpenSetup(&g);
  ASSERT_GT(g.unitX, 1.0);
  const Box before = OffDesktop(desktop.Screenshot());
  const std::string from = std::to_string(g.left + 100) + " " + std::to_string(g.top - 8);
  const std::string to = std::to_string(g.left + 60) + " " + std::to_string(g.top + 22);
  ASSERT_TRUE(desktop.Xdotool("mousemove " + from + " mousedown 1 sleep 0.1 mousemove " +
                              std::to_string(g.left + 80) + " " + std::to_string(g.top + 7) +
                              " sleep 0.1 mousemove " + to + " sleep 0.2 mouseup 1"));
  Box after;
  EXPECT_TRUE(WaitUntil([&] {
    after = OffDesktop(desktop.Screenshot());
    return after.left == before.left - 40 && after.top == before.top + 30;
  })) << "the dialog is at "
      << after.left << "," << after.top << ", was at " << before.left << "," << before.top;
  EXPECT_EQ(after.right, before.right - 40) << "nothing of the dialog stayed behind";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(setup->WaitExit(), 1);
}

}  // namespace
}  // namespace e2e
