// The "STATIC" class: text, icons, and plain rectangles and frames.  Statics take no input: the
// mouse looks through them to what lies below.

#include "win16/controls/controls.h"

namespace win16::controls {

namespace {

// Paints a static control and keeps its icon and font handles between messages. StaticProc makes
// the state at WM_NCCREATE and drops it at WM_NCDESTROY; a message that finds no state gets
// default handling. Handlers that change something visible invalidate the window, and the next
// WM_PAINT reads state and style afresh to choose between shape, icon and text.
struct StaticState {
  HICON icon = NULL_HANDLE;
  HFONT font = NULL_HANDLE;
};

StaticState* StateOf(HWND hwnd) { return ControlStateOf<StaticState>(hwnd); }

// The low five bits hold one number, not flags, so compare it with ==: SS_RIGHT | SS_NOPREFIX is
// 0x82, which gives 2, SS_RIGHT.
DWORD Kind(DWORD style) { return style & 0x1F; }

void PaintText(HDC hdc, const WindowLook& w, const RECT& rc, HBRUSH bg) {
  const DWORD kind = Kind(w.style);
  UINT format = DT_EXPANDTABS;
  switch (kind) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (w.style & SS_NOPREFIX) format |= DT_NOPREFIX;
  FillRect(hdc, &rc, bg);
  SetBkMode(hdc, TRANSPARENT);
  // Runs after Paint has called ParentColors, so gray replaces any text colour set there.
  if (w.style & WS_DISABLED) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT area = rc;
  DrawText(hdc, w.text.c_str(), -1, &area, format);
}

void PaintShape(HDC hdc, DWORD kind, const RECT& rc) {
  INT color = COLOR_WINDOW;
  if (kind == SS_BLACKRECT || kind == SS_BLACKFRAME) color = COLOR_WINDOWFRAME;
  if (kind == SS_GRAYRECT || kind == SS_GRAYFRAME) color = COLOR_BACKGROUND;
  // Relies on the order of the constants: the three rectangles (4 to 6) come before the three
  // frames (7 to 9). Kind 5 fills and kind 8 outlines, both in COLOR_BACKGROUND.
  if (kind <= SS_WHITERECT) {
    FillSysColor(hdc, rc, color);
  } else {
    FrameSysColor(hdc, rc, color);
  }
}

void Paint(HWND hwnd, const StaticState& s) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc) {
    const WindowLook w = LookOf(hwnd);
    SelectControlFont(hdc, s.font);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD kind = Kind(w.style);
    if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
      PaintShape(hdc, kind, rc);
    } else {
      const HBRUSH bg = ParentColors(hwnd, hdc, CTLCOLOR_STATIC);
      if (kind == SS_ICON) {
        FillRect(hdc, &rc, bg);
        if (s.icon) DrawIcon(hdc, 0, 0, s.icon);
      } else {
        PaintText(hdc, w, rc, bg);
      }
    }
  }
  // Runs even when no DC was obtained, so that BeginPaint is always paired.
  EndPaint(hwnd, &ps);
}

// An icon control sizes itself to the icon.
void FitIcon(HWND hwnd) {
  SetWindowPos(hwnd, NULL_HANDLE, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // FALSE here makes window creation fail; on success the message goes on to the default case
  // below.
  if (msg == WM_NCCREATE && !MakeControlState<StaticState>(hwnd)) return FALSE;
  StaticState* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  const bool icon = Kind(DWORD(GetWindowLong(hwnd, GWL_STYLE))) == SS_ICON;
  switch (msg) {
    // The state is gone after the drop, so `s` must not be used again.
    case WM_NCDESTROY: DropControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      if (icon) {
        // The window text of an icon control names the icon among the module's resources.
        const auto* cs = static_cast<const CREATESTRUCT*>(LParamToPtr(lParam));
        // A name may be an integer id in pointer form, so this is tested before the first
        // character is read. An empty name loads nothing, yet the control is still resized.
        if (cs && cs->lpszName && (IS_INTRESOURCE(cs->lpszName) || *cs->lpszName)) {
          s->icon = LoadIcon(cs->hInstance, cs->lpszName);
        }
        FitIcon(hwnd);
      }
      return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;  // painting fills the whole control
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return s->font;
    case WM_SETTEXT: {
      // The new text must be stored before the repaint is requested.
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case STM_GETICON: return icon ? s->icon : 0;
    case STM_SETICON: {
      if (!icon) return 0;
      const HICON previous = s->icon;
      // Neither icon is destroyed here; the old handle goes back to the sender.
      s->icon = HICON(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return previous;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win16::controls
