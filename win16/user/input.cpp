// Input from the host.  Each event waits in the input queue until a message loop takes it;
// only then is its window decided (capture, hit-testing, focus), because windows may change
// while it waits.  The cursor position and the asynchronous key state change at once; the key
// state that GetKeyState reports follows the messages as they are taken.  A key press keeps the
// characters that the user's layout made of it, for TranslateMessage.

#include "win16/user/input.h"
#include "win16/kernel/booted.h"

#include "win16/gdi/screen.h"
#include "win16/kernel/ansi.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/handles.h"
#include "win16/user/focus.h"
#include "win16/user/geometry.h"
#include "win16/user/keyboard.h"
#include "win16/user/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>

namespace win16::user {

namespace {

constexpr DWORD kDoubleClickMs = 500;

struct Event {
  UINT message = 0;  // WM_MOUSEMOVE, a button message, WM_KEYDOWN .. WM_SYSKEYUP, or WM_CHAR
  POINT pt{};        // the cursor, in screen coordinates
  DWORD time = 0;
  WPARAM wParam = 0;     // MK_ flags, the virtual key, or the character
  LPARAM lParam = 0;     // a key's repeat count, scan code and flags
  bool decided = false;  // once its target is known, `msg` is what it became
  MSG msg{};
  uint64_t serial = 0;
  std::optional<std::string> chars;  // a key press's characters from the layout, in the ANSI set
};

// The last key press taken from the queue, and its characters.
struct TakenKey {
  MSG msg{};
  std::optional<std::string> chars;
};

struct Click {
  UINT message = 0;
  HWND hwnd = NULL_HANDLE;
  DWORD time = 0;
  POINT pt{};
};

struct Input {
  std::deque<Event> events;
  uint64_t nextSerial = 1;
  bool deciding = false;
  std::array<BYTE, 256> asyncKeys{};  // 0x80 down, 0x01 toggled
  std::array<BYTE, 256> keys{};       // the same, as of the messages taken
  std::array<bool, 256> pressedSinceAsked{};
  std::optional<POINT> cursor;   // the screen's centre until it first moves
  bool pointerUnseen = false;    // no mouse moves until the host has seen the pointer
  std::optional<HCURSOR> shape;  // the arrow until SetCursor
  INT showCount = 0;
  HWND capture = NULL_HANDLE;
  HWND cursorWindow = NULL_HANDLE;  // the window that last set the cursor shape
  Click lastClick;
  TakenKey lastKey;
  std::map<uintptr_t, HCURSOR> systemCursors;
  WarpPointer warp = nullptr;
};

kernel::Booted<Input> input("USER's input");

Input& TheInput() { return *input; }

POINT Clamped(INT x, INT y) {
  const gdi::Screen& screen = gdi::TheScreen();
  return POINT{INT(std::clamp<int>(x, 0, std::max(0, screen.width - 1))),
               INT(std::clamp<int>(y, 0, std::max(0, screen.height - 1)))};
}

POINT& Cursor() {
  Input& in = TheInput();
  if (!in.cursor) {
    const gdi::Screen& screen = gdi::TheScreen();
    in.cursor = POINT{INT(screen.width / 2), INT(screen.height / 2)};
  }
  return *in.cursor;
}

bool Down(const std::array<BYTE, 256>& keys, UINT vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

void Press(std::array<BYTE, 256>& keys, UINT vk, bool down) {
  BYTE& k = keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = down ? BYTE(k | 0x80) : BYTE(k & ~0x80);
}

WPARAM MouseFlags() {
  const auto& k = TheInput().asyncKeys;
  WPARAM flags = 0;
  if (Down(k, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (Down(k, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (Down(k, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (Down(k, VK_SHIFT)) flags |= MK_SHIFT;
  if (Down(k, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

void Queue(UINT message, WPARAM wParam, LPARAM lParam) {
  Input& in = TheInput();
  Event e;
  e.message = message;
  e.pt = Cursor();
  e.time = kernel::Now();
  e.wParam = wParam;
  e.lParam = lParam;
  e.serial = in.nextSerial++;
  in.events.push_back(e);
}

// A new move replaces a move still waiting at the end of the queue.
void QueueMove() {
  Input& in = TheInput();
  if (!in.events.empty() && in.events.back().message == WM_MOUSEMOVE && !in.events.back().decided) {
    Event& last = in.events.back();
    last.pt = Cursor();
    last.time = kernel::Now();
    last.wParam = MouseFlags();
  } else {
    Queue(WM_MOUSEMOVE, MouseFlags(), 0);
  }
}

HCURSOR Shape() {
  const Input& in = TheInput();
  return in.shape ? *in.shape : SystemCursor(IDC_ARROW);
}

bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

bool IsKey(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSKEYUP; }
bool IsKeyDown(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }

// The key state that GetKeyState reports moves on as each event is taken or dropped.
void Consume(const Event& e) {
  Input& in = TheInput();
  switch (e.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: Press(in.keys, e.wParam, true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: Press(in.keys, e.wParam, false); break;
    case WM_LBUTTONDOWN: Press(in.keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: Press(in.keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: Press(in.keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: Press(in.keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: Press(in.keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: Press(in.keys, VK_MBUTTON, false); break;
    default: break;
  }
}

INT HitTest(HWND hwnd, POINT pt) {
  return INT(int16_t(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELONG(pt.x, pt.y))));
}

bool DecideKey(Event& e) {
  MSG& m = e.msg;
  m = MSG{FocusWindow(), e.message, e.wParam, e.lParam, e.time, e.pt};
  if (!IsProgramWindow(m.hwnd)) {
    // Without a focus the active window gets the keys, as system keys.
    m.hwnd = ActiveWindow();
    if (!IsProgramWindow(m.hwnd)) return false;
    if (m.message == WM_KEYDOWN) m.message = WM_SYSKEYDOWN;
    if (m.message == WM_KEYUP) m.message = WM_SYSKEYUP;
  }
  return IsWindowEnabled(m.hwnd) != FALSE;
}

bool DecideMouse(Event& e) {
  Input& in = TheInput();
  HWND target = in.capture;
  INT hit = HTCLIENT;
  if (!Find(target)) {
    std::vector<HWND> lookedThrough;
    for (;;) {
      target = WindowAtPoint(e.pt, lookedThrough);
      if (target == NULL_HANDLE) return false;  // a disabled window swallows it
      hit = HitTest(target, e.pt);
      if (hit != HTTRANSPARENT || !IsProgramWindow(target)) break;
      lookedThrough.push_back(target);
    }
  }
  bool eat = false;
  if (IsButtonDown(e.message) && IsProgramWindow(target)) {
    const HWND top = TopLevelOf(target);
    if (top != ActiveWindow()) {
      const LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELONG(hit, e.message));
      if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE);
      eat = how == MA_ACTIVATEANDEAT;
    }
  }
  if (!Find(in.capture) && Find(target)) {
    in.cursorWindow = target;
    SendMessage(target, WM_SETCURSOR, target, MAKELONG(hit, e.message));
  }
  if (eat || !IsProgramWindow(target)) return false;

  MSG& m = e.msg;
  m = MSG{target, e.message, e.wParam, 0, e.time, e.pt};
  if (hit == HTCLIENT) {
    const POINT o = ClientOrigin(*Find(target));
    m.lParam = MAKELONG(e.pt.x - o.x, e.pt.y - o.y);
    if (IsButtonDown(e.message) && (Find(target)->cls->style & CS_DBLCLKS)) {
      const Click& last = in.lastClick;
      const bool second = last.message == e.message && last.hwnd == target &&
                          e.time - last.time <= kDoubleClickMs &&
                          std::abs(e.pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                          std::abs(e.pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (second) {
        m.message = UINT(e.message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN));
        in.lastClick = Click{};
      } else {
        in.lastClick = Click{e.message, target, e.time, e.pt};
      }
    } else if (IsButtonDown(e.message)) {
      in.lastClick = Click{};
    }
  } else {
    // Outside the client area: the non-client message, with the hit-test code and the point in
    // screen coordinates.
    m.message = UINT(e.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE);
    m.wParam = WPARAM(hit);
    m.lParam = MAKELONG(e.pt.x, e.pt.y);
  }
  return true;
}

bool Decide(Event& e) { return IsKey(e.message) ? DecideKey(e) : DecideMouse(e); }

}  // namespace

DWORD DoubleClickTime() { return kDoubleClickMs; }

const std::string* LayoutCharactersOf(const MSG& msg) {
  const TakenKey& last = TheInput().lastKey;
  const MSG& m = last.msg;
  const bool same = IsKeyDown(msg.message) && msg.message == m.message && msg.hwnd == m.hwnd &&
                    msg.wParam == m.wParam && msg.lParam == m.lParam && msg.time == m.time;
  return same && last.chars ? &*last.chars : nullptr;
}

bool TakeInputMessage(MSG& msg, const Filter& filter, bool remove) {
  Input& in = TheInput();
  if (in.deciding) return false;  // a window procedure called while an event is decided
  for (size_t i = 0; i < in.events.size();) {
    if (!in.events[i].decided) {
      in.events[i].decided = true;  // a move queued meanwhile must not replace this one
      Event e = in.events[i];
      in.deciding = true;
      const bool kept = Decide(e);
      in.deciding = false;
      // Window procedures ran meanwhile and may have dropped events before this one.
      const auto it = std::find_if(in.events.begin(), in.events.end(),
                                   [&](const Event& q) { return q.serial == e.serial; });
      if (it == in.events.end()) {
        i = 0;
        continue;
      }
      i = size_t(it - in.events.begin());
      if (!kept) {
        Consume(e);
        in.events.erase(it);
        continue;
      }
      *it = e;
    }
    const Event& e = in.events[i];
    if (filter.Accepts(e.msg.hwnd, e.msg.message)) {
      msg = e.msg;
      if (remove) {
        Consume(e);
        if (IsKeyDown(msg.message)) in.lastKey = TakenKey{msg, e.chars};
        in.events.erase(in.events.begin() + std::ptrdiff_t(i));
      }
      return true;
    }
    ++i;
  }
  return false;
}

// When the window under the cursor changes, the platform makes a mouse move for the window now
// under it, as if the user had moved the mouse: that window sets the cursor shape and sees where
// the cursor is.
void RefreshCursor() {
  Input& in = TheInput();
  if (Find(in.capture) || in.pointerUnseen) return;
  const HWND under = WindowAtPoint(Cursor());
  if (under == in.cursorWindow) return;
  in.cursorWindow = under;
  if (Find(under)) QueueMove();
}

void ForgetInputWindow(HWND hwnd) {
  Input& in = TheInput();
  if (in.capture == hwnd) in.capture = NULL_HANDLE;
  if (in.cursorWindow == hwnd) in.cursorWindow = NULL_HANDLE;
  if (in.lastClick.hwnd == hwnd) in.lastClick = Click{};
  std::erase_if(in.events, [hwnd](const Event& e) {
    if (!e.decided || e.msg.hwnd != hwnd) return false;
    Consume(e);
    return true;
  });
}

HCURSOR SystemCursor(LPCSTR id) {
  const uintptr_t number = uintptr_t(id);
  if (id != IDC_ARROW && id != IDC_IBEAM && id != IDC_WAIT && id != IDC_SIZE) return NULL_HANDLE;
  auto& cursors = TheInput().systemCursors;
  auto it = cursors.find(number);
  if (it == cursors.end()) it = cursors.emplace(number, kernel::AllocateHandle()).first;
  return it->second;
}

void StartInput() {
  input.Start();
  AddWindowListener({.gone = ForgetInputWindow, .rearranged = RefreshCursor});
}
void StopInput() { input.Stop(); }

// input.h --------------------------------------------------------------------------------------

void PointerUnseen() { TheInput().pointerUnseen = true; }

void PointerUnseen(INT x, INT y) {
  Cursor() = Clamped(x, y);
  PointerUnseen();
}

void MouseMoved(INT x, INT y) {
  Input& in = TheInput();
  POINT& cursor = Cursor();
  const POINT to = Clamped(x, y);
  if (to.x == cursor.x && to.y == cursor.y && !in.pointerUnseen) return;
  in.pointerUnseen = false;
  cursor = to;
  QueueMove();
}

void MouseButton(UINT button, bool down) {
  UINT message;
  switch (button) {
    case VK_LBUTTON: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case VK_RBUTTON: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case VK_MBUTTON: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
  }
  Input& in = TheInput();
  Press(in.asyncKeys, button, down);
  if (down) in.pressedSinceAsked[button] = true;
  Queue(message, MouseFlags(), 0);
}

// With Alt down (and Ctrl up), and for F10, keys are system keys.
void Key(UINT vk, bool down, std::string_view text, ScanCode scan) {
  vk &= 0xFF;
  Input& in = TheInput();
  const bool wasDown = Down(in.asyncKeys, vk);
  Press(in.asyncKeys, vk, down);
  if (down) in.pressedSinceAsked[vk] = true;
  const bool alt = vk == VK_MENU ? (down || wasDown) : Down(in.asyncKeys, VK_MENU);
  const bool system = (alt && !Down(in.asyncKeys, VK_CONTROL)) || vk == VK_F10;
  const UINT message =
      system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  if (scan.code == 0) scan = ScanCodeOf(vk);
  DWORD flags = 1 | (DWORD(scan.code) << 16);
  if (scan.extended) flags |= 1u << 24;
  if (system && alt) flags |= 1u << 29;
  if (wasDown) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  Queue(message, WPARAM(vk), LPARAM(flags));
  if (down && !text.empty()) in.events.back().chars = kernel::AnsiOfUtf8(text);
}

void KeyText(std::string_view text) {
  Input& in = TheInput();
  const auto press = std::find_if(in.events.rbegin(), in.events.rend(),
                                  [](const Event& e) { return IsKeyDown(e.message); });
  const std::string chars = kernel::AnsiOfUtf8(text);
  if (press != in.events.rend()) {
    press->chars = press->chars.value_or("") + chars;
    return;
  }
  // The last press taken made no characters of its own: these are its, late, and go where
  // TranslateMessage posts a press's characters, to the window the press went to, even when the
  // press has moved the focus meanwhile (a key that opens a dialog is not typed into it).
  TakenKey& last = in.lastKey;
  if (IsKeyDown(last.msg.message) && !last.chars && IsWindow(last.msg.hwnd)) {
    last.chars = chars;
    const UINT message = last.msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    for (const char c : chars) {
      PostMessage(last.msg.hwnd, message, WPARAM(static_cast<unsigned char>(c)), last.msg.lParam);
    }
    return;
  }
  for (const char c : chars) Queue(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

void CloseProgramWindows() {
  for (HWND h : TopLevelWindows()) PostMessage(h, WM_CLOSE, 0, 0);
}

bool ProgramHasWindows() { return Subtree(DesktopHandle()).size() > 1; }

POINT CursorPosition() { return Cursor(); }

bool CursorVisible() { return Shape() != NULL_HANDLE && TheInput().showCount >= 0; }

LPCSTR CursorKind() {
  const HCURSOR shape = Shape();
  for (const auto& [id, handle] : TheInput().systemCursors) {
    if (handle == shape) return MAKEINTRESOURCE(id);
  }
  return IDC_ARROW;
}

void SetWarpPointer(WarpPointer warp) { TheInput().warp = warp; }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

INT WINAPI GetKeyState(INT nVirtKey) {
  const BYTE k = TheInput().keys[BYTE(nVirtKey)];
  return INT((k & 0x80 ? 0x8000 : 0) | (k & 0x01));
}

// The high bit: down now; the low bit: pressed since the last call.
INT WINAPI GetAsyncKeyState(INT nVirtKey) {
  Input& in = TheInput();
  const BYTE vk = BYTE(nVirtKey);
  const bool pressed = in.pressedSinceAsked[vk];
  in.pressedSinceAsked[vk] = false;
  return INT((in.asyncKeys[vk] & 0x80 ? 0x8000 : 0) | (pressed ? 1 : 0));
}

HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // The program's resources hold no cursors.
  return hInstance == NULL_HANDLE ? SystemCursor(lpCursorName) : NULL_HANDLE;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  const HCURSOR previous = Shape();
  TheInput().shape = hCursor;
  return previous;
}

void WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint) *lpPoint = Cursor();
}

// Moving the cursor moves the real pointer and makes a mouse move, as the user's hand would.
void WINAPI SetCursorPos(INT x, INT y) {
  POINT& cursor = Cursor();
  const POINT to = Clamped(x, y);
  if (to.x == cursor.x && to.y == cursor.y) return;
  cursor = to;
  if (WarpPointer warp = TheInput().warp) warp(to.x, to.y);
  QueueMove();
}

INT WINAPI ShowCursor(BOOL bShow) {
  INT& count = TheInput().showCount;
  count = INT(count + (bShow ? 1 : -1));
  return count;
}

HWND WINAPI SetCapture(HWND hWnd) {
  Input& in = TheInput();
  const HWND previous = Find(in.capture) ? in.capture : NULL_HANDLE;
  if (Find(hWnd)) in.capture = hWnd;
  return previous;
}

void WINAPI ReleaseCapture() { TheInput().capture = NULL_HANDLE; }

HWND WINAPI GetCapture() {
  const HWND capture = TheInput().capture;
  return Find(capture) ? capture : NULL_HANDLE;
}
