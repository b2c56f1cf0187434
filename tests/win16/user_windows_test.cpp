// Window classes, creation, destruction and the window's words.

#include "user_fixture.h"

using probe::Messages;

// Checks registration, creation, destruction, window words, subclassing, text and enabling, mostly
// with windows of the probe class, whose procedure records the messages it receives. A test acts
// through the API, then reads the record by window with Messages, where a list of message numbers
// filters the result, or by message with CallsOf, which keeps the parameters. A function stored in
// probe::answer can reply in the procedure's place. The record also holds creation messages, so
// tests that look only at destruction clear probe::calls first. Popup and Child take edges, while
// CreateWindow takes a position and a size.
TEST_F(UserTest, CreationSendsItsMessagesInOrderAndShowsAVisibleWindow) {
  const HWND w = Popup(RECT{10, 20, 110, 70});
  ASSERT_NE(w, NULL_HANDLE);
  const std::vector<UINT> opening = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                     WM_SIZE,     WM_MOVE,       WM_SHOWWINDOW};
  const std::vector<UINT> got = Messages(w);
  // Guards the iterator arithmetic below, which would run past the end of a shorter record. Only
  // the opening messages are compared; what activation adds after them is left open.
  ASSERT_GE(got.size(), opening.size());
  EXPECT_EQ(std::vector<UINT>(got.begin(), got.begin() + opening.size()), opening);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);  // a visible top-level window is activated

  const auto sizes = probe::CallsOf(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // The low word is the width, 110 - 10 = 100, and the high word the height, 70 - 20 = 50. The
  // popup has no frame, so the client area is the whole window and WM_MOVE carries its corner.
  EXPECT_EQ(sizes[0].lParam, MAKELONG(100, 50));
  EXPECT_EQ(probe::CallsOf(WM_MOVE)[0].lParam, MAKELONG(10, 20));
}

TEST_F(UserTest, UnknownClassAndMissingParentFail) {
  EXPECT_EQ(Popup(RECT{0, 0, 10, 10}, 0, NULL_HANDLE, "NoSuchClass"), NULL_HANDLE);
  // 0x7777 serves throughout as a handle that names no window.
  EXPECT_EQ(Child(0x7777, RECT{0, 0, 10, 10}), NULL_HANDLE);
  EXPECT_EQ(RegisterProbeClass("probe", 0, NULL_HANDLE), 0) << "same name, same instance";
  EXPECT_EQ(Popup(RECT{0, 0, 10, 10}, 0, NULL_HANDLE, "PROBE") != NULL_HANDLE, true)
      << "class names ignore case";
}

TEST_F(UserTest, CreateAnsweringMinusOneRefusesTheWindow) {
  // Popup answers null for a refused window, so the handle has to be caught while WM_CREATE is
  // running.
  HWND refused = NULL_HANDLE;
  probe::answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      refused = h;
      return -1;
    }
    // An empty optional leaves the message to the probe's usual handling; a value becomes the
    // answer.
    return std::nullopt;
  };
  EXPECT_EQ(Popup(RECT{0, 0, 640, 480}, WS_EX_TOPMOST), NULL_HANDLE);
  EXPECT_FALSE(IsWindow(refused));
  // WM_SHOWWINDOW is in the filter but not in the expected list, which proves that the refused
  // window was never shown. It still gets both destruction messages.
  EXPECT_EQ(Messages(refused, {WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(win16::user::ProgramHasWindows());
  EXPECT_EQ(Pixel(320, 240), kTeal) << "nothing was shown";
}

TEST_F(UserTest, ClientAreaFollowsTheFrameStyle) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    RECT client;  // in window coordinates of a 100 x 80 window
  };
  // A border takes 1 pixel a side and a dialog or sizing frame 4. The caption adds 19 below the
  // top edge: 1 + 19 = 20 with a border, 4 + 19 = 23 with the modal frame.
  const Case cases[] = {
      {WS_POPUP, 0, {0, 0, 100, 80}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 99, 79}},
      {WS_POPUP | WS_CAPTION, 0, {1, 20, 99, 79}},
      {WS_POPUP | WS_DLGFRAME, 0, {4, 4, 96, 76}},
      {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {4, 23, 96, 76}},
      {WS_POPUP | WS_THICKFRAME, 0, {4, 4, 96, 76}},
  };
  for (const Case& c : cases) {
    const HWND w = CreateWindowEx(c.exStyle, "Probe", "", c.style, 30, 40, 100, 80, NULL_HANDLE,
                                  NULL_HANDLE, kInstance, nullptr);
    RECT r;
    GetClientRect(w, &r);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // Subtracting the window's position, 30 and 40, turns the screen point into window
    // coordinates. GetClientRect starts at 0, 0, so its right and bottom are a width and a height:
    // {1, 20, 99, 79} must give 98 and 59.
    EXPECT_EQ(origin.x - 30, c.client.left) << std::hex << c.style;
    EXPECT_EQ(origin.y - 40, c.client.top) << std::hex << c.style;
    EXPECT_EQ(r.right, c.client.right - c.client.left) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.client.bottom - c.client.top) << std::hex << c.style;
    DestroyWindow(w);
  }
}

TEST_F(UserTest, DestructionTakesOwnedWindowsFirstThenParentBeforeChildren) {
  const HWND owner = Popup(RECT{0, 0, 200, 200});
  const HWND owned = Popup(RECT{50, 50, 150, 150}, 0, owner);
  const HWND child = Child(owner, RECT{10, 10, 50, 50});
  ASSERT_TRUE(owned && child);
  SetTimer(owner, 7, 100, nullptr);
  SetTimer(child, 8, 100, nullptr);
  probe::calls.clear();

  EXPECT_TRUE(DestroyWindow(owner));
  std::vector<std::pair<HWND, UINT>> order;
  for (const probe::Call& c : probe::calls) {
    if (c.msg == WM_DESTROY || c.msg == WM_NCDESTROY) order.emplace_back(c.hwnd, c.msg);
  }
  // The owned popup is completely gone before its owner hears WM_DESTROY. The child's two messages
  // then fall between the owner's two, so a parent can still reach its children in WM_DESTROY but
  // no longer in WM_NCDESTROY.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY},
      {child, WM_DESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(owner) || IsWindow(owned) || IsWindow(child));
  // KillTimer answers FALSE when there is no such timer, which is how the test sees that
  // destruction removed them.
  EXPECT_FALSE(KillTimer(owner, 7)) << "the timers went with their windows";
  EXPECT_FALSE(KillTimer(child, 8));
  EXPECT_FALSE(DestroyWindow(owner));
  // The desktop window refuses to be destroyed and stays valid.
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
}

TEST_F(UserTest, ShutdownDestroysTheWindowsStillThere) {
  const HWND owner = Popup(RECT{0, 0, 200, 200});
  const HWND owned = Popup(RECT{50, 50, 150, 150}, 0, owner);
  const HWND child = Child(owner, RECT{10, 10, 50, 50});
  // Has no WS_VISIBLE, no owner and no parent, so Shutdown can't reach it through another window
  // or by looking at visible ones only.
  const HWND hidden = Popup(RECT{0, 0, 10, 10}, 0, NULL_HANDLE, "Probe", WS_POPUP);
  ASSERT_TRUE(owned && child && hidden);
  probe::calls.clear();

  win16::Shutdown();
  for (const HWND w : {owner, owned, child, hidden}) {
    // The record is still readable by handle after Shutdown. Comparing the whole list also
    // requires that a window reached through its owner or parent isn't destroyed twice.
    EXPECT_EQ(Messages(w, {WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}))
        << w;
  }
}

TEST_F(UserTest, DestroyingReleasesCaptureFocusAndMessagesAndUncoversTheDesktop) {
  const HWND w = Popup(RECT{100, 100, 300, 300});
  Drain();  // paints nothing of its own: the probe class has no background
  SetCapture(w);
  SetFocus(w);
  // Left in the queue on purpose: the PeekMessage below must no longer find it once its window is
  // gone.
  PostMessage(w, WM_USER, 0, 0);
  const HDC dc = GetDC(w);
  RECT all{0, 0, 200, 200};
  // The probe class paints no background, so the window needs a colour of its own for the return
  // to teal to prove anything.
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(w, dc);
  ASSERT_EQ(Pixel(150, 150), kBlack);

  DestroyWindow(w);
  EXPECT_EQ(GetCapture(), NULL_HANDLE);
  EXPECT_EQ(GetFocus(), NULL_HANDLE);
  EXPECT_EQ(GetActiveWindow(), NULL_HANDLE);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(Pixel(150, 150), kTeal) << "the desktop repaints what the window uncovered";
}

TEST_F(UserTest, WindowWordsAndLongs) {
  WNDCLASS wc{};
  wc.lpfnWndProc = probe::Proc;
  wc.hInstance = kInstance;
  // Room for a word at offset 0 and a long at offsets 2 to 5; offset 6 is the first one outside.
  wc.cbWndExtra = 6;
  wc.lpszClassName = "Extra";
  ASSERT_NE(RegisterClass(&wc), 0);

  const HWND top = Popup(RECT{0, 0, 300, 300}, WS_EX_TOPMOST);
  // Passes no extended style, so the WS_EX_TOPMOST found below can only come from its owner.
  const HWND owned = Popup(RECT{10, 10, 100, 100}, 0, top, "Extra");
  const HWND child = Child(top, RECT{0, 0, 20, 20}, 42);
  EXPECT_EQ(GetWindowWord(owned, GWW_HINSTANCE), kInstance);
  EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), top) << "a child's parent";
  EXPECT_EQ(GetWindowWord(owned, GWW_HWNDPARENT), top) << "a popup's owner";
  EXPECT_EQ(GetWindowWord(top, GWW_HWNDPARENT), NULL_HANDLE);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLong(owned, GWL_EXSTYLE) & WS_EX_TOPMOST)
      << "windows owned by a topmost window are topmost too";

  // The setters answer the previous value, so these zeros also show that the extra bytes start out
  // cleared.
  EXPECT_EQ(SetWindowWord(owned, 0, 0x1234), 0);
  EXPECT_EQ(SetWindowLong(owned, 2, 0x0BADF00D), 0);
  EXPECT_EQ(GetWindowWord(owned, 0), 0x1234);
  EXPECT_EQ(GetWindowLong(owned, 2), 0x0BADF00D);
  EXPECT_EQ(GetWindowWord(owned, 6), 0) << "past the extra bytes";
  EXPECT_EQ(GetWindowProc(owned), probe::Proc);
}

TEST_F(UserTest, GetWindowWalksSiblingsInZOrderAndNamesTheOwner) {
  const HWND top = Popup(RECT{0, 0, 300, 300});
  const HWND a = Child(top, RECT{0, 0, 20, 20}, 1);
  const HWND b = Child(top, RECT{20, 0, 40, 20}, 2);
  const HWND c = Child(top, RECT{40, 0, 60, 20}, 3);
  const HWND owned = Popup(RECT{10, 10, 100, 100}, 0, top);
  struct Case {
    HWND from;
    UINT cmd;
    HWND expected;
  };
  // Children line up in creation order, with a first and c last. Walking past either end, an
  // unknown command, a dead handle and the desktop's missing siblings all give null.
  const Case cases[] = {
      {top, GW_CHILD, a},
      {a, GW_CHILD, NULL_HANDLE},
      {a, GW_HWNDNEXT, b},
      {c, GW_HWNDNEXT, NULL_HANDLE},
      {b, GW_HWNDPREV, a},
      {a, GW_HWNDPREV, NULL_HANDLE},
      {c, GW_HWNDFIRST, a},
      {a, GW_HWNDLAST, c},
      {owned, GW_OWNER, top},
      {a, GW_OWNER, NULL_HANDLE},
      {a, 99, NULL_HANDLE},
      {0x7777, GW_CHILD, NULL_HANDLE},
      {GetDesktopWindow(), GW_HWNDNEXT, NULL_HANDLE},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(GetWindow(k.from, k.cmd), k.expected) << k.from << " " << k.cmd;
  }
  // The popup created later lies above its owner, so the owner comes next.
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), top) << "top-level windows are the desktop's children";
}

namespace {

// Answers 99 for the text's length.
LRESULT CALLBACK Renaming(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window's real text is empty, with length 0, so 99 shows that this procedure is the one
  // being called.
  if (msg == WM_GETTEXTLENGTH) return 99;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(UserTest, SetWindowProcSubclassesAWindowAndAnswersTheProcedureItHad) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  EXPECT_EQ(SetWindowProc(w, Renaming), probe::Proc);
  EXPECT_EQ(GetWindowProc(w), Renaming);
  EXPECT_EQ(GetWindowTextLength(w), 99);
  EXPECT_EQ(SetWindowProc(w, probe::Proc), Renaming);
  EXPECT_EQ(GetWindowTextLength(w), 0);

  // A null procedure is refused: the answer is null and the old procedure stays in place.
  EXPECT_EQ(SetWindowProc(w, nullptr), nullptr) << "a window always has a procedure";
  EXPECT_EQ(GetWindowProc(w), probe::Proc);
  EXPECT_EQ(SetWindowProc(GetDesktopWindow(), Renaming), nullptr);
  EXPECT_EQ(SetWindowProc(0x7777, Renaming), nullptr);
}

TEST_F(UserTest, WindowTextGoesThroughTheMessages) {
  const HWND w = CreateWindow("Probe", "Title", WS_POPUP, 0, 0, 10, 10, NULL_HANDLE, NULL_HANDLE,
                              kInstance, nullptr);
  char buffer[4];
  EXPECT_EQ(GetWindowTextLength(w), 5);
  // Four bytes hold three characters and the terminator, and the count leaves the terminator out.
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "Tit");
  SetWindowText(w, "Generate Roduvodi");
  char full[32];
  EXPECT_EQ(GetWindowText(w, full, sizeof full), 17);
  EXPECT_STREQ(full, "Generate Roduvodi");
  // The record still includes creation, so this also shows that the first title came without a
  // WM_SETTEXT. The length queries don't appear because WM_GETTEXTLENGTH isn't in the filter.
  EXPECT_EQ(Messages(w, {WM_SETTEXT, WM_GETTEXT}),
            (std::vector<UINT>{WM_GETTEXT, WM_SETTEXT, WM_GETTEXT}));
}

TEST_F(UserTest, DisabledWindowLosesFocusAndGetsWmEnable) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  ASSERT_EQ(GetFocus(), w);
  EXPECT_FALSE(EnableWindow(w, FALSE)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_EQ(GetFocus(), NULL_HANDLE);
  EXPECT_EQ(SetFocus(w), NULL_HANDLE) << "a disabled window takes no focus";
  EXPECT_EQ(GetFocus(), NULL_HANDLE);
  // EnableWindow answers whether the window was disabled before the call, hence FALSE the first
  // time and TRUE now.
  EXPECT_TRUE(EnableWindow(w, TRUE));
  const auto enables = probe::CallsOf(WM_ENABLE);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, FALSE);
  EXPECT_EQ(enables[1].wParam, TRUE);
}
