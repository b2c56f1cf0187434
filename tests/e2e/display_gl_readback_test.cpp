// The "gl" display on an Xvfb server of its own, where Mesa draws in software: a window that
// grows shows the screen at its top left (what it shows through palette steps and changes is
// checked with every backend in display_readback_test.cpp), and it is not taken unasked.
#include "desktop.h"
#include "gl_drivers.h"
#include "win16/gdi/screen.h"
#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win16/win16.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would change what the headers above declare.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace win16::host {
namespace {

constexpr int kWidth = 32, kHeight = 16, kScale = 2;

// An X server for one test, on DISPLAY while it lives.
class Xvfb {
 public:
  Xvfb() : server_(e2e::StartXvfb("320x240x24")) { setenv("DISPLAY", server_.display.c_str(), 1); }
  ~Xvfb() {
    kill(server_.pid, SIGTERM);
    waitpid(server_.pid, nullptr, 0);
  }

 private:
  e2e::XServer server_;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

// What the X server shows in the window that holds the current GL context.
Shot ReadWindow() {
  Shot shot;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return shot;
  }
  ::Display* x = info.info.x11.display;
  XSync(x, False);
  XWindowAttributes attributes;
  XGetWindowAttributes(x, info.info.x11.window, &attributes);
  XImage* image = XGetImage(x, info.info.x11.window, 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  if (!image) return shot;
  EXPECT_EQ(image->red_mask, 0xff0000u);
  EXPECT_EQ(image->green_mask, 0x00ff00u);
  EXPECT_EQ(image->blue_mask, 0x0000ffu);
  shot.width = attributes.width;
  shot.height = attributes.height;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      shot.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffff);
    }
  }
  XDestroyImage(image);
  return shot;
}

// How the window differs from the screen drawn at kScale from its top left, black beyond:
// empty when it does not.
std::string Mismatch(const Shot& shot, const gdi::Screen& screen) {
  if (shot.width < screen.width * kScale || shot.height < screen.height * kScale) {
    return "the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
  }
  size_t wrong = 0;
  std::string first;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      uint32_t expected = 0;
      int index = -1;
      if (x < screen.width * kScale && y < screen.height * kScale) {
        index = screen.pixels[static_cast<size_t>(y / kScale) * screen.width + x / kScale];
        const PALETTEENTRY& e = screen.palette[index];
        expected = (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
      }
      const uint32_t shown = shot.rgb[static_cast<size_t>(y) * shot.width + x];
      if (shown == expected) continue;
      if (wrong++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) shows %06x, not %06x (index %d)", x, y, shown,
                      expected, index);
        first = text;
      }
    }
  }
  return wrong ? std::to_string(wrong) + " pixels differ, the first at " + first : "";
}

void SetPalette(gdi::Screen& screen, int shift) {
  for (int i = 0; i < 256; ++i) {
    const int j = (i + shift) % 256;  // red tells the entry, so a lookup one off shows
    screen.palette[i] = PALETTEENTRY{BYTE(j), BYTE(255 - j), BYTE(j * 97 % 256), 0};
  }
  screen.paletteChanged = true;
}

class GlReadbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::KeepGlDriversLoaded();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = kInstance;
    wc.lpszClassName = "Readback";
    RegisterClass(&wc);
    // The display opens its window once the program has one.
    CreateWindowEx(0, "Readback", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL_HANDLE,
                   NULL_HANDLE, kInstance, nullptr);
  }

  std::unique_ptr<DisplayDevice> Open(bool named, Problem& problem) {
    const DisplayBackend* gl = FindDisplayBackend("gl");
    if (!gl) return nullptr;
    OpenedDisplay opened = gl->open(DisplayRequest{.window = WindowSize{kWidth, kHeight},
                                                   .scale = kScale,
                                                   .named = named,
                                                   .title = "gl readback"});
    if (!opened) {
      problem = opened.problem();
      return nullptr;
    }
    (*opened)->Attach(ending_);
    return std::move(*opened);
  }

  void Present(DisplayDevice& display) {
    display.Present(ChangesOf(screen()));
    gdi::ClearChanges();
  }

  static gdi::Screen& screen() { return gdi::TheScreen(); }

  static constexpr HINSTANCE kInstance = 0x0100;
  Xvfb server_;
  BootedPlatform platform_{PlatformConfig{.screenWidth = kWidth, .screenHeight = kHeight}};
  Ending ending_{std::nullopt, nullptr};
};

TEST_F(GlReadbackTest, AWindowGrownShowsTheScreenAtItsTopLeftAndBlackBeyond) {
  Problem problem = Problem::Failed("");
  std::unique_ptr<DisplayDevice> display = Open(true, problem);
  ASSERT_NE(display, nullptr) << problem.text;
  for (size_t i = 0; i < screen().pixels.size(); ++i) screen().pixels[i] = uint8_t(255 - i % 256);
  SetPalette(screen(), 7);
  Present(*display);

  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  constexpr int kGrown[] = {kWidth * kScale + 30, kHeight * kScale + 20};
  // The window asks to keep its size; a window manager that sizes it anyway is as if it let it
  // grow.
  SDL_SetWindowMaximumSize(window, kGrown[0], kGrown[1]);
  SDL_SetWindowSize(window, kGrown[0], kGrown[1]);
  // The window's new size comes as an event, which the display takes as it waits.
  Shot shot;
  e2e::WaitUntil([&] {
    display->Wait(kernel::Now());
    shot = ReadWindow();
    return shot.width == kGrown[0] && shot.height == kGrown[1] && Mismatch(shot, screen()).empty();
  });
  EXPECT_EQ(shot.width, kGrown[0]);
  EXPECT_EQ(shot.height, kGrown[1]);
  EXPECT_EQ(Mismatch(shot, screen()), "");
}

TEST_F(GlReadbackTest, IsNotTakenUnaskedWhenOpenGLDrawsInSoftware) {
  Problem problem = Problem::Failed("");
  // Mesa draws in software on Xvfb: not an error, only not the automatic choice.
  EXPECT_EQ(Open(false, problem), nullptr);
  EXPECT_TRUE(problem.absent()) << problem.text;
}

}  // namespace
}  // namespace win16::host
