// The caption's system menu: Alt+Space opens it, a greyed Close stops Alt+F4 and SC_CLOSE.

#include "dialog_fixture.h"

#include "win16/user/dialogs/menu.h"

using namespace dlgtest;

// Opens dialogs through Run and works their system menu by call, key and mouse, in steps that act
// while the dialog is up. The value Run returns tells how the dialog ended: IDCANCEL when Close
// took effect, another number such as 7 when a step called EndDialog itself. Close is greyed
// through the handle from GetSystemMenu, in several tests from onInit so that it holds before the
// first step. OpenMenuWindow tells whether a menu is showing and gives NULL_HANDLE when none is.
TEST_F(DialogTest, SystemMenuCopyIsTheWindowsOwnUntilReverted) {
  Run(NULL_HANDLE, {[&] {
        const HWND dlg = Dialog();
        const HMENU menu = GetSystemMenu(dlg, FALSE);
        ASSERT_NE(menu, NULL_HANDLE);
        EXPECT_EQ(GetSystemMenu(dlg, FALSE), menu);
        ASSERT_EQ(GetMenuItemCount(menu), 3);
        EXPECT_EQ(GetMenuItemID(menu, 0), UINT(SC_MOVE));
        // The separator has no command to look it up by, so it is reached by position; the mask
        // leaves out any other flags.
        EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
        char text[32];
        GetMenuString(menu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Close\tAlt+F4");
        EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
        // Position 2 is Close, after Move and the separator, so this undoes the greying above.
        // EnableMenuItem returns the state before the call: MF_ENABLED there, MF_GRAYED here, and
        // -1 for an id the menu lacks.
        EXPECT_EQ(EnableMenuItem(menu, 2, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
        EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);
        EnableMenuItem(menu, SC_CLOSE, MF_GRAYED | MF_DISABLED);
        // Reverting gives back no handle, so the next line asks for the menu again instead of
        // reading the old one; Close is enabled in it.
        EXPECT_EQ(GetSystemMenu(dlg, TRUE), NULL_HANDLE);
        EXPECT_EQ(GetMenuState(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EndDialog(dlg, 0);
      }});
}

TEST_F(DialogTest, GreyedCloseIgnoresAltF4AndScClose) {
  onInit = [](HWND dlg, WPARAM) {
    EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
    return TRUE;
  };
  // Both attempts to close must fail for the third step to find the dialog. Its 7 differs from
  // IDCANCEL, so the result shows what ended the dialog.
  const INT result = Run(NULL_HANDLE, {[] { WithKey(VK_MENU, VK_F4); },
                                       [] { SendMessage(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); },
                                       [] {
                                         EXPECT_TRUE(IsWindow(Dialog()));
                                         EndDialog(Dialog(), 7);
                                       }});
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogTest, AltF4CancelsAnOrdinaryDialog) {
  // No step calls EndDialog, so the IDCANCEL has to come from Alt+F4.
  EXPECT_EQ(Run(NULL_HANDLE, {[] { WithKey(VK_MENU, VK_F4); }}), IDCANCEL);
}

TEST_F(DialogTest, AltSpaceOpensTheSystemMenuShowingCloseGreyed) {
  onInit = [](HWND dlg, WPARAM) {
    EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
    return TRUE;
  };
  int greyPixels = 0;
  HWND popup = NULL_HANDLE;
  const INT result =
      Run(NULL_HANDLE, {[] { WithKey(VK_MENU, VK_SPACE); },
                        [&] {
                          popup = win16::user::OpenMenuWindow();
                          ASSERT_NE(popup, NULL_HANDLE);
                          EXPECT_TRUE(IsWindowVisible(popup));
                          // The last item, Close, is drawn in the grey text colour.
                          RECT r;
                          GetWindowRect(popup, &r);
                          const HDC screen = GetDC(NULL_HANDLE);
                          // The lowest 18 rows are the height of one item, so the grey counted
                          // here is that of Close and not of anything above it.
                          for (INT y = INT(r.bottom - 18); y < r.bottom; ++y) {
                            for (INT x = r.left; x < r.right; ++x) {
                              greyPixels += GetPixel(screen, x, y) == GetSysColor(COLOR_GRAYTEXT);
                            }
                          }
                          ReleaseDC(NULL_HANDLE, screen);
                          Press(VK_DOWN);
                          Press(VK_RETURN);  // on Close: greyed, so nothing
                        },
                        [&] {
                          // Enter on a greyed item still closes the menu but leaves the dialog
                          // open.
                          EXPECT_EQ(win16::user::OpenMenuWindow(), NULL_HANDLE);
                          EXPECT_TRUE(IsWindow(Dialog()));
                          EndDialog(Dialog(), 4);
                        }});
  EXPECT_EQ(result, 4);
  EXPECT_GT(greyPixels, 10);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(DialogTest, ChoosingCloseFromTheMenuCancels) {
  const INT result = Run(NULL_HANDLE, {[] { WithKey(VK_MENU, VK_SPACE); }, [] { Press('C'); }});
  EXPECT_EQ(result, IDCANCEL);
  // IDCANCEL does not tell which way the dialog was closed, so the recorded calls are searched for
  // the WM_SYSCOMMAND that choosing Close must send.
  const auto sys = std::find_if(calls.begin(), calls.end(), [](const Call& c) {
    return c.msg == WM_SYSCOMMAND && c.wParam == SC_CLOSE;
  });
  EXPECT_NE(sys, calls.end());
}

// By mouse: a click on the system-menu box opens the menu; a click on an item chooses it, a
// click outside closes the menu and chooses nothing.
// A second press on the system-menu box within the double-click time closes the dialog (SC_CLOSE),
// unless its menu greys Close; a later one only closes the menu.
TEST_F(DialogTest, DoubleClickOnTheSystemMenuBoxCloses) {
  struct Case {
    uint32_t pause;
    bool greyed;
    bool closes;
  };
  // A pause of 100 falls within the double-click time and 600 beyond it. The third case keeps the
  // short pause but greys Close, so it is the greying that holds the dialog open.
  for (const Case& c : {Case{100, false, true}, Case{600, false, false}, Case{100, true, false}}) {
    SCOPED_TRACE(c.pause);
    dlgtest::calls.clear();
    // The flag is captured by value because onInit outlives the loop variable c.
    onInit = [greyed = c.greyed](HWND dlg, WPARAM) {
      if (greyed) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
      return TRUE;
    };
    auto clickMenuBox = [] {
      RECT r;
      GetWindowRect(Dialog(), &r);
      win16::user::MouseMoved(INT(r.left + GetSystemMetrics(SM_CXDLGFRAME) + 4),
                              INT(r.top + GetSystemMetrics(SM_CYDLGFRAME) + 4));
      win16::user::MouseButton(VK_LBUTTON, true);
      win16::user::MouseButton(VK_LBUTTON, false);
    };
    std::vector<std::function<void()>> steps{clickMenuBox, [&] {
                                               ASSERT_NE(win16::user::OpenMenuWindow(),
                                                         NULL_HANDLE);
                                               // Moving the virtual clock between the two clicks
                                               // makes the pause exact without the test having to
                                               // wait.
                                               win16::kernel::AdvanceVirtualClock(c.pause);
                                               clickMenuBox();
                                             }};
    // Where the second click closes the dialog, a further step would have no dialog left to end.
    if (!c.closes) {
      steps.push_back([] {
        EXPECT_EQ(win16::user::OpenMenuWindow(), NULL_HANDLE);
        EndDialog(Dialog(), 7);
      });
    }
    EXPECT_EQ(Run(NULL_HANDLE, steps), c.closes ? IDCANCEL : 7);
  }
}

TEST_F(DialogTest, TheSystemMenuByMouse) {
  auto clickAt = [](INT x, INT y) {
    win16::user::MouseMoved(x, y);
    win16::user::MouseButton(VK_LBUTTON, true);
    win16::user::MouseButton(VK_LBUTTON, false);
  };
  auto clickMenuBox = [&] {
    RECT r;
    GetWindowRect(Dialog(), &r);
    clickAt(INT(r.left + GetSystemMetrics(SM_CXDLGFRAME) + 4),
            INT(r.top + GetSystemMetrics(SM_CYDLGFRAME) + 4));
  };
  // Move starts at 1 and is 18 high, the separator takes the 8 rows from 19, and Close starts at
  // 27. Adding 9 gives the middle of an 18-pixel item, so Close is clicked 36 below the menu's
  // top. The menu must be open at the call, since its window gives the position.
  auto itemMiddle = [](int index) {  // the menu is Move, a separator, Close
    RECT r;
    GetWindowRect(win16::user::OpenMenuWindow(), &r);
    const INT tops[] = {1, 19, 27};
    return POINT{INT(r.left + 20), INT(r.top + tops[index] + 9)};
  };
  const INT result = Run(NULL_HANDLE, {clickMenuBox,
                                       [&] {
                                         ASSERT_NE(win16::user::OpenMenuWindow(), NULL_HANDLE);
                                         RECT r;
                                         GetWindowRect(win16::user::OpenMenuWindow(), &r);
                                         clickAt(INT(r.right + 20), INT(r.bottom + 20));  // outside
                                       },
                                       [&] {
                                         EXPECT_EQ(win16::user::OpenMenuWindow(), NULL_HANDLE);
                                         EXPECT_TRUE(IsWindow(Dialog()));
                                         // The click outside has closed the menu, so it is opened
                                         // again for the next step to choose from.
                                         clickMenuBox();
                                       },
                                       [&] {
                                         const POINT close = itemMiddle(2);
                                         clickAt(close.x, close.y);
                                       }});
  EXPECT_EQ(result, IDCANCEL);
}
