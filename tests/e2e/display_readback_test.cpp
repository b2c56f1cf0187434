// What a display backend shows, read back from the X server: the window's pixels, through a
// colormap, compared with the emulated screen pixel for pixel.  Each test has an Xvfb of its own,
// of 24 bits (TrueColor, with DirectColor beside it) or 8 (PseudoColor), and the platform booted at
// a small size; the host's own part (presenting each frame, then waiting for events) is done by
// the test.  Last, the real saver on an 8-bit screen.
#include "desktop.h"
#include "gl_drivers.h"
#include "win16/gdi/screen.h"
#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using win16::gdi::TheScreen;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr char kTitle[] = "readback";

// Errors on any connection of the process (XGetImage of a window not yet viewable) are counted,
// not fatal.
int errors = 0;
int CountError(::Display*, XErrorEvent*) { return ++errors, 0; }

// A palette where every entry differs from the others and from its neighbours, shifted by `step`.
void SetPalette(int step) {
  for (int i = 0; i < 256; ++i) {
    const int j = (i + step) & 255;
    TheScreen().palette[i] = PALETTEENTRY{BYTE(j * 7), BYTE(255 - j), BYTE(j * 13 + 5), 0};
  }
  TheScreen().paletteChanged = true;
}

// The colour each window pixel must show, as 0xRRGGBB, for the screen at `scale`.
std::vector<uint32_t> Expected(int scale) {
  const win16::gdi::Screen& screen = TheScreen();
  std::vector<uint32_t> colours;
  for (int y = 0; y < screen.height * scale; ++y) {
    for (int x = 0; x < screen.width * scale; ++x) {
      const PALETTEENTRY& e = screen.palette[screen.pixels[(y / scale) * screen.width + x / scale]];
      colours.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
    }
  }
  return colours;
}

// An Xvfb of that size and depth, with no window manager.
class Server {
 public:
  Server(int width, int height, int depth) {
    const e2e::XServer server = e2e::StartXvfb(
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth));
    pid_ = server.pid;
    display_ = server.display;
  }
  ~Server() { Stop(pid_); }
  const std::string& Display() const { return display_; }

  // Ends a child, at once when asking does not do it.
  static void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (!e2e::WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, 5s)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The test's own connection to the desktop.
class XClient {
 public:
  explicit XClient(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    if (!x_) throw std::runtime_error("cannot open " + display);
  }
  ~XClient() { XCloseDisplay(x_); }
  ::Display* operator*() const { return x_; }

  // The top-level window of that title, or 0.
  Window Find(const char* title) const {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(x_, children[i], &name) && name) {
        if (std::string(name) == title) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // Where a window's pixels are: the window, or the view of another visual that covers it.
  Window Content(Window window) const {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, window, &root, &parent, &children, &count)) return window;
    const Window content = count == 1 ? children[0] : window;
    if (children) XFree(children);
    return content;
  }

  // What shows on the whole screen: the root window through the installed colormap.
  std::vector<uint32_t> Screen() const {
    ::Display* d = x_;
    int count = 0;
    Colormap* installed = XListInstalledColormaps(d, DefaultRootWindow(d), &count);
    const Colormap colormap = count > 0 ? installed[0] : DefaultColormap(d, DefaultScreen(d));
    if (installed) XFree(installed);
    return Shown(DefaultRootWindow(d), DisplayWidth(d, DefaultScreen(d)),
                 DisplayHeight(d, DefaultScreen(d)), colormap);
  }

  bool Viewable(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x_, window, &attributes) && attributes.map_state == IsViewable;
  }
  Colormap ColormapOf(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x_, window, &attributes) ? attributes.colormap : 0;
  }
  bool Installed(Window window) const {
    int count = 0;
    Colormap* list = XListInstalledColormaps(x_, window, &count);
    const Colormap own = ColormapOf(window);
    bool found = false;
    for (int i = 0; i < count; ++i) found |= list[i] == own;
    if (list) XFree(list);
    return found;
  }

  // The window's pixel values, row by row; empty when they cannot be read.
  std::vector<unsigned long> Pixels(Window window, int width, int height) const {
    XImage* image = XGetImage(x_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned long> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

  // What the window shows through `colormap`, as 0xRRGGBB row by row.
  std::vector<uint32_t> Shown(Window window, int width, int height, Colormap colormap) const {
    const std::vector<unsigned long> pixels = Pixels(window, width, height);
    std::map<unsigned long, uint32_t> colours;
    for (unsigned long p : pixels) colours[p] = 0;
    std::vector<XColor> cells;
    for (const auto& [p, colour] : colours) {
      XColor cell{};
      cell.pixel = p;
      cells.push_back(cell);
    }
    if (!cells.empty()) XQueryColors(x_, colormap, cells.data(), int(cells.size()));
    for (const XColor& c : cells) {
      colours[c.pixel] = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8);
    }
    std::vector<uint32_t> shown;
    for (unsigned long p : pixels) shown.push_back(colours[p]);
    return shown;
  }

 private:
  ::Display* x_;
};

// A backend's window on a desktop of its own, showing the booted platform's screen.
class BackendWindow {
 public:
  BackendWindow(const std::string& backend, int scale, int depth = 24)
      : server_(320, 240, depth), client_(server_.Display()), scale_(scale) {
    XSetErrorHandler(CountError);
    setenv("DISPLAY", server_.Display().c_str(), 1);
    // The surface presentation asks SDL for true colour through the environment, which stays so
    // for the rest of the process: each backend starts from the user's environment.
    unsetenv("SDL_VIDEO_X11_NODIRECTCOLOR");
    e2e::KeepGlDriversLoaded();
    // A program's window, so that the display opens its own.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ReadBack";
    RegisterClass(&wc);
    CreateWindowEx(0, "ReadBack", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL_HANDLE,
                   NULL_HANDLE, NULL_HANDLE, nullptr);
    // Every index, in runs that end at different places on each row.
    for (size_t i = 0; i < TheScreen().pixels.size(); ++i)
      TheScreen().pixels[i] = uint8_t(i * 5 % 256);
    SetPalette(0);
    win16::gdi::MarkDirty(RECT{0, 0, kWidth, kHeight});

    const win16::host::DisplayBackend* found = win16::host::FindDisplayBackend(backend);
    if (!found) throw std::runtime_error("no backend " + backend);
    win16::host::DisplayRequest request;
    request.window = win16::host::WindowSize{kWidth, kHeight};
    request.scale = scale;
    request.named = true;
    request.title = kTitle;
    win16::host::OpenedDisplay opened = found->open(request);
    if (!opened) throw std::runtime_error(backend + " does not open: " + opened.problem().text);
    display_ = std::move(*opened);
    display_->Attach(ending_);
    Present();
    e2e::WaitUntil([&] {
      Step();
      if ((window_ = client_.Find(kTitle))) window_ = client_.Content(window_);
      return window_ && client_.Viewable(window_);
    });
  }

  const XClient& Client() const { return client_; }
  Window WindowId() const { return window_; }
  int Width() const { return kWidth * scale_; }
  int Height() const { return kHeight * scale_; }

  // What the run's host does each time round: present what changed, then take the events.
  void Present() {
    display_->Present(win16::host::ChangesOf(TheScreen()));
    win16::gdi::ClearChanges();
  }
  void Step() {
    Present();
    display_->Wait(win16::kernel::Now());
  }

  // Whether the window comes to show the screen through `colormap` (the window's own when 0).
  bool ShowsScreen(Colormap colormap = 0) {
    const std::vector<uint32_t> expected = Expected(scale_);
    return e2e::WaitUntil([&] {
      Step();
      const Colormap through = colormap ? colormap : client_.ColormapOf(window_);
      return client_.Shown(window_, Width(), Height(), through) == expected;
    });
  }

 private:
  Server server_;
  XClient client_;
  int scale_;
  win16::BootedPlatform platform_{
      win16::PlatformConfig{.screenWidth = kWidth, .screenHeight = kHeight}};
  win16::host::Ending ending_{std::nullopt, {}};
  std::unique_ptr<win16::host::DisplayDevice> display_;
  Window window_ = 0;
};

struct Case {
  const char* backend;
  int depth;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.backend << " at " << c.depth << " bits";
}

class Readback : public testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(Readback, ShowsTheScreenThroughPaletteStepsChangesAndExposures) {
  const auto& [backend, scale] = GetParam();
  if (!win16::host::FindDisplayBackend(backend.backend)) GTEST_SKIP() << "not built here";
  BackendWindow shown(backend.backend, scale, backend.depth);
  ASSERT_NE(shown.WindowId(), 0u);
  EXPECT_TRUE(shown.ShowsScreen()) << "the first frame";

  SetPalette(1);  // the palette alone: no pixel changed
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen()) << "after a palette step";

  const RECT changed{5, 7, 29, 20};
  for (int y = changed.top; y < changed.bottom; ++y)
    for (int x = changed.left; x < changed.right; ++x)
      TheScreen().pixels[y * kWidth + x] = uint8_t(x * y);
  win16::gdi::MarkDirty(changed);
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen()) << "after a changed rectangle";

  // A figure on black, static colours in the corners: a step of the palette's animated entries
  // recolours the figure, a change of a static colour everything.
  std::fill(TheScreen().pixels.begin(), TheScreen().pixels.end(), uint8_t(0));
  for (int y = 4; y < 12; ++y)
    for (int x = 12; x < 21; ++x) TheScreen().pixels[y * kWidth + x] = uint8_t(10 + x * y % 236);
  TheScreen().pixels.front() = 250;
  TheScreen().pixels.back() = 5;
  win16::gdi::MarkDirty(RECT{0, 0, kWidth, kHeight});
  shown.Present();
  for (int i = 10; i < 246; ++i) TheScreen().palette[i] = PALETTEENTRY{BYTE(i), BYTE(i / 2), 9, 0};
  TheScreen().paletteChanged = true;
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen()) << "after a step of the animated entries";
  TheScreen().palette[0] = PALETTEENTRY{40, 50, 60, 0};
  TheScreen().paletteChanged = true;
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen()) << "after a static colour changed";

  // A step of an entry that no pixel holds shows nothing, yet pixels of that entry drawn after
  // it take its new colour.
  std::fill(TheScreen().pixels.begin(), TheScreen().pixels.end(), uint8_t(0));
  win16::gdi::MarkDirty(RECT{0, 0, kWidth, kHeight});
  shown.Present();
  TheScreen().palette[100] = PALETTEENTRY{200, 30, 170, 0};
  TheScreen().paletteChanged = true;
  shown.Present();
  const RECT drawn{30, 20, 41, 29};
  for (int y = drawn.top; y < drawn.bottom; ++y)
    for (int x = drawn.left; x < drawn.right; ++x) TheScreen().pixels[y * kWidth + x] = 100;
  win16::gdi::MarkDirty(drawn);
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen()) << "after pixels drawn in a colour that a step changed unseen";

  // Another client's window over it, gone again: what it covered is drawn again.
  ::Display* d = *shown.Client();
  const Window over = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 240, 0, 0, 0);
  XSetWindowAttributes unmanaged{};
  unmanaged.override_redirect = True;
  XChangeWindowAttributes(d, over, CWOverrideRedirect, &unmanaged);
  XMapRaised(d, over);
  XSync(d, False);
  XDestroyWindow(d, over);
  XSync(d, False);
  EXPECT_TRUE(shown.ShowsScreen()) << "after another window covered it";
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Case, int>>& info) {
  const auto& [backend, scale] = info.param;
  std::string name = backend.backend;
  for (char& c : name) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(backend.depth) + "bit_scale" + std::to_string(scale);
}

// Another backend that shows the screen in a window on X11 joins the table here, with the
// depths it shows right on.
INSTANTIATE_TEST_SUITE_P(Backends, Readback,
                         testing::Combine(testing::Values(Case{"sdl", 24}, Case{"x11-colormap", 24},
                                                          Case{"x11-colormap", 8}, Case{"gl", 24}),
                                          testing::Values(1, 2)),
                         CaseName);

TEST(ColormapReadback, KeepsThePaletteWhileInstalledAndTrueColourWhileNot) {
  BackendWindow shown("x11-colormap", 1);
  const XClient& x = shown.Client();
  const Window window = shown.WindowId();
  ASSERT_NE(window, 0u);
  ::Display* d = *x;
  auto installedByHost = [&] {
    return e2e::WaitUntil([&] { return shown.Step(), x.Installed(window); });
  };

  // Focused, with no window manager to install its colormap, the window installs its own; its
  // pixels then hold the indices, and a palette step leaves them as they are.
  XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(installedByHost());
  EXPECT_TRUE(shown.ShowsScreen());
  const std::vector<unsigned long> indices = x.Pixels(window, kWidth, kHeight);
  SetPalette(2);
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen());
  EXPECT_EQ(x.Pixels(window, kWidth, kHeight), indices);

  // Another colormap installed while the window has no focus: what shows through that one is
  // right once the host has noticed, palette steps too.
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  XInstallColormap(d, DefaultColormap(d, DefaultScreen(d)));
  XSync(d, False);
  EXPECT_FALSE(x.Installed(window));
  EXPECT_TRUE(shown.ShowsScreen(DefaultColormap(d, DefaultScreen(d))));
  SetPalette(3);
  shown.Present();
  EXPECT_TRUE(shown.ShowsScreen(DefaultColormap(d, DefaultScreen(d))));

  // Focused again, the palette goes back into its colormap.
  XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(installedByHost());
  EXPECT_TRUE(shown.ShowsScreen());
  EXPECT_TRUE(
      e2e::WaitUntil([&] { return shown.Step(), x.Pixels(window, kWidth, kHeight) == indices; }));
}

// Where its colormap would not show, the backend does not open and says why; without --display
// the next backend is taken.
TEST(ColormapReadback, RefusesWhereAColormapWouldNotShow) {
  struct Refusal {
    const char* why;
    std::function<void(::Display*)> make;  // makes it so on the server
    const char* environment;               // set while it opens, when not null
  };
  const Refusal refusals[] = {
      {"compositing manager",
       [](::Display* d) {
         const Window owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
         XSetSelectionOwner(d, XInternAtom(d, "_NET_WM_CM_S0", False), owner, CurrentTime);
       },
       nullptr},
      {"TrueColor", [](::Display*) {}, "SDL_VIDEO_X11_NODIRECTCOLOR"},
  };
  for (const Refusal& refusal : refusals) {
    Server server(320, 240, 24);
    XClient x(server.Display());
    refusal.make(*x);
    XSync(*x, False);
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("SDL_VIDEO_X11_NODIRECTCOLOR");
    if (refusal.environment) setenv(refusal.environment, "1", 1);
    win16::host::DisplayRequest request;
    request.window = win16::host::WindowSize{kWidth, kHeight};
    win16::host::OpenedDisplay opened =
        win16::host::FindDisplayBackend("x11-colormap")->open(request);
    EXPECT_FALSE(opened) << refusal.why;
    // There, but not for this run: the next backend is taken, and this reason told only when
    // none shows.
    EXPECT_EQ(opened.problem().kind, win16::host::Problem::Kind::Declined) << refusal.why;
    EXPECT_NE(opened.problem().text.find(refusal.why), std::string::npos) << opened.problem().text;
    if (refusal.environment) unsetenv(refusal.environment);
  }
}

// On an 8-bit screen, without a window manager, the saver covers it with its figure: many colours
// through the colormap installed, and hardly any black.
TEST(ColormapReadback, TheSaverShowsItsFigureOnAnEightBitScreen) {
  Server server(320, 240, 8);
  const e2e::TempDir profile;
  const pid_t saver = fork();
  if (saver == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // as for every saver the tests start
    execl(GYRELL_EXE, GYRELL_EXE, "--profile-dir", profile.Path().c_str(), "--start-tick", "4242",
          "/s", static_cast<char*>(nullptr));
    _exit(127);
  }
  XClient x(server.Display());
  size_t colours = 0, black = 0;
  const bool shows = e2e::WaitUntil([&] {
    const std::vector<uint32_t> screen = x.Screen();
    std::map<uint32_t, size_t> counts;
    for (uint32_t c : screen) ++counts[c];
    colours = counts.size();
    black = counts[0];
    // Many colours, through the colormap; how much stays black depends on the figure.
    return colours > 50 && black < screen.size() / 2;
  });
  Server::Stop(saver);
  EXPECT_TRUE(shows) << colours << " colours, " << black << " black pixels";
}

}  // namespace
