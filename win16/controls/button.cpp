// The "BUTTON" class: push buttons, check boxes, radio buttons and group boxes.
//
// A button is pushed while the mouse holds it inside (with the capture) or while Space is down
// on it; it is clicked when the mouse is released inside or Space comes up.  Automatic check
// boxes and radio buttons set their own check before they tell the parent BN_CLICKED.

#include "win16/controls/controls.h"

#include <algorithm>
#include <vector>

namespace win16::controls {

namespace {

constexpr WORD kPushed = 0x0004;
constexpr WORD kFocused = 0x0008;
constexpr INT kBoxSize = 12;  // check box and radio button mark
constexpr INT kTextGap = 4;   // between the mark and the text

struct ButtonState {
  WORD check = 0;  // 0, 1 or 2 (indeterminate)
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // the mouse went down on it and holds the capture
  bool spaceDown = false;
  HFONT font = NULL_HANDLE;
};

ButtonState* StateOf(HWND hwnd) { return ControlStateOf<ButtonState>(hwnd); }

DWORD Kind(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Painting -------------------------------------------------------------------------------------

void Line(HDC hdc, INT x0, INT y0, INT x1, INT y1, COLORREF color) {
  const HPEN pen = CreatePen(PS_SOLID, 1, color);
  const HGDIOBJ old = SelectObject(hdc, pen);
  MoveTo(hdc, x0, y0);
  LineTo(hdc, x1, y1);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void Fill(HDC hdc, const RECT& r, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

// The text with its mnemonic, in `area`; answers the rectangle the text covers.
RECT DrawLabel(HDC hdc, const WindowLook& w, RECT area, UINT format, bool disabled) {
  SetBkMode(hdc, TRANSPARENT);
  if (disabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT extent = area;
  DrawText(hdc, w.text.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
  const INT width = INT(extent.right - extent.left), height = INT(extent.bottom - extent.top);
  RECT covered;
  covered.left = (format & DT_CENTER)  ? INT(area.left + (area.right - area.left - width) / 2)
                 : (format & DT_RIGHT) ? INT(area.right - width)
                                       : area.left;
  covered.top = INT(area.top + (area.bottom - area.top - height) / 2);
  covered.right = INT(covered.left + width);
  covered.bottom = INT(covered.top + height);
  DrawText(hdc, w.text.c_str(), -1, &area, format | DT_SINGLELINE | DT_VCENTER);
  return covered;
}

void FocusFrameAround(HDC hdc, RECT text, const RECT& client) {
  if (text.right <= text.left) return;
  text.left = INT(std::max<int>(client.left, text.left - 1));
  text.right = INT(std::min<int>(client.right, text.right + 1));
  text.top = INT(std::max<int>(client.top, text.top));
  text.bottom = INT(std::min<int>(client.bottom, text.bottom));
  SetTextColor(hdc, RGB(0, 0, 0));
  DrawDottedFrame(hdc, text);
}

// Black outline with its corners cut, a thicker one for the default button; a grey face with
// a white bevel at the top left and a dark grey one at the bottom right, or a flat face with a
// shadow at the top left while pushed.
void PaintPushButton(HDC hdc, const WindowLook& w, const ButtonState& s, const RECT& rc,
                     HBRUSH bg) {
  FillRect(hdc, &rc, bg);
  const INT right = INT(rc.right - 1), bottom = INT(rc.bottom - 1);
  if (right < 2 || bottom < 2) return;
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const INT thick = (w.style & 0x0F) == BS_DEFPUSHBUTTON ? 2 : 1;
  for (INT i = 0; i < thick; ++i) {
    Line(hdc, INT(rc.left + 1), INT(rc.top + i), right, INT(rc.top + i), frame);
    Line(hdc, INT(rc.left + 1), INT(bottom - i), right, INT(bottom - i), frame);
    Line(hdc, INT(rc.left + i), INT(rc.top + 1), INT(rc.left + i), bottom, frame);
    Line(hdc, INT(right - i), INT(rc.top + 1), INT(right - i), bottom, frame);
  }
  RECT face{INT(rc.left + thick), INT(rc.top + thick), INT(rc.right - thick),
            INT(rc.bottom - thick)};
  Fill(hdc, face, GetSysColor(COLOR_BTNFACE));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const INT l = face.left, t = face.top, r = INT(face.right - 1), b = INT(face.bottom - 1);
  if (s.pushed) {
    Line(hdc, l, t, INT(r + 1), t, shadow);
    Line(hdc, l, t, l, INT(b + 1), shadow);
  } else {
    for (INT i = 0; i < 2; ++i) {
      Line(hdc, INT(l + i), INT(t + i), INT(r - i), INT(t + i), light);
      Line(hdc, INT(l + i), INT(t + i), INT(l + i), INT(b - i), light);
      Line(hdc, INT(l + i), INT(b - i), INT(r + 1 - i), INT(b - i), shadow);
      Line(hdc, INT(r - i), INT(t + i), INT(r - i), INT(b - i), shadow);
    }
  }
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  RECT area = face;
  if (s.pushed) {  // the text sinks with the face
    area.left = INT(area.left + 2);
    area.top = INT(area.top + 2);
    area.right = INT(area.right + 1);
    area.bottom = INT(area.bottom + 1);
  }
  const RECT text = DrawLabel(hdc, w, area, DT_CENTER, (w.style & WS_DISABLED) != 0);
  if (s.focused) FocusFrameAround(hdc, text, face);
}

// A square with an X, or a circle with a dot, beside the text; a pushed square has a double
// outline.
void PaintMark(HDC hdc, const ButtonState& s, DWORD kind, INT x, INT y) {
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), inside = GetSysColor(COLOR_WINDOW);
  if (IsRadio(kind)) {
    static constexpr const char* kCircle[kBoxSize] = {
        "....####....", "..##oooo##..", ".#oooooooo#.", ".#oooooooo#.",
        "#oooooooooo#", "#oooooooooo#", "#oooooooooo#", "#oooooooooo#",
        ".#oooooooo#.", ".#oooooooo#.", "..##oooo##..", "....####....",
    };
    static constexpr const char* kDot[kBoxSize] = {
        "............", "............", "............", ".....##.....",
        "....####....", "...######...", "...######...", "....####....",
        ".....##.....", "............", "............", "............",
    };
    for (INT row = 0; row < kBoxSize; ++row) {
      for (INT col = 0; col < kBoxSize; ++col) {
        const char c = kCircle[row][col];
        if (c == '#') {
          SetPixel(hdc, INT(x + col), INT(y + row), frame);
        } else if (c == 'o') {
          SetPixel(hdc, INT(x + col), INT(y + row),
                   s.check && kDot[row][col] == '#' ? frame : inside);
        }
      }
    }
    return;
  }
  const RECT box{x, y, INT(x + kBoxSize), INT(y + kBoxSize)};
  Fill(hdc, box, inside);
  const HBRUSH frameBrush = CreateSolidBrush(frame);
  FrameRectangle(hdc, box, frameBrush);
  if (s.pushed)
    FrameRectangle(hdc, RECT{INT(x + 1), INT(y + 1), INT(box.right - 1), INT(box.bottom - 1)},
                   frameBrush);
  DeleteObject(frameBrush);
  if (s.check == 1) {
    Line(hdc, INT(x + 1), INT(y + 1), INT(box.right - 1), INT(box.bottom - 1), frame);
    Line(hdc, INT(box.right - 2), INT(y + 1), x, INT(box.bottom - 1), frame);
  } else if (s.check == 2) {
    Fill(hdc, RECT{INT(x + 2), INT(y + 2), INT(box.right - 2), INT(box.bottom - 2)},
         GetSysColor(COLOR_BTNSHADOW));
  }
}

void PaintCheckOrRadio(HDC hdc, const WindowLook& w, const ButtonState& s, const RECT& rc,
                       HBRUSH bg) {
  FillRect(hdc, &rc, bg);
  const DWORD kind = w.style & 0x0F;
  const bool leftText = (w.style & BS_LEFTTEXT) != 0;
  const INT boxX = leftText ? INT(rc.right - kBoxSize) : rc.left;
  const INT boxY = INT(rc.top + (rc.bottom - rc.top - kBoxSize) / 2);
  PaintMark(hdc, s, kind, boxX, boxY);
  RECT area = rc;
  if (leftText) {
    area.right = INT(boxX - kTextGap);
  } else {
    area.left = INT(rc.left + kBoxSize + kTextGap);
  }
  const RECT text = DrawLabel(hdc, w, area, DT_LEFT, (w.style & WS_DISABLED) != 0);
  if (s.focused) FocusFrameAround(hdc, text, rc);
}

// A frame whose top line runs through the middle of the text at the top left.  The inside is
// left alone: the controls it frames lie there.
void PaintGroupBox(HDC hdc, const WindowLook& w, const RECT& rc, HBRUSH bg) {
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  const INT half = INT(tm.tmHeight / 2);
  const HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRectangle(hdc, RECT{rc.left, INT(rc.top + half), rc.right, rc.bottom}, frame);
  DeleteObject(frame);
  if (w.text.empty()) return;
  RECT text{INT(rc.left + 8), rc.top, INT(rc.right - 8), INT(rc.top + tm.tmHeight)};
  DrawText(hdc, w.text.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  text.left = INT(text.left - 2);
  text.right = INT(std::min<int>(text.right + 2, rc.right - 1));
  FillRect(hdc, &text, bg);
  text.left = INT(text.left + 2);
  SetBkMode(hdc, TRANSPARENT);
  if (w.style & WS_DISABLED) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(hdc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT);
}

void Paint(HWND hwnd, const ButtonState& s) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc) {
    const WindowLook w = LookOf(hwnd);
    SelectControlFont(hdc, s.font);
    const HBRUSH bg = ParentColors(hwnd, hdc, CTLCOLOR_BTN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD kind = w.style & 0x0F;
    if (IsPush(kind)) {
      PaintPushButton(hdc, w, s, rc, bg);
    } else if (kind == BS_GROUPBOX) {
      PaintGroupBox(hdc, w, rc, bg);
    } else {
      PaintCheckOrRadio(hdc, w, s, rc, bg);
    }
  }
  EndPaint(hwnd, &ps);
}

// Behaviour ------------------------------------------------------------------------------------

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(hwnd);
}

void SetCheck(HWND hwnd, ButtonState& s, WORD check) {
  const DWORD kind = Kind(hwnd);
  if (IsPush(kind) || kind == BS_GROUPBOX) return;
  if (kind == BS_3STATE || kind == BS_AUTO3STATE) {
    check = std::min<WORD>(check, 2);
  } else {
    check = check ? 1 : 0;
  }
  if (s.check == check) return;
  s.check = check;
  Redraw(hwnd);
}

// The automatic radio buttons of the group that `hwnd` lies in: its siblings from the nearest
// group start at or before it up to the next group start.
std::vector<HWND> GroupOf(HWND hwnd) {
  const HWND parent = GetParent(hwnd);
  std::vector<HWND> all;
  if (parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  }
  const auto self = std::find(all.begin(), all.end(), hwnd);
  if (self == all.end()) return {hwnd};
  const auto startsGroup = [](HWND c) { return (GetWindowLong(c, GWL_STYLE) & WS_GROUP) != 0; };
  auto first = self;
  while (first != all.begin() && !startsGroup(*first)) --first;
  std::vector<HWND> group{*first};
  for (auto it = first + 1; it != all.end() && !startsGroup(*it); ++it) {
    group.push_back(*it);
  }
  return group;
}

// The user has clicked the button.
void Click(HWND hwnd) {
  ButtonState* s = StateOf(hwnd);
  if (!s) return;
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, *s, s->check ? 0 : 1); break;
    case BS_AUTO3STATE: SetCheck(hwnd, *s, WORD((s->check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : GroupOf(hwnd)) {
        if (other == hwnd || !StateOf(other) || Kind(other) != BS_AUTORADIOBUTTON) continue;
        SendMessage(other, BM_SETCHECK, 0, 0);
      }
      if ((s = StateOf(hwnd))) SetCheck(hwnd, *s, 1);
      break;
    default: break;
  }
  Notify(hwnd, BN_CLICKED);
}

bool InsideClient(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const INT x = INT(int16_t(LOWORD(lParam))), y = INT(int16_t(HIWORD(lParam)));
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// Ends a push without a click: the mouse or the focus went elsewhere.
void CancelPush(HWND hwnd, ButtonState& s) {
  const bool hadCapture = s.tracking;
  s.tracking = false;
  s.spaceDown = false;
  SetPushed(hwnd, s, false);
  if (hadCapture && GetCapture() == hwnd) ReleaseCapture();
}

LRESULT DialogCode(DWORD kind) {
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

// The mouse pushes the button while it holds it inside, and clicks it when let go there.
LRESULT MouseMessage(HWND hwnd, ButtonState* s, UINT msg, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Kind(hwnd) == BS_GROUPBOX || !IsWindowEnabled(hwnd)) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(s = StateOf(hwnd))) return 0;
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) SetPushed(hwnd, *s, InsideClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      const bool inside = InsideClient(hwnd, lParam);
      CancelPush(hwnd, *s);
      if (inside) Click(hwnd);
      return 0;
    }
    default: return 0;
  }
}

// Space pushes the button while it is down, and clicks it when it comes up.
LRESULT KeyMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYUP) {
    if (wParam == VK_SPACE && s.spaceDown) {
      CancelPush(hwnd, s);
      Click(hwnd);
    }
    return 0;
  }
  if (wParam == VK_SPACE && Kind(hwnd) != BS_GROUPBOX && IsWindowEnabled(hwnd) && !s.tracking) {
    s.spaceDown = true;
    SetPushed(hwnd, s, true);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The BM_ messages: the check, the pushed state, the style.
LRESULT ButtonMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK: SetCheck(hwnd, s, WORD(wParam)); return 0;
    case BM_GETSTATE:
      return LRESULT(s.check | (s.pushed ? kPushed : 0) | (s.focused ? kFocused : 0));
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
      const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
      SetWindowLong(hwnd, GWL_STYLE, LONG((style & ~0xFFUL) | (wParam & 0xFF)));
      if (lParam) Redraw(hwnd);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !MakeControlState<ButtonState>(hwnd)) return FALSE;
  ButtonState* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  const DWORD kind = Kind(hwnd);
  const bool takesInput = kind != BS_GROUPBOX;
  switch (msg) {
    case WM_NCDESTROY: DropControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      if (!takesInput) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;  // painting fills what it needs
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_GETDLGCODE: return DialogCode(kind);
    case WM_SETFONT:
      s->font = HFONT(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return s->font;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETFOCUS:
      if (!takesInput) return 0;
      s->focused = true;
      Redraw(hwnd);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      CancelPush(hwnd, *s);
      Redraw(hwnd);
      return 0;
    case WM_CANCELMODE: CancelPush(hwnd, *s); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return MouseMessage(hwnd, s, msg, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return KeyMessage(hwnd, *s, msg, wParam, lParam);
    default: return ButtonMessage(hwnd, *s, msg, wParam, lParam);
  }
}

}  // namespace win16::controls
