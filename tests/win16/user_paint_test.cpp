// Painting: WM_PAINT from update regions, BeginPaint's erase request, class backgrounds.

#include "user_fixture.h"

using probe::Messages;

TEST_F(UserTest, ShowingAWindowMakesWmPaintWhoseBeginPaintErases) {
  RegisterProbeClass("White", 0, HBRUSH(COLOR_WINDOW + 1));
  // Showing the window only marks it invalid. It stays teal, the desktop's colour, until something
  // handles its WM_PAINT.
  const HWND w = Popup(RECT{100, 100, 200, 200}, 0, NULL_HANDLE, "White");
  EXPECT_EQ(Pixel(150, 150), kTeal) << "nothing is drawn before the window paints";
  probe::calls.clear();

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessage(&msg);
  // The erase comes second because DefWindowProc answers WM_PAINT with BeginPaint, which sends
  // WM_ERASEBKGND from inside it.
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(Pixel(100, 100), kWhite) << "DefWindowProc erased with the class colour";
  // The right and bottom edges are exclusive: the rectangle 100 to 200 covers pixel 199 but not
  // 200.
  EXPECT_EQ(Pixel(199, 199), kWhite);
  EXPECT_EQ(Pixel(200, 200), kTeal);
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "BeginPaint validated";

  // A second invalidation paints only its own part, without erasing when asked not to.
  probe::calls.clear();
  RECT part{10, 20, 30, 40};
  InvalidateRect(w, &part, FALSE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 40);
  PAINTSTRUCT ps;
  probe::answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    const HDC dc = BeginPaint(h, &ps);
    // The fill asks for 100 x 100, but only client x 10 to 29 and y 20 to 39 may change.
    PatBlt(dc, 0, 0, 100, 100, BLACKNESS);  // clipped to the update region
    EndPaint(h, &ps);
    return 0;
  };
  // UpdateWindow sends WM_PAINT straight to the procedure, so no message loop is needed here.
  UpdateWindow(w);
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_PAINT}));
  EXPECT_FALSE(ps.fErase);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.right, 30);
  // The window starts at (100, 100), so client x 10 is screen x 110. Pixels 109 and 130 lie just
  // outside the part.
  EXPECT_EQ(Pixel(110, 120), kBlack);
  EXPECT_EQ(Pixel(109, 120), kWhite);
  EXPECT_EQ(Pixel(130, 120), kWhite);
  UpdateWindow(w);
  // The log was not cleared, so the one entry is still the earlier WM_PAINT.
  EXPECT_EQ(Messages(w).size(), 1u) << "nothing left to paint";
}

TEST_F(UserTest, AnEraseLeftUndoneIsReportedInThePaintStruct) {
  const HWND w = Popup(RECT{0, 0, 50, 50});
  probe::answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Zero means the background is still undone, and BeginPaint passes that on in fErase.
    if (m == WM_ERASEBKGND) return 0;  // not erased, as the saver answers
    return std::nullopt;
  };
  PAINTSTRUCT ps;
  BeginPaint(w, &ps);
  EndPaint(w, &ps);
  EXPECT_TRUE(ps.fErase);
  EXPECT_EQ(ps.rcPaint.right, 50);
}

TEST_F(UserTest, ClassBackgroundsAreBrushesOrSystemColours) {
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RegisterProbeClass("Red", 0, red);
  // A system colour is given as its index plus one, so that colour index 0 differs from a null
  // brush.
  RegisterProbeClass("Desktop", 0, HBRUSH(COLOR_BACKGROUND + 1));
  const HWND a = Popup(RECT{0, 0, 10, 10}, 0, NULL_HANDLE, "Red");
  const HWND b = Popup(RECT{20, 0, 30, 10}, 0, NULL_HANDLE, "Desktop");
  const HWND none = Popup(RECT{40, 0, 50, 10});
  for (HWND h : {a, b, none}) UpdateWindow(h);
  EXPECT_EQ(Pixel(5, 5), kRed);
  EXPECT_EQ(Pixel(25, 5), kTeal);
  EXPECT_EQ(Pixel(45, 5), kTeal) << "no background: nothing erased";
  // The window without a background is asked to erase as well; its default answer is simply 0, as
  // the loop below checks.
  EXPECT_EQ(probe::CallsOf(WM_ERASEBKGND).size(), 3u);
  for (const auto& [hwnd, erased] : {std::pair{a, 1}, std::pair{none, 0}}) {
    const HDC dc = GetDC(hwnd);
    EXPECT_EQ(DefWindowProc(hwnd, WM_ERASEBKGND, dc, 0), erased);
    ReleaseDC(hwnd, dc);
  }
}

TEST_F(UserTest, HiddenWindowsHaveNothingToPaint) {
  const HWND w = CreateWindow("Probe", "", WS_POPUP, 0, 0, 50, 50, NULL_HANDLE, NULL_HANDLE,
                              kInstance, nullptr);
  // Invalidating a hidden window leaves no update region behind. Showing it makes one, and hiding
  // it drops that again.
  InvalidateRect(w, nullptr, TRUE);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  ShowWindow(w, SW_HIDE);
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, WM_PAINT, WM_PAINT, PM_REMOVE));
}
