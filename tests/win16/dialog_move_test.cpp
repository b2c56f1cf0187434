// Moving a dialog: dragging its caption, and Move from the system menu with the arrow keys.

#include "dialog_fixture.h"

#include "win16/gdi/screen.h"
#include "win16/user/input.h"

using namespace dlgtest;

namespace {

std::vector<uint8_t> ScreenPixels() { return win16::gdi::TheScreen().pixels; }

uint8_t PixelAt(const std::vector<uint8_t>& pixels, INT x, INT y) {
  return pixels[size_t(y) * size_t(win16::gdi::TheScreen().width) + size_t(x)];
}

std::vector<INT> moveFilterCodes;
LRESULT CALLBACK RecordMoveFilter(INT code, WPARAM, LPMSG) {
  if (code == MSGF_MOVE) moveFilterCodes.push_back(code);
  return 0;
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

int MoveMessages() {
  return int(
      std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.msg == WM_MOVE; }));
}

}  // namespace

// While the button is held a half-tone outline, as thick as a frame, follows the mouse and the
// dialog stays; releasing moves the dialog there, and the outline is gone.
TEST_F(DialogTest, DraggingTheCaptionMovesTheDialogWhereTheOutlineWas) {
  moveFilterCodes.clear();
  SetWindowsHook(WH_MSGFILTER, RecordMoveFilter);
  RECT start{};
  std::vector<uint8_t> before;
  int movesBefore = 0;
  const INT frame = GetSystemMetrics(SM_CXFRAME);
  const INT result = Run(
      NULL_HANDLE,
      {[&] {
         start = WindowRect(Dialog());
         before = ScreenPixels();
         movesBefore = MoveMessages();
         win16::user::MouseMoved(INT(start.left + 60), INT(start.top + 10));  // on the caption
         win16::user::MouseButton(VK_LBUTTON, true);
       },
       [&] { win16::user::MouseMoved(INT(start.left + 90), INT(start.top + 30)); },
       [&] {
         const std::vector<uint8_t> during = ScreenPixels();
         EXPECT_EQ(WindowRect(Dialog()).left, start.left) << "the dialog moves only at the end";
         const INT left = INT(start.left + 30), top = INT(start.top + 20);
         const INT right = INT(start.right + 30), bottom = INT(start.bottom + 20);
         // Half-tone: a pixel of the outline is inverted where x + y is even, kept where odd.
         auto outlined = [&](INT x, INT y) {
           const uint8_t was = PixelAt(before, x, y);
           return PixelAt(during, x, y) == ((x + y) % 2 == 0 ? uint8_t(was ^ 0xFF) : was);
         };
         auto untouched = [&](INT x, INT y) {
           return PixelAt(during, x, y) == PixelAt(before, x, y);
         };
         // Across each side, in two neighbouring lines: the frame's width in half-tone, nothing
         // beside it.
         for (const INT along : {40, 41}) {
           SCOPED_TRACE(along);
           for (INT i = 0; i < frame; ++i) {
             EXPECT_TRUE(outlined(INT(left + i), INT(top + along))) << "left side, " << i;
             EXPECT_TRUE(outlined(INT(right - 1 - i), INT(top + along))) << "right side, " << i;
             EXPECT_TRUE(outlined(INT(left + along), INT(top + i))) << "top side, " << i;
             EXPECT_TRUE(outlined(INT(left + along), INT(bottom - 1 - i))) << "bottom side, " << i;
           }
           EXPECT_TRUE(untouched(INT(left - 1), INT(top + along)));
           EXPECT_TRUE(untouched(INT(left + frame), INT(top + along)));
           EXPECT_TRUE(untouched(INT(left + along), INT(top + frame)));
           EXPECT_TRUE(untouched(INT(left + along), INT(bottom - frame - 1)));
         }
         EXPECT_TRUE(outlined(left, top) && outlined(INT(right - 1), INT(bottom - 1)));
         win16::user::MouseButton(VK_LBUTTON, false);
       },
       [&] {
         const RECT now = WindowRect(Dialog());
         EXPECT_EQ(now.left, start.left + 30);
         EXPECT_EQ(now.top, start.top + 20);
         EXPECT_EQ(now.right - now.left, start.right - start.left);
         EXPECT_EQ(MoveMessages(), movesBefore + 1);
         // The old place shows the desktop again, not an outline.
         EXPECT_EQ(PixelAt(ScreenPixels(), start.left, INT(start.bottom - 1)),
                   PixelAt(ScreenPixels(), INT(start.left - 1), INT(start.bottom - 1)));
         EndDialog(Dialog(), 3);
       }});
  UnhookWindowsHook(WH_MSGFILTER, RecordMoveFilter);
  EXPECT_EQ(result, 3);
  EXPECT_FALSE(moveFilterCodes.empty()) << "the move loop passes its messages to the filter";
}

TEST_F(DialogTest, AClickOnTheCaptionLeavesTheDialogWhereItIs) {
  RECT start{};
  std::vector<uint8_t> before;
  int movesBefore = 0;
  Run(NULL_HANDLE, {[&] {
                      start = WindowRect(Dialog());
                      before = ScreenPixels();
                      movesBefore = MoveMessages();
                      win16::user::MouseMoved(INT(start.left + 60), INT(start.top + 10));
                      win16::user::MouseButton(VK_LBUTTON, true);
                      win16::user::MouseButton(VK_LBUTTON, false);
                    },
                    [&] {
                      EXPECT_EQ(WindowRect(Dialog()).left, start.left);
                      EXPECT_EQ(MoveMessages(), movesBefore);
                      EXPECT_EQ(ScreenPixels(), before);
                      EndDialog(Dialog(), 0);
                    }});
}

// Move from the system menu puts the cursor on the caption's middle; each arrow moves the outline
// by eight pixels, Enter takes the move and Escape drops it, leaving the screen as it was.
TEST_F(DialogTest, MoveFromTheSystemMenuGoesByArrowKeys) {
  struct Case {
    std::vector<UINT> keys;
    INT dx, dy;
  };
  for (const Case& c : {Case{{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, 16, 8},
                        Case{{VK_LEFT, VK_UP, VK_UP, VK_ESCAPE}, 0, 0}}) {
    calls.clear();
    RECT start{};
    std::vector<uint8_t> before;
    Run(NULL_HANDLE, {[&] {
                        start = WindowRect(Dialog());
                        before = ScreenPixels();
                        WithKey(VK_MENU, VK_SPACE);
                      },
                      [&] { Press('M'); },
                      [&] {
                        POINT cursor{};
                        GetCursorPos(&cursor);
                        EXPECT_EQ(cursor.x, (start.left + start.right) / 2);
                        EXPECT_GT(cursor.y, start.top);
                        EXPECT_LT(cursor.y, start.top + GetSystemMetrics(SM_CYCAPTION) + 4);
                        EXPECT_EQ(win16::user::CursorKind(), IDC_SIZE) << "the four-headed cursor";
                        for (UINT key : c.keys) Press(key);
                      },
                      [&] {
                        const RECT now = WindowRect(Dialog());
                        EXPECT_EQ(now.left - start.left, c.dx);
                        EXPECT_EQ(now.top - start.top, c.dy);
                        EXPECT_NE(win16::user::CursorKind(), IDC_SIZE);
                        if (c.dx == 0 && c.dy == 0) {
                          EXPECT_EQ(ScreenPixels(), before);
                        }
                        EndDialog(Dialog(), 0);
                      }});
  }
}
