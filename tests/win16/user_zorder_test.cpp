// Z-order, visible regions, window DCs and the screen under CS_SAVEBITS windows.

#include "user_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

void Fill(HWND hwnd, COLORREF color) {
  const HDC dc = GetDC(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

}  // namespace

// The "Saver" class keeps the pixels under its windows; below them, a white window that never
// repaints, painted and with nothing left to paint.
class SaveBitsTest : public UserTest {
 protected:
  static HWND WhiteWindowUnderSavers() {
    RegisterProbeClass("Saver", CS_SAVEBITS, NULL_HANDLE);
    const HWND below = Popup(RECT{0, 0, 400, 400});
    Fill(below, RGB(255, 255, 255));
    Drain();
    return below;
  }

  static HWND RedSaver(RECT r, HWND owner = NULL_HANDLE) {
    const HWND saver = Popup(r, 0, owner, "Saver");
    Fill(saver, RGB(255, 0, 0));
    return saver;
  }

  // What `draw` leaves on the screen when it draws into the white window with nothing above it,
  // on a fresh platform.
  std::vector<uint8_t> Reference(const std::function<void(HWND)>& draw) {
    TearDown();
    SetUp();
    draw(WhiteWindowUnderSavers());
    return win16::gdi::TheScreen().pixels;
  }

  // Empty when the screen shows `expected`, else the first pixel that differs.
  static std::string Difference(const std::vector<uint8_t>& expected) {
    const auto& s = win16::gdi::TheScreen();
    for (size_t i = 0; i < expected.size(); ++i) {
      if (s.pixels[i] == expected[i]) continue;
      return std::to_string(i % size_t(s.width)) + "," + std::to_string(i / size_t(s.width)) +
             ": " + std::to_string(s.pixels[i]) + ", not " + std::to_string(expected[i]);
    }
    return "";
  }

  static std::vector<UINT> Repaints(HWND hwnd) {
    return probe::Messages(hwnd, {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT});
  }
};

// A blue figure, a black pen, white text on black: drawing calls of a window DC, each crossing
// the area of a saving window at (100, 100)-(200, 200).
void FillBlue(HDC dc) {
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT r{50, 50, 150, 150};
  FillRect(dc, &r, blue);
  DeleteObject(blue);
}
void PatBltAndInvert(HDC dc) {
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  PatBlt(dc, 80, 80, 100, 40, PATCOPY);
  PatBlt(dc, 120, 90, 120, 60, DSTINVERT);
}
void PolygonOutlined(HDC dc) {
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, blue);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  const POINT star[5] = {{150, 40}, {210, 230}, {60, 110}, {240, 110}, {90, 230}};
  Polygon(dc, star, 5);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}
void TextOpaque(HDC dc) {
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  TextOut(dc, 60, 140, "Drawn under the box", 19);
}
void LinesAndPixels(HDC dc) {
  Rectangle(dc, 90, 90, 190, 170);
  MoveTo(dc, 20, 20);
  LineTo(dc, 260, 200);
  for (INT x = 95; x < 220; x += 7) SetPixel(dc, x, 150, RGB(0, 0, 255));
}

TEST_F(UserTest, TopmostPopupStaysAboveAndClipsTheWindowBelow) {
  const HWND topmost = Popup(RECT{100, 100, 200, 200}, WS_EX_TOPMOST);
  const HWND plain = Popup(RECT{0, 0, 300, 300});  // created later and activated, still below
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), topmost);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), plain);
  EXPECT_EQ(WindowFromPoint(POINT{400, 400}), GetDesktopWindow());

  Fill(topmost, RGB(255, 0, 0));
  Fill(plain, RGB(255, 255, 255));
  EXPECT_EQ(Pixel(150, 150), kRed) << "the window DC below does not draw under the topmost one";
  EXPECT_EQ(Pixel(99, 150), kWhite);
  EXPECT_EQ(Pixel(200, 150), kWhite);
  EXPECT_EQ(Pixel(350, 150), kTeal);

  SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), topmost) << "HWND_TOP stays below topmost ones";
  SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), plain);
}

TEST_F(UserTest, OwnedPopupsStayAboveTheirOwner) {
  const HWND owner = Popup(RECT{0, 0, 300, 300});
  const HWND owned = Popup(RECT{100, 100, 200, 200}, 0, owner, "Probe", WS_POPUP);
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), owned);
  SetActiveWindow(owner);  // raising the owner keeps the owned window above it
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), owned);
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), owned);
}

TEST_F(UserTest, ChildrenClipToTheirParentAndClipChildrenClipsThem) {
  const HWND parent = Popup(RECT{100, 100, 200, 200}, 0, NULL_HANDLE, "Probe",
                            WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND child = Child(parent, RECT{50, 50, 150, 150});  // reaches past the parent
  Fill(child, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(160, 160), kRed);
  EXPECT_EQ(Pixel(199, 199), kRed);
  EXPECT_EQ(Pixel(200, 200), kTeal) << "clipped to the parent's client area";
  Fill(parent, RGB(255, 255, 255));
  EXPECT_EQ(Pixel(160, 160), kRed) << "WS_CLIPCHILDREN keeps the parent off its child";
  EXPECT_EQ(Pixel(120, 120), kWhite);
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), child);

  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), parent) << "a disabled child hands the point on";
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  const HDC dc = GetDC(child);
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  ReleaseDC(child, dc);
  EXPECT_EQ(Pixel(150, 150), kTeal) << "a hidden window draws nothing";
}

TEST_F(SaveBitsTest, PutTheCurrentPictureBackAndOthersLeaveTheirAreaToRepaint) {
  const HWND below = WhiteWindowUnderSavers();
  probe::calls.clear();

  const HWND saver = RedSaver(RECT{100, 100, 200, 200});
  Fill(below, RGB(0, 0, 0));  // the part under the saver lands in its saved pixels
  DestroyWindow(saver);
  EXPECT_EQ(Pixel(150, 150), kBlack) << "what was drawn under it is back";
  EXPECT_EQ(Pixel(50, 50), kBlack);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE)) << "what came back needs no painting";

  const HWND plain = Popup(RECT{100, 100, 200, 200});
  Fill(plain, RGB(255, 0, 0));
  Fill(below, RGB(255, 255, 255));
  DestroyWindow(plain);
  EXPECT_EQ(Pixel(150, 150), kRed) << "no saved pixels: the area waits for its window";
  EXPECT_EQ(Pixel(50, 50), kWhite);
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.top, 100);
  EXPECT_EQ(update.right, 200);
  EXPECT_EQ(update.bottom, 200);
}

// A window below that never repaints draws while a saving window is up, partly under it: once
// the saving window is gone (destroyed or hidden), the screen is what the drawing would have
// made with nothing above, and nothing below was asked to paint.
TEST_F(SaveBitsTest, KeepWhatIsDrawnBelowThem) {
  const struct {
    const char* name;
    void (*draw)(HDC);
    bool hide;
  } cases[] = {
      {"FillRect", FillBlue, false},
      {"PatBlt PATCOPY and DSTINVERT", PatBltAndInvert, true},
      {"Polygon with a pen", PolygonOutlined, false},
      {"TextOut", TextOpaque, true},
      {"Rectangle, LineTo, SetPixel", LinesAndPixels, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&c](HWND hwnd) {
      const HDC dc = GetDC(hwnd);
      c.draw(dc);
      ReleaseDC(hwnd, dc);
    };
    const std::vector<uint8_t> expected = Reference(draw);
    int drawnUnder = 0;
    for (INT y = 100; y < 200; ++y) {
      for (INT x = 100; x < 200; ++x) drawnUnder += Pixel(x, y) != kWhite;
    }
    ASSERT_GT(drawnUnder, 0) << "the drawing reaches under the saving window";

    TearDown();
    SetUp();
    const HWND below = WhiteWindowUnderSavers();
    const HWND saver = RedSaver(RECT{100, 100, 200, 200});
    Drain();
    probe::calls.clear();
    draw(below);
    EXPECT_EQ(Pixel(150, 150), kRed) << "the saving window stays on top";
    if (c.hide) {
      ShowWindow(saver, SW_HIDE);
    } else {
      DestroyWindow(saver);
    }
    Drain();
    EXPECT_EQ(Difference(expected), "");
    EXPECT_TRUE(Repaints(below).empty());
  }
}

// Each pixel lands in the saved pixels of the lowest window above that covers it: the lower
// saving window keeps what it covers, the upper one what only it covers, and a window without
// saved pixels in between takes what it covers, so nothing lands there.
TEST_F(SaveBitsTest, KeepWhatLiesDirectlyBelowEachOfThem) {
  auto draw = [](HWND hwnd) {
    const HDC dc = GetDC(hwnd);
    FillBlue(dc);
    PatBltAndInvert(dc);
    PolygonOutlined(dc);
    ReleaseDC(hwnd, dc);
  };
  const std::vector<uint8_t> expected = Reference(draw);

  TearDown();
  SetUp();
  HWND below = WhiteWindowUnderSavers();
  const HWND lower = RedSaver(RECT{100, 100, 200, 200});
  const HWND upper = Popup(RECT{150, 150, 250, 250}, 0, lower, "Saver");
  Fill(upper, RGB(0, 0, 0));
  Drain();
  draw(below);
  DestroyWindow(upper);
  EXPECT_EQ(Pixel(170, 170), kRed) << "the upper window keeps the lower one, unchanged";
  EXPECT_EQ(Pixel(120, 170), kRed);
  DestroyWindow(lower);
  EXPECT_EQ(Difference(expected), "");

  TearDown();
  SetUp();
  below = WhiteWindowUnderSavers();
  const HWND plain = Popup(RECT{120, 120, 180, 180});
  Fill(plain, RGB(0, 255, 0));
  const HWND saver = RedSaver(RECT{100, 100, 200, 200});
  Drain();
  draw(below);
  DestroyWindow(saver);
  const uint8_t green = Pixel(150, 150);
  EXPECT_NE(green, kRed);
  for (INT y = 0; y < 480; ++y) {
    for (INT x = 0; x < 640; ++x) {
      if (x >= 120 && x < 180 && y >= 120 && y < 180) {
        ASSERT_EQ(Pixel(x, y), green) << x << "," << y << ": the window between gets nothing";
      } else {
        ASSERT_EQ(Pixel(x, y), expected[size_t(y) * 640 + size_t(x)]) << x << "," << y;
      }
    }
  }
}

// BeginPaint's DC paints the update region only, under a saving window too; what lands in saved
// pixels never marks the screen changed.
TEST_F(SaveBitsTest, TakeTheClipOfBeginPaintAndChangeNothingOnTheScreen) {
  const HWND below = WhiteWindowUnderSavers();
  const RECT stale{120, 120, 180, 180};
  InvalidateRect(below, &stale, FALSE);
  const HWND saver = RedSaver(RECT{100, 100, 200, 200});
  win16::gdi::ClearChanges();
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(below, &ps);
  const RECT all{0, 0, 400, 400};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EndPaint(below, &ps);
  const RECT dirty = win16::gdi::TheScreen().dirty;
  EXPECT_TRUE(dirty.left >= dirty.right || dirty.top >= dirty.bottom) << "nothing showed";

  DestroyWindow(saver);
  EXPECT_EQ(Pixel(150, 150), kBlack);
  EXPECT_EQ(Pixel(119, 150), kWhite) << "outside the update region";
  EXPECT_EQ(Pixel(180, 180), kWhite);
}

// The desktop draws under a window too; a screen DC draws over every window, not below them.
TEST_F(SaveBitsTest, KeepWhatTheDesktopDrawsBelowThem) {
  RegisterProbeClass("Saver", CS_SAVEBITS, NULL_HANDLE);
  const HWND saver = RedSaver(RECT{100, 100, 200, 200});
  Drain();
  const HDC desktop = GetDC(GetDesktopWindow());
  PatBlt(desktop, 0, 0, 640, 150, BLACKNESS);
  ReleaseDC(GetDesktopWindow(), desktop);
  const HDC screen = GetDC(NULL_HANDLE);
  PatBlt(screen, 0, 180, 640, 300, WHITENESS);
  ReleaseDC(NULL_HANDLE, screen);
  EXPECT_EQ(Pixel(150, 190), kWhite);
  DestroyWindow(saver);
  EXPECT_EQ(Pixel(150, 120), kBlack);
  EXPECT_EQ(Pixel(150, 160), kTeal);
  EXPECT_EQ(Pixel(150, 190), kTeal) << "the screen DC's drawing went with the window";
}

TEST_F(SaveBitsTest, AreDroppedWhereTheWindowBelowWasRepainted) {
  const HWND below = WhiteWindowUnderSavers();
  const HWND saver = Popup(RECT{100, 100, 200, 200}, 0, NULL_HANDLE, "Saver");
  RECT left{100, 100, 150, 200};
  InvalidateRect(below, &left, TRUE);  // the left half below the saver changes
  ShowWindow(saver, SW_HIDE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.right, 150) << "only the part that changed below is repainted";
}

// Moving keeps the mechanism: the old place gets its pixels back, and the new place's pixels are
// what comes back when the window goes, so a window below that never repaints shows no trace.
TEST_F(SaveBitsTest, FollowAMovedWindow) {
  const HWND below = WhiteWindowUnderSavers();
  const HWND saver = Popup(RECT{100, 100, 200, 200}, 0, NULL_HANDLE, "Saver");
  Fill(saver, RGB(255, 0, 0));
  SetWindowPos(saver, NULL_HANDLE, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Pixel(120, 120), kWhite) << "the place left shows what was under it";
  RECT update;
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE)) << "what came back needs no painting";
  Fill(saver, RGB(255, 0, 0));
  DestroyWindow(saver);
  EXPECT_EQ(Pixel(180, 180), kWhite) << "where both places overlap";
  EXPECT_EQ(Pixel(240, 240), kWhite);
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE));
}

// A box shown over a saving window and gone again repaints nothing below that window: when the
// window goes too, all of its saved pixels come back (the wrong-password box over the prompt).
TEST_F(SaveBitsTest, SurviveAWindowShownAboveThem) {
  const HWND below = WhiteWindowUnderSavers();
  const HWND dialog = Popup(RECT{50, 50, 150, 150}, 0, NULL_HANDLE, "Saver");
  Fill(dialog, RGB(255, 0, 0));
  Drain();
  const HWND box = Popup(RECT{70, 70, 190, 170}, 0, dialog, "Saver");
  Fill(box, RGB(0, 0, 0));
  Drain();
  DestroyWindow(box);
  Drain();
  EXPECT_EQ(Pixel(80, 80), kRed);
  EXPECT_EQ(Pixel(180, 160), kWhite);
  DestroyWindow(dialog);
  for (const POINT p : {POINT{60, 60}, POINT{80, 80}, POINT{140, 140}}) {
    EXPECT_EQ(Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;
  }
  RECT update;
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE)) << "what came back needs no painting";
}

TEST_F(UserTest, DesktopPaintsTheScreenWithTheDesktopColour) {
  EXPECT_EQ(Pixel(0, 0), kTeal);
  EXPECT_EQ(Pixel(639, 479), kTeal);
  const HDC dc = GetDC(NULL_HANDLE);
  PatBlt(dc, 0, 0, 640, 480, BLACKNESS);
  ReleaseDC(NULL_HANDLE, dc);
  InvalidateRect(GetDesktopWindow(), nullptr, TRUE);
  EXPECT_EQ(Pixel(320, 240), kTeal);
}

TEST_F(UserTest, MovingAWindowUncoversAndRepaintsIt) {
  const HWND below = Popup(RECT{0, 0, 400, 400});
  const HWND mover = Popup(RECT{0, 0, 100, 100});
  Drain();
  MoveWindow(mover, 200, 200, 50, 50, TRUE);
  RECT r;
  GetWindowRect(mover, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.bottom, 250);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update.right, 100);
  ASSERT_TRUE(GetUpdateRect(mover, &update, FALSE));
  EXPECT_EQ(update.right, 50);
  EXPECT_EQ(probe::Messages(mover, {WM_SIZE}).size(), 2u);
}
