// Which input ends the saver, and what the saver window refuses while it runs.
#include "saver_fixture.h"

namespace gyrell::test {
namespace {

using InputTest = SaverTest;

const uint32_t EndTick = StartTick + 5000;

TEST_F(InputTest, MovementOfMoreThanThreePixelsEndsTheSaver) {
  const struct {
    INT dx, dy;
    bool ends;
  } cases[] = {
      {3, 0, false}, {2, 1, false}, {0, -3, false}, {-1, 2, false},
      {2, 2, true},  {4, 0, true},  {-2, -2, true}, {0, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    ResetPlatform(640, 480, StartTick);
    win16::user::MouseMoved(300, 200);  // where the pointer is when the saver starts
    host.At(StartTick + 200, [&c] { win16::user::MouseMoved(300 + c.dx, 200 + c.dy); });
    bool ended = false;
    EXPECT_EQ(RunSaver(EndTick, &ended), 0);
    EXPECT_EQ(ended, c.ends);
  }
}

TEST_F(InputTest, FirstMoveOnlyRecordsTheAnchor) {
  bool hidden = false;
  win16::user::MouseMoved(600, 400);  // where the pointer is when the saver starts
  host.At(StartTick + 200, [&hidden] {
    hidden = !win16::user::CursorVisible();
    win16::user::MouseMoved(603, 400);
  });
  bool ended = true;
  EXPECT_EQ(RunSaver(EndTick, &ended), 0);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(cursorAnchor.x, 600);
  EXPECT_EQ(cursorAnchor.y, 400);
}

TEST_F(InputTest, ButtonNudgesTheCursorThenEndsTheSaver) {
  // The pointer starts somewhere (the bottom-right corner itself would refuse the saver), moves
  // by at most 3 pixels to where the button is pressed, and is nudged from there.
  const struct {
    INT startX, startY;
    INT x, y;
    INT nudgedX, nudgedY;
  } cases[] = {
      {100, 100, 100, 100, 101, 99},
      {639, 200, 639, 200, 639, 199},  // stopped along x only
      {0, 0, 0, 0, 1, 0},
  };
  for (UINT button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "button " << button << " at " << c.x << "," << c.y);
      ResetPlatform(640, 480, StartTick);
      win16::user::MouseMoved(c.startX, c.startY);  // where the pointer is when the saver starts
      host.At(StartTick + 100, [&c] { win16::user::MouseMoved(c.x, c.y); });
      host.At(StartTick + 200, [button] { win16::user::MouseButton(button, true); });
      bool ended = false;
      EXPECT_EQ(RunSaver(EndTick, &ended), 0);
      EXPECT_TRUE(ended);
      POINT cursor = win16::user::CursorPosition();
      EXPECT_EQ(cursor.x, c.nudgedX);
      EXPECT_EQ(cursor.y, c.nudgedY);
    }
  }
}

// The bottom-right pixel cannot be reached by the pointer without ending the saver (it would
// refuse to start there, and the way there is more than 3 pixels), so the cursor is put there.
TEST_F(InputTest, AButtonInTheBottomRightPixelNudgesTheCursorLeftAndUp) {
  OpenSaver();
  SetCursorPos(639, 479);
  SendMessage(mainWindow, WM_LBUTTONDOWN, 0, MAKELONG(639, 479));
  POINT cursor = win16::user::CursorPosition();
  EXPECT_EQ(cursor.x, 638);
  EXPECT_EQ(cursor.y, 478);
}

TEST_F(InputTest, AnyKeyEndsTheSaverWithoutProtection) {
  for (UINT key : {(UINT)'A', (UINT)VK_SPACE, (UINT)VK_F1, (UINT)VK_MENU}) {
    SCOPED_TRACE(key);
    ResetPlatform(640, 480, StartTick);
    host.At(StartTick + 100, [key] { win16::user::Key(key, true); });
    bool ended = false;
    EXPECT_EQ(RunSaver(EndTick, &ended), 0);
    EXPECT_TRUE(ended);
  }
}

TEST_F(InputTest, AltF4IsAnEndRequestAndItsCloseCommandIsIgnored) {
  for (bool protectedSaver : {false, true}) {
    SCOPED_TRACE(protectedSaver);
    ResetPlatform(640, 480, StartTick);
    if (protectedSaver) ProtectWithPassword();
    host.At(StartTick + 100, [] {
      win16::user::Key(VK_MENU, true);
      win16::user::Key(VK_F4, true);
      win16::user::Key(VK_F4, false);
      win16::user::Key(VK_MENU, false);
    });
    bool ended = false;
    EXPECT_EQ(RunSaver(EndTick, &ended), 0);
    // With protection on the prompt cannot be shown yet, so the check fails and the saver stays.
    EXPECT_EQ(ended, !protectedSaver);
  }
}

TEST_F(InputTest, FailedCheckForgetsTheAnchorOnlyAfterAMove) {
  ProtectWithPassword();
  bool afterMove = false, afterKey = false;
  // The pointer stays above the centred prompt, so that no window appears under it when the
  // prompt goes.
  win16::user::MouseMoved(300, 20);  // where the pointer is when the saver starts
  auto cancelPrompt = [] {
    win16::user::Key(VK_ESCAPE, true);
    win16::user::Key(VK_ESCAPE, false);
  };
  host.At(StartTick + 200, [] { win16::user::MouseMoved(320, 20); });
  host.At(StartTick + 250, cancelPrompt);
  host.At(StartTick + 300, [&afterMove] {
    // Forgotten, or taken again where the pointer now is by the move that the platform sends
    // when the prompt goes.
    afterMove =
        (!anchorTaken || cursorAnchor.x == 320) && !promptActive && GetFocus() == mainWindow;
    win16::user::MouseMoved(340, 20);
  });
  host.At(StartTick + 400, [] { win16::user::Key(VK_SPACE, true); });
  host.At(StartTick + 450, cancelPrompt);
  host.At(StartTick + 500, [&afterKey] {
    afterKey = anchorTaken && cursorAnchor.x == 340 && !promptActive && GetFocus() == mainWindow;
  });
  bool ended = true;
  EXPECT_EQ(RunSaver(EndTick, &ended), 0);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(afterMove);
  EXPECT_TRUE(afterKey);
}

TEST_F(InputTest, DeactivationRunsTheMovementTest) {
  const struct {
    INT dx;
    bool closes;
  } cases[] = {{3, false}, {4, true}};
  for (UINT message : {(UINT)WM_ACTIVATE, (UINT)WM_ACTIVATEAPP}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << message << " " << c.dx);
      ResetPlatform(640, 480, StartTick);
      OpenSaver();
      SetCursorPos(100, 100);
      SendMessage(mainWindow, message, 0, 0);  // no anchor yet: records it
      EXPECT_TRUE(anchorTaken);
      SetCursorPos(100 + c.dx, 100);
      SendMessage(mainWindow, message, 0, 0);
      MSG msg;
      EXPECT_EQ(PeekMessage(&msg, mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE), c.closes);
      SendMessage(mainWindow, message, 1, 0);  // an activation is never measured
      EXPECT_FALSE(PeekMessage(&msg, mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
      DestroyWindow(mainWindow);
    }
  }
}

TEST_F(InputTest, WindowRefusesScreenSaveAndCloseCommands) {
  OpenSaver();
  for (uint16_t checking : {0, 1}) {
    promptActive = checking;
    for (WPARAM command : {(WPARAM)SC_SCREENSAVE, (WPARAM)SC_CLOSE}) {
      EXPECT_EQ(SendMessage(mainWindow, WM_SYSCOMMAND, command, 0), 0);
      EXPECT_TRUE(IsWindow(mainWindow));
      MSG msg;
      EXPECT_FALSE(PeekMessage(&msg, mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    }
  }
}

TEST_F(InputTest, FrameKeepsTheActivationUnlessThePromptTakesIt) {
  OpenSaver();
  const struct {
    WPARAM active;
    uint16_t checking;
    bool allowed;
  } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, true}};
  for (const auto& c : cases) {
    promptActive = c.checking;
    EXPECT_EQ(SendMessage(mainWindow, WM_NCACTIVATE, c.active, 0) != 0, c.allowed)
        << c.active << " " << c.checking;
  }
}

}  // namespace
}  // namespace gyrell::test
