// The saver window's procedure: refusal in the corner, the start at the first erase request, the
// timer's frame steps, the hold between figures and the teardown.
#include "saver_fixture.h"

#include "win16/gdi/screen.h"

#include <algorithm>

namespace gyrell::test {
namespace {

using FrameLoopTest = SaverTest;

bool ScreenIsBlack() {
  const win16::gdi::Screen& s = win16::gdi::TheScreen();
  return std::all_of(s.pixels.begin(), s.pixels.end(), [&s](uint8_t p) {
    return s.palette[p].peRed == 0 && s.palette[p].peGreen == 0 && s.palette[p].peBlue == 0;
  });
}

TEST_F(FrameLoopTest, CursorInTheCornerRefusesTheWindow) {
  const struct {
    INT x, y;
    bool opens;
  } cases[] = {
      {610, 450, false}, {639, 479, false}, {609, 479, true}, {639, 449, true}, {320, 240, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ResetPlatform(640, 480, StartTick);
    win16::user::MouseMoved(c.x, c.y);
    appInstance = instance;
    EXPECT_EQ(CreateSaverWindow(instance, NULL_HANDLE), c.opens ? TRUE : FALSE);
    EXPECT_EQ(mainWindow != NULL_HANDLE, c.opens);
    if (mainWindow != NULL_HANDLE) DestroyWindow(mainWindow);
  }
}

TEST_F(FrameLoopTest, StartClearsToBlackAndStartsTheTimer) {
  HDC screen = GetDC(NULL_HANDLE);
  PatBlt(screen, 0, 0, 640, 480, WHITENESS);
  ReleaseDC(NULL_HANDLE, screen);
  OpenSaver();
  EXPECT_EQ(saverState.window, mainWindow);
  EXPECT_EQ(saverState.clientWidth, 640);
  EXPECT_EQ(saverState.clientHeight, 480);
  EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(FrameLoopTest, LaterEraseRequestsDoNothing) {
  OpenSaver();
  for (int i = 0; i < 10; i++) FrameStep();
  const std::vector<uint8_t> picture = win16::gdi::TheScreen().pixels;
  const Figure before = saverState.figure;
  HDC dc = GetDC(mainWindow);
  EXPECT_EQ(SendMessage(mainWindow, WM_ERASEBKGND, dc, 0), 0);
  ReleaseDC(mainWindow, dc);
  InvalidateRect(mainWindow, nullptr, TRUE);
  UpdateWindow(mainWindow);
  EXPECT_EQ(win16::gdi::TheScreen().pixels, picture);
  EXPECT_EQ(saverState.figure.radius, before.radius);
  EXPECT_EQ(saverState.figure.frameCounter, before.frameCounter);
  EXPECT_EQ(saverState.figure.twistDivisor, before.twistDivisor);
}

TEST_F(FrameLoopTest, EveryTimerMessageRunsFiveFrameSteps) {
  OpenSaver();
  for (WPARAM id : {saverState.timerId, (WPARAM)7}) {
    int16_t frame = saverState.figure.frameCounter;
    EXPECT_EQ(SendMessage(mainWindow, WM_TIMER, id, 0), 0);
    EXPECT_EQ(saverState.figure.frameCounter, frame + 5) << id;
  }
}

TEST_F(FrameLoopTest, DestroyBeforeTheStartTearsNothingDown) {
  appInstance = instance;
  ASSERT_TRUE(CreateSaverWindow(instance, NULL_HANDLE));
  DestroyWindow(mainWindow);
  EXPECT_EQ(saverState.timerId, 0);
  EXPECT_EQ(saverState.deviceContext, NULL_HANDLE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0);
}

// Forwards everything to the saver's procedure and looks at the screen once the saver's own
// handling of WM_DESTROY is over, before the platform uncovers what lay below the window.
struct TeardownView {
  static inline bool allBlack = false;
  static inline bool paletteGone = false;
  static inline bool animatorGone = false;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HPALETTE animated = animatedPalette;
    LRESULT result = SCREENSAVERPROC(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
      allBlack = ScreenIsBlack();
      PALETTEENTRY entry;
      paletteGone = GetPaletteEntries(animated, 0, 1, &entry) == 0;
      animatorGone = saverState.figure.animator == nullptr && waveTable == nullptr;
    }
    return result;
  }
};

TEST_F(FrameLoopTest, TeardownBlacksOutThenPutsThePaletteBack) {
  appInstance = instance;
  WNDCLASS viewClass{};
  viewClass.lpfnWndProc = TeardownView::Proc;
  viewClass.hInstance = instance;
  viewClass.hbrBackground = GetStockObject(BLACK_BRUSH);
  viewClass.lpszClassName = "TeardownView";
  ASSERT_TRUE(RegisterClass(&viewClass));
  HWND window = CreateWindowEx(WS_EX_TOPMOST, "TeardownView", "", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                               480, NULL_HANDLE, NULL_HANDLE, instance, nullptr);
  ASSERT_NE(window, NULL_HANDLE);
  UpdateWindow(window);
  SetTick(StartTick + 1000);  // lets the palette step, so the figure shows in colour
  for (int i = 0; i < 40; i++) SendMessage(window, WM_TIMER, 0, 0);  // colours on the screen
  ASSERT_FALSE(ScreenIsBlack());
  DestroyWindow(window);
  EXPECT_TRUE(TeardownView::allBlack);
  EXPECT_TRUE(TeardownView::paletteGone);
  EXPECT_TRUE(TeardownView::animatorGone);
}

// Pixels whose palette colour is not black.
size_t LitPixels() {
  const win16::gdi::Screen& s = win16::gdi::TheScreen();
  return (size_t)std::count_if(s.pixels.begin(), s.pixels.end(), [&s](uint8_t p) {
    return s.palette[p].peRed != 0 || s.palette[p].peGreen != 0 || s.palette[p].peBlue != 0;
  });
}

// Whatever a hand-edited profile holds, each setting read as the profile gives it (non-numbers
// and negatives as 0, the rest cut to 16 bits), the saver draws: in its second ten seconds at
// least a hundredth of the screen is lit at some moment.
TEST_F(FrameLoopTest, SettingsOutOfRangeStillDraw) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"Gyrell", "0"},       {"Gyrell", "1"},        {"Gyrell", "abc"},    {"Gyrell", "65536"},
      {"Gyrell", "65535"},   {"Scale", "0"},         {"Scale", "301"},     {"Scale", "65535"},
      {"Amplitude", "0"},    {"Amplitude", "65535"}, {"Duration", "0"},    {"Duration", "32768"},
      {"Duration", "65535"}, {"Tweak", "0"},         {"Tweak", "40000"},   {"Effect", "0"},
      {"Effect", "65535"},   {"Shifted", "abc"},     {"Shifted", "65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    ResetPlatform(640, 480, StartTick);
    WriteSetting(c.key, c.value);
    size_t mostLit = 0;
    for (uint32_t ms = 10000; ms <= 20000; ms += 500) {
      host.At(StartTick + ms, [&mostLit] { mostLit = std::max(mostLit, LitPixels()); });
    }
    RunSaver(StartTick + 20001);
    EXPECT_GT(mostLit, 640u * 480u / 100u);
    std::filesystem::remove(profile.File("control.ini"));
  }
}

TEST_F(FrameLoopTest, FinishedFigureIsHeldForTheImageDuration) {
  const struct {
    const char* duration;
    uint32_t startTick;
  } cases[] = {
      {"0", StartTick},
      {"20", StartTick},
      {"20", 0xFFFFF000u},   // the deadline lies past the tick count's wrap
      {"40000", StartTick},  // beyond a signed count of seconds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " s from " << c.startTick);
    ResetPlatform(640, 480, c.startTick);
    WriteSetting("Duration", c.duration);
    OpenSaver();
    Figure& f = saverState.figure;
    // The clock stands still: the figure draws to its end without ever starting anew.
    int16_t frame = f.frameCounter;
    for (int i = 0; i < 10000 && f.radius > 0.0f; i++) {
      FrameStep();
      ASSERT_EQ(f.frameCounter, ++frame);
    }
    ASSERT_LE(f.radius, 0.0f);
    const uint32_t deadline = c.startTick + (uint32_t)f.imageDurationMs;
    EXPECT_EQ(f.nextFigureDeadline, deadline);

    // Held up to the deadline, with the palette still moving meanwhile.
    if (f.imageDurationMs > 0) {
      SetTick(c.startTick + (uint32_t)f.imageDurationMs / 2);
      uint32_t paletteStep = f.animator->nextStepMs;
      FrameStep();
      EXPECT_EQ(f.frameCounter, frame);
      EXPECT_NE(f.animator->nextStepMs, paletteStep);
    }
    SetTick(deadline);
    FrameStep();
    EXPECT_EQ(f.frameCounter, frame);
    EXPECT_LE(f.radius, 0.0f);

    // One tick later the next figure starts, keeping the old deadline until its first frame.
    SetTick(deadline + 1);
    FrameStep();
    EXPECT_EQ(f.frameCounter, 1);
    EXPECT_GT(f.radius, 0.0f);
    EXPECT_EQ(f.nextFigureDeadline, deadline);
    DestroyWindow(mainWindow);
  }
}

}  // namespace
}  // namespace gyrell::test
