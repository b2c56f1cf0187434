#include "input/base_saver.h"

#include "core/entry.h"
#include "password/prompt.h"

namespace gyrell {

uint16_t anchorTaken;
POINT cursorAnchor;
uint16_t promptActive;

// Movement of more than this many pixels (x and y distances added) from the anchor ends the saver.
const int16_t movementAllowance = 3;

// Asks for the password when protection is on; the window closes only when it may.
static LRESULT EndRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (promptActive) return 0;
  promptActive = 1;
  if (PromptForPassword(mainWindow)) {
    PostMessage(window, WM_CLOSE, 0, 0);
  } else {
    promptActive = 0;
    SetFocus(window);
    if (message == WM_MOUSEMOVE) anchorTaken = 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

static LRESULT MovementTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!anchorTaken) {
    GetCursorPos(&cursorAnchor);
    anchorTaken = 1;
    return DefWindowProc(window, message, wParam, lParam);
  }
  POINT cursor;
  GetCursorPos(&cursor);
  int16_t dx = (int16_t)(cursor.x - cursorAnchor.x);
  int16_t dy = (int16_t)(cursor.y - cursorAnchor.y);
  if (dx < 0) dx = (int16_t)-dx;
  if (dy < 0) dy = (int16_t)-dy;
  if ((int16_t)(dx + dy) > movementAllowance) return EndRequest(window, message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

// Moves the cursor by one pixel right and up, or left and up where the screen's edge stops it.
static void NudgeCursor() {
  POINT cursor;
  GetCursorPos(&cursor);
  SetCursorPos((INT)(cursor.x + 1), (INT)(cursor.y + 1));
  POINT moved;
  GetCursorPos(&moved);
  if (moved.x != cursor.x + 1 && moved.y != cursor.y + 1)
    SetCursorPos((INT)(cursor.x - 1), (INT)(cursor.y - 1));
  else
    SetCursorPos((INT)(cursor.x + 1), (INT)(cursor.y - 1));
}

LRESULT BaseSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      if (wParam == 0) return MovementTest(window, message, wParam, lParam);
      break;
    case WM_SETCURSOR: SetCursor(NULL_HANDLE); break;
    case WM_NCACTIVATE:
      // Keeps the activation unless the password prompt is to take it.
      if (wParam == 0 && !promptActive) return 0;
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return EndRequest(window, message, wParam, lParam);
    case WM_MOUSEMOVE: return MovementTest(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: NudgeCursor(); return EndRequest(window, message, wParam, lParam);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace gyrell
