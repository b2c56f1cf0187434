/*
 * Makes static controls on the fixture's parent window and judges them by their answers and by the
 * pixels they paint. Painting waits for Drain, so a test drains after each change before it reads
 * Pixel or Pixels, whose coordinates here match the parent's. The last test makes no control: it
 * asks DefWindowProc for the colours that a parent gives when it chooses none.
 */
#include "win16/control_fixture.h"

namespace {

using StaticTest = ControlTest;

TEST_F(StaticTest, IconControlSizesToItsIconAndAnswersThePreviousOne) {
  const HWND icon = Make("STATIC", "", SS_ICON, RECT{5, 5, 100, 100}, 108);
  RECT r;
  GetWindowRect(icon, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
  const HICON hand = LoadIcon(NULL_HANDLE, IDI_HAND), mark = LoadIcon(NULL_HANDLE, IDI_EXCLAMATION);
  // STM_SETICON answers the icon it replaces: 0 at first, as the empty text named none, then the
  // hand.
  EXPECT_EQ(SendMessage(icon, STM_SETICON, hand, 0), 0);
  EXPECT_EQ(SendMessage(icon, STM_SETICON, mark, 0), hand);
  EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), mark);
  Drain();
  const std::vector<uint8_t> shown = Pixels(RECT{5, 5, 37, 37});
  // Over 50 of the 32 x 32 pixels must differ from white, which shows that an icon was drawn
  // without fixing its picture.
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](uint8_t p) { return p != kWhite; }), 50);
}

// The parent chooses the colours; the text follows WM_SETTEXT and its alignment.
TEST_F(StaticTest, ColoursComeFromTheParentAndTextAligns) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  probe::answer = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    // The high word of lParam is the kind of control, the low word its handle.
    if (msg != WM_CTLCOLOR || HIWORD(lParam) != CTLCOLOR_STATIC) return std::nullopt;
    SetBkMode(HDC(wParam), TRANSPARENT);
    return red;
  };
  const HWND right = Make("STATIC", "", SS_RIGHT, RECT{10, 10, 210, 30}, 1);
  Drain();
  // The text is still empty, so this pixel shows the brush alone.
  EXPECT_EQ(Pixel(11, 11), kRed);
  SetWindowText(right, "Points on edge");
  Drain();
  bool inkLeft = false, inkRight = false;
  for (INT y = 10; y < 30; ++y) {
    for (INT x = 10; x < 60; ++x) inkLeft |= Pixel(x, y) == kBlack;
    for (INT x = 170; x < 210; ++x) inkRight |= Pixel(x, y) == kBlack;
  }
  EXPECT_FALSE(inkLeft);
  EXPECT_TRUE(inkRight);
  const std::vector<probe::Call> asks = probe::CallsOf(WM_CTLCOLOR);
  ASSERT_FALSE(asks.empty());
  EXPECT_EQ(LOWORD(asks.back().lParam), right);
  DeleteObject(red);
}

TEST_F(StaticTest, LeftTextWrapsAndDisabledTextIsGrey) {
  const HWND text = Make("STATIC", "The screen saver you are using is password protected.", SS_LEFT,
                         RECT{10, 10, 130, 90}, 1);
  Drain();
  auto inkRows = [](INT top, INT bottom) {
    INT rows = 0;
    for (INT y = top; y < bottom; ++y) {
      bool ink = false;
      for (INT x = 10; x < 130; ++x) ink |= Pixel(x, y) == kBlack;
      rows += ink;
    }
    return rows;
  };
  EXPECT_GT(inkRows(40, 90), 0);  // more than two lines of a 16-pixel font
  EnableWindow(text, FALSE);
  Drain();
  // Only black counts as ink, so text drawn in grey gives no rows.
  EXPECT_EQ(inkRows(10, 90), 0);
  EXPECT_EQ(SendMessage(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, DefWindowProcAnswersWindowColours) {
  const HDC hdc = GetDC(parent);
  // The answer is the brush; the text and background colours are set on the hdc as a side effect.
  const HBRUSH brush =
      HBRUSH(DefWindowProc(parent, WM_CTLCOLOR, hdc, MAKELONG(parent, CTLCOLOR_STATIC)));
  EXPECT_NE(brush, NULL_HANDLE);
  EXPECT_EQ(GetTextColor(hdc), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(GetBkColor(hdc), GetSysColor(COLOR_WINDOW));
  ReleaseDC(parent, hdc);
}

}  // namespace
