// The saver drawn into another program's window, as XScreenSaver runs its hacks: -window-id,
// -root with $XSCREENSAVER_WINDOW, -root alone.  The window's owner keeps its input; the saver
// follows the window's size, starting again for each, and ends with the window or on SIGTERM,
// also while it starts again.
#include "desktop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <X11/Xlib.h>  // after gtest, whose names Xlib's macros (None) would take

#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr uint32_t kBackground = 0x336699;

struct Area {
  int x, y, width, height;
};

// The part of a screenshot inside `area`.
Image Crop(const Image& image, Area area) {
  Image part{area.width, area.height, {}};
  if (image.width < area.x + area.width || image.height < area.y + area.height) return Image{};
  for (int y = area.y; y < area.y + area.height; ++y) {
    const uint8_t* row = &image.rgb[(static_cast<size_t>(y) * image.width + area.x) * 3];
    part.rgb.insert(part.rgb.end(), row, row + static_cast<size_t>(area.width) * 3);
  }
  return part;
}

// A plain window of the test's own, as a settings dialog's preview or XScreenSaver's window is.
class TestWindow {
 public:
  TestWindow(const Desktop& desktop, Area area) : x_(XOpenDisplay(desktop.Display().c_str())) {
    if (!x_) throw std::runtime_error("cannot open " + desktop.Display());
    id_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              0, 0, kBackground);
    XMapWindow(x_, id_);
    XSync(x_, False);
  }
  ~TestWindow() { XCloseDisplay(x_); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  unsigned long Id() const { return id_; }
  std::string Hex() const {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id_);
    return text;
  }
  void Resize(int width, int height) {
    XResizeWindow(x_, id_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(x_, False);
  }
  void Destroy() {
    XDestroyWindow(x_, id_);
    XSync(x_, False);
  }
  // Whether another client hears of the window's changes: the saver does while it draws into
  // it (the test's own client selects nothing).
  bool Watched() {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x_, id_, &attributes) &&
           (attributes.all_event_masks & StructureNotifyMask);
  }

 private:
  ::Display* x_;
  Window id_ = 0;
};

// Sets an environment variable, which the saver inherits, for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

class EmbeddedSaver : public ::testing::Test {
 protected:
  static constexpr Area kWindow{100, 80, 320, 240};

  Desktop desktop{800, 600};
  TempDir profile;

  std::unique_ptr<Saver> Start(const std::vector<std::string>& arguments) {
    return std::make_unique<Saver>(desktop, arguments, profile.Path());
  }

  // True once the figure shows in `area`: many colours where the window had one.
  bool DrawsIn(Area area) const {
    return WaitUntil([&] { return Crop(desktop.Screenshot(), area).DistinctColours() > 20; });
  }

  // Resizes the window and waits, asking the server as often as it can answer, until the
  // saver's image of the old size has let the window go (it has decided to start again and
  // closed its display); then, with `paused`, stops the saver there at once (SIGSTOP).  False
  // when that never comes.
  static bool ResizeUntilLetGo(TestWindow& window, int width, int height, Saver& saver,
                               bool paused) {
    window.Resize(width, height);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (window.Watched()) {
      if (std::chrono::steady_clock::now() > end || !saver.Running()) return false;
    }
    if (paused) kill(saver.Pid(), SIGSTOP);
    return true;
  }
  // Waits until the image started again watches the window.
  static bool WatchedAgain(TestWindow& window) {
    return WaitUntil([&] { return window.Watched(); });
  }
};

// The descriptors a process has open, one name a line.
std::string Descriptors(pid_t pid) {
  std::string list;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    list += entry.path().filename().string() + " " +
            std::filesystem::read_symlink(entry.path(), unreadable).string() + "\n";
  }
  return list;
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST_F(EmbeddedSaver, DrawsIntoTheWindowOnlyKeepsOnThroughInputAndEndsWithZeroOnSigterm) {
  TestWindow window(desktop, kWindow);
  const Image before = desktop.Screenshot();
  auto saver = Start({"-window-id", std::to_string(window.Id())});
  ASSERT_TRUE(DrawsIn(kWindow)) << "the figure never appeared in the window";

  // Outside the window the screen is as it was.
  const Image after = desktop.Screenshot();
  for (Area outside :
       {Area{0, 0, 800, kWindow.y}, Area{0, 0, kWindow.x, 600},
        Area{kWindow.x + kWindow.width, 0, 800 - kWindow.x - kWindow.width, 600},
        Area{0, kWindow.y + kWindow.height, 800, 600 - kWindow.y - kWindow.height}}) {
    EXPECT_EQ(ChangedFraction(Crop(before, outside), Crop(after, outside)), 0.0)
        << "at " << outside.x << "," << outside.y;
  }

  // The input belongs to the window's owner: neither keys nor the pointer end the saver.
  desktop.Xdotool("mousemove 200 200");
  desktop.Xdotool("mousemove 260 230");
  desktop.Xdotool("key space");
  desktop.Xdotool("key Escape");
  desktop.Xdotool("click 1");
  std::this_thread::sleep_for(700ms);
  EXPECT_TRUE(saver->Running());

  kill(saver->Pid(), SIGTERM);
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(EmbeddedSaver, TwoCopiesRunBesideEachOtherAndEachEndsWithItsWindow) {
  constexpr Area kOther{450, 80, 300, 200};
  TestWindow first(desktop, kWindow);
  TestWindow second(desktop, kOther);
  auto one = Start({"-window-id", first.Hex()});
  auto two = Start({"--window-id=" + std::to_string(second.Id())});
  EXPECT_TRUE(DrawsIn(kWindow));
  EXPECT_TRUE(DrawsIn(kOther));

  first.Destroy();
  EXPECT_EQ(one->WaitExit(), 0);
  EXPECT_TRUE(two->Running());
  second.Destroy();
  EXPECT_EQ(two->WaitExit(), 0);
}

TEST_F(EmbeddedSaver, AResizedWindowGetsAFigureOfItsNewSize) {
  TestWindow window(desktop, kWindow);
  auto saver = Start({"-window-id", window.Hex()});
  ASSERT_TRUE(DrawsIn(kWindow));

  // The new bottom right, which the old screen did not reach.
  window.Resize(600, 480);
  const Area corner{kWindow.x + 400, kWindow.y + 320, 200, 160};
  EXPECT_TRUE(DrawsIn(corner)) << "the figure was not redrawn for the new size";
  EXPECT_TRUE(saver->Running());
}

TEST_F(EmbeddedSaver, StartsAgainForEachSizeWithTheDescriptorsItStartedWith) {
  TestWindow window(desktop, kWindow);
  auto saver = Start({"-window-id", window.Hex()});
  ASSERT_TRUE(DrawsIn(kWindow));
  const std::string before = Descriptors(saver->Pid());
  const auto name = [&] { return ReadFile("/proc/" + std::to_string(saver->Pid()) + "/comm"); };
  const std::string nameBefore = name();
  for (int i = 1; i <= 30; ++i) {
    ASSERT_TRUE(
        ResizeUntilLetGo(window, kWindow.width + 8 * i, kWindow.height + 6 * i, *saver, false))
        << "resize " << i;
    ASSERT_TRUE(WatchedAgain(window)) << "resize " << i;
  }
  const std::string after = Descriptors(saver->Pid());
  EXPECT_EQ(Lines(after), Lines(before)) << "before:\n"
                                         << before << "after 30 restarts:\n"
                                         << after;
  EXPECT_EQ(name(), nameBefore) << "started again under another name";
  // Where the first size did not reach.
  const Area corner{kWindow.x + kWindow.width, kWindow.y + kWindow.height, 240, 180};
  EXPECT_TRUE(DrawsIn(corner)) << "the last size is not drawn";
}

TEST_F(EmbeddedSaver, ASigtermWhileItStartsAgainEndsItWithZero) {
  TestWindow window(desktop, kWindow);
  auto saver = Start({"-window-id", window.Hex()});
  ASSERT_TRUE(DrawsIn(kWindow));
  // Caught between deciding to start again and the new image's start.
  ASSERT_TRUE(ResizeUntilLetGo(window, 400, 300, *saver, true));
  kill(saver->Pid(), SIGTERM);
  kill(saver->Pid(), SIGCONT);
  EXPECT_EQ(saver->WaitExit(), 0);
}

TEST_F(EmbeddedSaver, AWindowThatGoesWhileItStartsAgainEndsItWithZero) {
  TestWindow window(desktop, kWindow);
  auto saver = Start({"-window-id", window.Hex()});
  ASSERT_TRUE(DrawsIn(kWindow));
  ASSERT_TRUE(ResizeUntilLetGo(window, 400, 300, *saver, true));
  window.Destroy();
  kill(saver->Pid(), SIGCONT);
  EXPECT_EQ(saver->WaitExit(), 0) << saver->Errors();
  EXPECT_EQ(saver->Errors(), "");

  // A window that is not there at the first start is the caller's mistake.
  auto wrong = Start({"-window-id", window.Hex()});
  EXPECT_EQ(wrong->WaitExit(), 2);
  EXPECT_NE(wrong->Errors().find("there is no window " + window.Hex()), std::string::npos)
      << wrong->Errors();
}

TEST_F(EmbeddedSaver, AnImageThatCannotBeHadEndsItAsAHostFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer runs in no limited address space";
#else
  // What the saver's address space holds on a small window, with room on top for the screen of
  // a large one but only for half of its 32-bit image.
  TestWindow small(desktop, kWindow);
  size_t peak = 0;
  {
    auto saver = Start({"-window-id", small.Hex()});
    ASSERT_TRUE(DrawsIn(kWindow));
    std::ifstream status("/proc/" + std::to_string(saver->Pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmPeak:")) peak = std::stoul(line.substr(7)) * 1024;
    }
  }
  ASSERT_GT(peak, 0u);
  constexpr int kSide = 4000;
  constexpr size_t kScreen = size_t(kSide) * kSide;  // one byte a pixel
  TestWindow large(desktop, Area{0, 0, kSide, kSide});
  const std::string errors = profile.File("errors");
  const std::string command =
      "DISPLAY=" + desktop.Display() + " XDG_RUNTIME_DIR=" + profile.Path() +
      " timeout 60 prlimit --as=" + std::to_string(peak + kScreen + 2 * kScreen) + " " +
      GYRELL_EXE + " --profile-dir " + profile.Path() + " -window-id " + large.Hex() + " 2>" +
      errors;
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadFile(errors).find("gyrell: cannot make an image of 4000 x 4000 pixels"),
            std::string::npos)
      << ReadFile(errors);
#endif
}

TEST_F(EmbeddedSaver, RootDrawsIntoTheWindowXScreenSaverNamesElseIntoTheRootWindow) {
  {
    TestWindow window(desktop, kWindow);
    ScopedEnv named("XSCREENSAVER_WINDOW", window.Hex());
    const Area outside{kWindow.x + kWindow.width, 0, 800 - kWindow.x - kWindow.width, 600};
    const Image before = Crop(desktop.Screenshot(), outside);
    auto saver = Start({"-root"});
    EXPECT_TRUE(DrawsIn(kWindow));
    EXPECT_EQ(ChangedFraction(before, Crop(desktop.Screenshot(), outside)), 0.0);
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitExit(), 0);
  }
  auto saver = Start({"-root"});
  EXPECT_TRUE(DrawsIn(Area{0, 0, 800, 600}));
  EXPECT_TRUE(DrawsIn(Area{600, 450, 200, 150})) << "the figure does not cover the root window";
  kill(saver->Pid(), SIGTERM);
  EXPECT_EQ(saver->WaitExit(), 0);
}

}  // namespace
}  // namespace e2e
