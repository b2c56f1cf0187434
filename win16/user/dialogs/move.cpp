#include "win16/user/dialogs/move.h"

#include "win16/user/dialogs/dialog.h"
#include "win16/user/frame.h"
#include "win16/user/geometry.h"
#include "win16/user/window.h"

namespace win16::user {

namespace {

constexpr INT kKeyStep = 8;  // pixels per arrow key

// The outline of a window rectangle, as thick as a frame, in half-tone: every other pixel XORed
// through a 50 % pattern brush, so that drawing it a second time takes it away again.
void InvertOutline(const RECT& r, HBRUSH halftone) {
  const INT cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
  const INT width = INT(r.right - r.left), height = INT(r.bottom - r.top);
  const HDC screen = GetDC(NULL_HANDLE);
  const HGDIOBJ previous = SelectObject(screen, halftone);
  PatBlt(screen, r.left, r.top, width, cy, PATINVERT);
  PatBlt(screen, r.left, INT(r.bottom - cy), width, cy, PATINVERT);
  PatBlt(screen, r.left, INT(r.top + cy), cx, INT(height - 2 * cy), PATINVERT);
  PatBlt(screen, INT(r.right - cx), INT(r.top + cy), cx, INT(height - 2 * cy), PATINVERT);
  SelectObject(screen, previous);
  ReleaseDC(NULL_HANDLE, screen);
}

// A checkerboard of black and white: XORed, it inverts every other pixel.
HBRUSH MakeHalftoneBrush() {
  static const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  const HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

// One move in progress: where the window started, the point of it that the cursor holds, and
// the outline on the screen.
struct Move {
  HWND hwnd = NULL_HANDLE;
  bool byMouse = false;
  RECT start{};
  POINT anchor{};
  RECT at{};
  bool shown = false;  // the outline is on the screen at `at`
  bool done = false;
  bool taken = false;
  HCURSOR previousCursor = NULL_HANDLE;
  HBRUSH halftone = NULL_HANDLE;

  // The move starts where the window lies: by mouse at the pressed point; from the keyboard at
  // the caption's middle, with the four-headed cursor (one by mouse keeps the arrow).
  void Begin(const Window& w, POINT pressed) {
    GetWindowRect(hwnd, &start);
    at = start;
    anchor = pressed;
    if (byMouse) return;
    previousCursor = SetCursor(LoadCursor(NULL_HANDLE, IDC_SIZE));
    const Frame f = FrameOf(w.style, w.exStyle);
    anchor = POINT{INT((start.left + start.right) / 2), INT(start.top + f.border + f.caption / 2)};
    SetCursorPos(anchor.x, anchor.y);
    GetCursorPos(&anchor);  // where the screen's edge let it go
    Follow(anchor);
  }

  void Follow(POINT cursor) {
    const RECT next{INT(start.left + cursor.x - anchor.x), INT(start.top + cursor.y - anchor.y),
                    INT(start.right + cursor.x - anchor.x),
                    INT(start.bottom + cursor.y - anchor.y)};
    if (shown && next.left == at.left && next.top == at.top) return;
    if (shown) InvertOutline(at, halftone);
    at = next;
    InvertOutline(at, halftone);
    shown = true;
  }

  // The arrow keys move the cursor, Enter takes the move and Escape drops it.
  void Key(WPARAM vk) {
    POINT cursor;
    GetCursorPos(&cursor);
    INT dx = 0, dy = 0;
    switch (vk) {
      case VK_LEFT: dx = -kKeyStep; break;
      case VK_RIGHT: dx = kKeyStep; break;
      case VK_UP: dy = -kKeyStep; break;
      case VK_DOWN: dy = kKeyStep; break;
      case VK_RETURN: taken = done = true; break;
      case VK_ESCAPE: done = true; break;
    }
    if (dx || dy) {
      // The outline follows at once, not with the mouse move this makes: keys typed ahead
      // (an arrow, then Enter) take effect in their order.
      SetCursorPos(INT(cursor.x + dx), INT(cursor.y + dy));
      GetCursorPos(&cursor);
      Follow(cursor);
    }
  }

  // One message of the loop: the mouse and the keys steer the move, other input is swallowed,
  // and whatever else happens meanwhile draws on a screen without the outline.
  void Take(const MSG& msg) {
    switch (msg.message) {
      case WM_MOUSEMOVE: Follow(msg.pt); break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        if (byMouse == (msg.message == WM_LBUTTONUP)) {
          Follow(msg.pt);
          taken = done = true;
        }
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: Key(msg.wParam); break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_SYSCHAR:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: break;
      default:
        if (shown) InvertOutline(at, halftone);
        DispatchMessage(&msg);
        if (shown) InvertOutline(at, halftone);
        break;
    }
  }

  // Takes the outline and the capture away and gives the cursor back.
  void End() {
    if (shown) InvertOutline(at, halftone);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!byMouse) SetCursor(previousCursor);
  }
};

}  // namespace

void TrackMove(HWND hwnd, bool byMouse, POINT pressed) {
  static bool moving = false;  // one move at a time
  Window* w = Find(hwnd);
  if (moving || !w || !IsTopLevel(*w) || !Shows(*w)) return;
  moving = true;
  Move move{.hwnd = hwnd, .byMouse = byMouse, .halftone = MakeHalftoneBrush()};
  move.Begin(*w, pressed);
  SetCapture(hwnd);
  auto running = [&] { return !move.done && IsWindow(hwnd); };
  while (running()) {
    MSG msg;
    if (!WaitForMessage(msg, running)) break;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(INT(msg.wParam));
      break;
    }
    if (!CallMsgFilter(&msg, MSGF_MOVE)) move.Take(msg);
  }
  move.End();
  DeleteObject(move.halftone);
  moving = false;
  const RECT at = move.at, start = move.start;
  if (move.taken && IsWindow(hwnd) && (at.left != start.left || at.top != start.top)) {
    SetWindowPos(hwnd, NULL_HANDLE, at.left, at.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace win16::user
