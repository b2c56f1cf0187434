// Z-order, visible regions, window DCs and the screen under CS_SAVEBITS windows.

#include "user_fixture.h"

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
};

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

TEST_F(SaveBitsTest, PutsThePixelsBackAndOthersLeaveTheirAreaToRepaint) {
  const HWND below = WhiteWindowUnderSavers();
  probe::calls.clear();

  const HWND saver = Popup(RECT{100, 100, 200, 200}, 0, NULL_HANDLE, "Saver");
  Fill(saver, RGB(255, 0, 0));
  Fill(below, RGB(0, 0, 0));  // clipped away from under the saver
  DestroyWindow(saver);
  EXPECT_EQ(Pixel(150, 150), kWhite) << "the saved pixels are back";
  EXPECT_EQ(Pixel(50, 50), kBlack);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE)) << "what came back needs no painting";

  const HWND plain = Popup(RECT{100, 100, 200, 200});
  Fill(plain, RGB(255, 0, 0));
  DestroyWindow(plain);
  EXPECT_EQ(Pixel(150, 150), kRed) << "no saved pixels: the area waits for its window";
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.top, 100);
  EXPECT_EQ(update.right, 200);
  EXPECT_EQ(update.bottom, 200);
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

