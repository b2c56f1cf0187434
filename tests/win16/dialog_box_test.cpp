// DialogBox: making the dialog from its template, the modal loop and its ending.

#include "dialog_fixture.h"

#include "win16/gdi/font.h"
#include "win16/user/dialogs/dialog.h"

using namespace dlgtest;

// No steps are scripted, as none of these calls may reach the modal loop: a wait there would set
// host.lost and fail the test in TearDown.
TEST_F(DialogTest, CannotBeMadeGivesMinusOne) {
  EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(999), NULL_HANDLE, Proc), -1);  // no such template
  EXPECT_EQ(DialogBox(0x4321, MAKEINTRESOURCE(100), NULL_HANDLE, Proc), -1);  // no such module
  const HINSTANCE broken = win16::kernel::LoadModule(kBrokenModule);
  EXPECT_EQ(DialogBox(broken, MAKEINTRESOURCE(101), NULL_HANDLE, Proc), -1);  // a control fails
  // WM_INITDIALOG comes only once all controls exist, so a dialog that fails halfway never gets
  // it.
  for (const Call& c : calls) EXPECT_NE(c.msg, UINT(WM_INITDIALOG));
}

// The checks run as a scripted step because DialogBox returns only after the dialog is gone; the
// step runs at the loop's first wait, when WM_INITDIALOG has been answered.
TEST_F(DialogTest, ControlsComeFromTheTemplateInDialogUnits) {
  const INT result = Run(
      NULL_HANDLE, {[&] {
        const HWND dlg = Dialog();
        char caption[32];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Test Dialog");
        // Template order, ids and the dialog's font.
        const HFONT font = HFONT(SendMessage(dlg, WM_GETFONT, 0, 0));
        ASSERT_NE(font, NULL_HANDLE);
        const SIZE units = win16::gdi::DialogBaseUnits(font);
        EXPECT_EQ(units.cx, 6);  // 8-point "MS Sans Serif", as on the platform's own desktop
        EXPECT_EQ(units.cy, 13);
        // A null start asks for the first tab stop: 11, since the label 10 has no WS_TABSTOP.
        HWND c = GetNextDlgTabItem(dlg, NULL_HANDLE, FALSE);
        EXPECT_EQ(GetDlgCtrlID(c), 11);
        for (const DLGITEMRESOURCE& item : kItems) {
          const HWND control = Item(item.id);
          ASSERT_NE(control, NULL_HANDLE) << item.id;
          EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), font);
          RECT r{item.x, item.y, INT(item.x + item.cx), INT(item.y + item.cy)};
          MapDialogRect(dlg, &r);
          EXPECT_EQ(r.left, MulDiv(item.x, units.cx, 4));
          RECT w;
          GetWindowRect(control, &w);
          POINT origin{0, 0};
          ClientToScreen(dlg, &origin);
          EXPECT_EQ(w.left - origin.x, r.left) << item.id;
          // Top and height are rounded apart. For the edit box, 6 and 12 units are 9.75 and 19.5
          // pixels, so 10 + 20 = 30; rounding their sum of 18 units at once would give 29.
          EXPECT_EQ(w.bottom - origin.y, MulDiv(item.y, units.cy, 8) + MulDiv(item.cy, units.cy, 8))
              << item.id;
        }
        // The client area is the template's size, placed at its position on the screen.
        RECT client;
        GetClientRect(dlg, &client);
        // 180 * 6 / 4 = 270 pixels wide and 64 * 13 / 8 = 104 high, without the caption and frame.
        EXPECT_EQ(client.right, MulDiv(180, units.cx, 4));
        EXPECT_EQ(client.bottom, MulDiv(64, units.cy, 8));
        POINT origin{0, 0};
        ClientToScreen(dlg, &origin);
        EXPECT_EQ(origin.x, MulDiv(10, units.cx, 4));
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(GetFocus(), Item(11)) << "WM_INITDIALOG answered TRUE: the first tab stop";
        EndDialog(dlg, 1234);
      }});
  EXPECT_EQ(result, 1234);
  // WM_INITDIALOG named the first tab stop; the window is gone afterwards.
  ASSERT_FALSE(calls.empty());
  const auto init = std::find_if(calls.begin(), calls.end(),
                                 [](const Call& c) { return c.msg == WM_INITDIALOG; });
  ASSERT_NE(init, calls.end());
  EXPECT_FALSE(IsWindow(init->hwnd));
}

TEST_F(DialogTest, InitDialogAnsweringFalseKeepsTheFocusItSet) {
  // The procedure moves the focus itself and answers FALSE, so the dialog leaves it on Cancel;
  // TRUE would put it on the first tab stop, 11.
  onInit = [](HWND dlg, WPARAM) {
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    return FALSE;
  };
  Run(NULL_HANDLE, {[&] {
        EXPECT_EQ(GetFocus(), Item(IDCANCEL));
        EndDialog(Dialog(), 0);
      }});
}

TEST_F(DialogTest, OwnerIsDisabledWhileTimersAndIdleNoticesReachIt) {
  const HWND owner = Popup(RECT{0, 0, 300, 200});
  SetActiveWindow(owner);
  SetTimer(owner, 7, 100, nullptr);
  // The steps run at separate waits of the loop. The second moves the clock 150 ms, past the 100
  // ms timer, so WM_TIMER is due before the third ends the dialog.
  const INT result = Run(
      owner, {[&] { EXPECT_FALSE(IsWindowEnabled(owner)); },
              [] { win16::kernel::AdvanceVirtualClock(150); }, [&] { EndDialog(Dialog(), 5); }});
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  const auto timers = probe::CallsOf(WM_TIMER);
  EXPECT_GE(timers.size(), 1u) << "timers reach the disabled owner through the dialog's loop";
  const auto idle = probe::CallsOf(WM_ENTERIDLE);
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle.front().hwnd, owner);
  EXPECT_EQ(idle.front().wParam, MSGF_DIALOGBOX);
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheLoop) {
  const HWND owner = Popup(RECT{0, 0, 300, 200});
  // Nothing calls EndDialog here: the owned dialog goes with its owner, and the loop has to notice
  // that its window no longer exists, answering 0.
  const INT result = Run(owner, {[&] { DestroyWindow(owner); }});
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(IsWindow(Dialog()));
}

TEST_F(DialogTest, CloseBecomesCancelAndTheBackgroundIsPainted) {
  const INT result = Run(NULL_HANDLE, {[&] {
                           RECT client;
                           GetClientRect(Dialog(), &client);
                           // Two pixels in from the corner, at 268, 102, no control lies: Apply
                           // ends at 255 across and 91 down.
                           POINT p{INT(client.right - 2), INT(client.bottom - 2)};
                           ClientToScreen(Dialog(), &p);
                           EXPECT_EQ(Pixel(p.x, p.y), kWhite);
                           // Proc does not handle WM_CLOSE; the default handling turns it into a
                           // WM_COMMAND with IDCANCEL, on which Proc ends the dialog.
                           PostMessage(Dialog(), WM_CLOSE, 0, 0);
                         }});
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, QuitEndsTheLoopAndIsSeenAgain) {
  Run(NULL_HANDLE, {[] { PostQuitMessage(3); }});
  MSG msg;
  // The modal loop takes WM_QUIT to end itself and must post it again, with its exit code, or the
  // program's outer loop would never stop.
  ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3);
}
