// DefWindowProc: what a window does with the messages its own procedure leaves alone.

#include "win16/user/focus.h"
#include "win16/user/frame.h"
#include "win16/user/geometry.h"
#include "win16/user/input.h"
#include "win16/user/nonclient.h"
#include "win16/user/system_colors.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstring>

namespace win16::user {

namespace {

// Gives the default answer to window messages. DefWindowProc offers a message to NonClientMessage
// first and switches on it only if that declines, handing the longer cases to the helpers. System
// keys take a round trip: SystemKey turns the key into WM_SYSCOMMAND for the top-level window,
// whose own procedure may swallow it; passed on, it comes back to SystemCommandMessage, which
// closes or switches. A sent message can destroy the window it concerns, so a Window pointer has
// to be looked up again after a send. Rectangles include their left and top edges and exclude the
// right and bottom ones.
bool Inside(const RECT& r, POINT pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Works from the outside in: outside the window, client area, caption, and what is left counts as
// border. With outer.top 100, a border of 1 and a caption of 20, the caption covers rows 101 to
// 120.
LRESULT HitTest(const Window& w, POINT pt) {
  const RECT outer = WindowScreenRect(w);
  if (!Inside(outer, pt)) return HTNOWHERE;
  if (Inside(ClientScreenRect(w), pt)) return HTCLIENT;
  const Frame f = FrameOf(w.style, w.exStyle);
  const bool inCaption = f.caption > 0 && pt.y >= outer.top + f.border &&
                         pt.y < outer.top + f.border + f.caption && pt.x >= outer.left + f.border &&
                         pt.x < outer.right - f.border;
  if (inCaption) {
    const bool inMenuBox =
        (w.style & WS_SYSMENU) && pt.x < outer.left + f.border + GetSystemMetrics(SM_CXSIZE);
    return inMenuBox ? HTSYSMENU : HTCAPTION;
  }
  return HTBORDER;
}

// A class background names a brush, or a system colour as its index + 1.
LRESULT EraseBackground(const Window& w, HDC hdc) {
  const HBRUSH background = w.cls->background;
  if (background == NULL_HANDLE) return 0;
  RECT rc;
  GetClientRect(w.handle, &rc);
  // The + 1 keeps system colour 0 apart from no brush at all. The brush made for a colour is
  // deleted here, while the class's own brush is only borrowed.
  if (background <= COLOR_ENDCOLORS + 1) {
    const HBRUSH brush = CreateSolidBrush(GetSysColor(INT(background - 1)));
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
  } else {
    FillRect(hdc, &rc, background);
  }
  return 1;
}

// Alt+Tab and Alt+Esc go to the next window of the program, with Shift to the previous one.
void SwitchWindow(HWND from, bool next) {
  std::vector<HWND> candidates;
  for (HWND h : TopLevelWindows()) {
    Window* w = Find(h);
    if (Shows(*w) && !(w->style & WS_DISABLED)) candidates.push_back(h);
  }
  if (candidates.size() < 2) return;
  const auto it = std::find(candidates.begin(), candidates.end(), from);
  const size_t n = candidates.size();
  // A window that is not a candidate counts as the first. With three candidates, next from index 2
  // gives 3 % 3 = 0 and previous from index 0 gives (0 + 3 - 1) % 3 = 2; adding n keeps the
  // unsigned index from wrapping.
  const size_t i = it == candidates.end() ? 0 : size_t(it - candidates.begin());
  SetActiveWindow(candidates[next ? (i + 1) % n : (i + n - 1) % n]);
}

void SystemCommand(HWND hwnd, WPARAM command) {
  SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, command, 0);
}

// A parent may set the cursor for its children; else the class cursor shows over the client
// area and the arrow over the frame.
LRESULT SetCursorFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  // If the parent passes the message on to DefWindowProc, its own class cursor may be set and
  // FALSE comes back; the child's cursor then replaces it, or the parent's stays when the child's
  // class has none.
  if ((w->style & WS_CHILD) && SendMessage(w->parent, msg, wParam, lParam)) return TRUE;
  // The parent may have destroyed this window while answering.
  if (!(w = Find(hwnd))) return FALSE;
  const INT hit = INT(int16_t(LOWORD(lParam)));
  if (hit == HTCLIENT) {
    if (w->cls->cursor != NULL_HANDLE) SetCursor(w->cls->cursor);
  } else if (hit != HTERROR && hit != HTNOWHERE) {
    SetCursor(SystemCursor(IDC_ARROW));
  }
  return FALSE;
}

// WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH: the window's text, shown in its caption.
LRESULT TextMessage(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT: {
      const auto* text = static_cast<const char*>(LParamToPtr(lParam));
      w.text = text ? text : "";
      // WS_CAPTION is made of more than one style bit, so the whole mask is compared; a window
      // with a plain border has one of them.
      if ((w.style & WS_CAPTION) == WS_CAPTION) PaintFrame(w.handle, ActiveWindow() == w.handle);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = static_cast<char*>(LParamToPtr(lParam));
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminator: for the text "Notes" and wParam 4, three characters and the
      // zero are stored and 3 is returned.
      const size_t n = std::min<size_t>(w.text.size(), size_t(wParam) - 1);
      std::memcpy(buffer, w.text.data(), n);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    default: return LRESULT(w.text.size());  // WM_GETTEXTLENGTH
  }
}

// Alt+F4 closes the window, Alt+Tab and Alt+Esc switch windows, Ctrl+Esc asks for the task list.
LRESULT SystemKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) {
    if (wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) < 0) SystemCommand(hwnd, SC_TASKLIST);
    return 0;
  }
  if (!(HIWORD(lParam) & 0x2000)) return 0;  // Alt is up
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (wParam) {
    case VK_F4: SystemCommand(hwnd, SC_CLOSE); break;
    case VK_TAB:
    case VK_ESCAPE: SystemCommand(hwnd, shift ? SC_PREVWINDOW : SC_NEXTWINDOW); break;
    default: break;
  }
  return 0;
}

LRESULT SystemCommandMessage(HWND hwnd, WPARAM wParam) {
  // The low four bits are not part of the command, so they are masked off before comparing.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_NEXTWINDOW: SwitchWindow(TopLevelOf(hwnd), true); break;
    case SC_PREVWINDOW: SwitchWindow(TopLevelOf(hwnd), false); break;
    default: break;  // the task list, screen saving and hot keys are the desktop's
  }
  return 0;
}

}  // namespace

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LRESULT WINAPI DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  if (LRESULT result; NonClientMessage(hWnd, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = static_cast<const CREATESTRUCT*>(LParamToPtr(lParam));
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      if (auto* r = static_cast<RECT*>(LParamToPtr(lParam)))
        *r = ClientFromWindow(w->style, w->exStyle, *r);
      return 0;
    case WM_NCHITTEST: return HitTest(*w, POINT{INT(LOWORD(lParam)), INT(HIWORD(lParam))});
    case WM_NCACTIVATE: return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hWnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        // A nonzero answer from the parent is final, so a parent can decide about activation for
        // its children.
        if (const LRESULT parent = SendMessage(w->parent, msg, wParam, lParam)) return parent;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: return SetCursorFor(hWnd, msg, wParam, lParam);
    case WM_PAINT: {
      // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would keep
      // coming.
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(*w, HDC(wParam));
    case WM_CTLCOLOR: return DefaultControlColors(HDC(wParam), HIWORD(lParam));
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return TextMessage(*w, msg, wParam, lParam);
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: return SystemKey(hWnd, msg, wParam, lParam);
    case WM_SYSCOMMAND: return SystemCommandMessage(hWnd, wParam);
    default: return 0;
  }
}
