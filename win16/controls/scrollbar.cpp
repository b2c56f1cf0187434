// The scroll bar control: two arrow boxes, the trough and a square thumb.  The mouse and the
// keys only ask the parent to scroll; the parent moves the thumb with SetScrollPos.  While the
// bar has the focus its thumb blinks at the caret's rate.

#include "win16/controls/scrollbar.h"

#include "win16/controls/controls.h"

#include <win16/win16.h>

#include <algorithm>

namespace win16::controls {

namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;  // holding an arrow or the trough repeats after this
constexpr UINT kRepeatMs = 50;        // and then at this pace
constexpr UINT kBlinkTimer = 2;
constexpr UINT kBlinkMs = 530;  // the caret's blink rate

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBar {
  INT min = 0;
  INT max = 0;  // a new scroll bar control has an empty range
  INT pos = 0;
  Part pressed = Part::None;  // what the mouse holds down
  bool over = false;          // the cursor is still on the pressed arrow or trough part
  INT grab = 0;               // where in the thumb it was taken, along the bar
  INT trackPos = 0;           // the position the dragged thumb stands for
  INT trackStart = 0;         // where the dragged thumb is drawn, along the bar
  bool keyScrolled = false;   // a key sent a code; its release sends SB_ENDSCROLL
  bool blinked = false;       // the focused bar's thumb shows inverted
};

ScrollBar* TheBar(HWND hwnd) { return ControlStateOf<ScrollBar>(hwnd); }

// Where the parts lie along the bar.  The arrow boxes and the thumb are as long as the bar is
// wide (the arrows at most half the bar each); a trough too short for the thumb shows none.
struct Layout {
  bool vertical = false;
  INT length = 0;   // along the bar
  INT breadth = 0;  // across it
  INT arrow = 0;
  INT thumb = 0;  // 0: no thumb shows
  INT thumbStart = 0;

  INT TroughEnd() const { return INT(length - arrow); }
  INT Travel() const { return INT(TroughEnd() - arrow - thumb); }

  RECT Span(INT from, INT to) const {
    return vertical ? RECT{0, from, breadth, to} : RECT{from, 0, to, breadth};
  }
};

INT ThumbStartFor(const Layout& l, const ScrollBar& sb, INT pos) {
  if (sb.max <= sb.min) return l.arrow;
  return INT(l.arrow + int32_t(pos - sb.min) * l.Travel() / (int32_t(sb.max) - sb.min));
}

Layout LayoutOf(HWND hwnd, const ScrollBar& sb) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  Layout l;
  l.vertical = (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
  l.length = l.vertical ? rc.bottom : rc.right;
  l.breadth = l.vertical ? rc.right : rc.bottom;
  l.arrow = std::min<INT>(l.breadth, INT(l.length / 2));
  const bool showsThumb =
      sb.max > sb.min && IsWindowEnabled(hwnd) && l.length - 2 * l.arrow >= l.breadth;
  l.thumb = showsThumb ? l.breadth : 0;
  l.thumbStart = sb.pressed == Part::Thumb ? sb.trackStart : ThumbStartFor(l, sb, sb.pos);
  return l;
}

Part HitPart(const Layout& l, POINT pt) {
  const INT along = l.vertical ? pt.y : pt.x, across = l.vertical ? pt.x : pt.y;
  if (across < 0 || across >= l.breadth || along < 0 || along >= l.length) return Part::None;
  if (along < l.arrow) return Part::LineUp;
  if (along >= l.TroughEnd()) return Part::LineDown;
  if (l.thumb == 0) return Part::None;
  if (along < l.thumbStart) return Part::PageUp;
  if (along >= l.thumbStart + l.thumb) return Part::PageDown;
  return Part::Thumb;
}

INT CodeOf(Part part) {
  switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

// The position a thumb drawn at `start` stands for, to the nearest step.
INT PositionAt(const Layout& l, const ScrollBar& sb, INT start) {
  const int32_t travel = l.Travel();
  if (travel <= 0 || sb.max <= sb.min) return sb.min;
  const int32_t offset = std::clamp<int32_t>(start - l.arrow, 0, travel);
  return INT(sb.min + (offset * (int32_t(sb.max) - sb.min) + travel / 2) / travel);
}

void Notify(HWND hwnd, WPARAM code, INT pos) {
  const bool vertical = (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
  SendMessage(GetParent(hwnd), vertical ? WM_VSCROLL : WM_HSCROLL, code, MAKELONG(WORD(pos), hwnd));
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void Paint(HWND hwnd, HDC hdc, const ScrollBar& sb) {
  const Layout l = LayoutOf(hwnd, sb);
  if (l.length <= 0 || l.breadth <= 0) return;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const auto [up, down] = l.vertical ? std::pair{ArrowDirection::Up, ArrowDirection::Down}
                                     : std::pair{ArrowDirection::Left, ArrowDirection::Right};
  const bool held = sb.over && sb.pressed != Part::Thumb;
  DrawArrowBox(hdc, l.Span(0, l.arrow), up, held && sb.pressed == Part::LineUp, enabled);
  DrawArrowBox(hdc, l.Span(l.TroughEnd(), l.length), down, held && sb.pressed == Part::LineDown,
               enabled);
  if (l.TroughEnd() <= l.arrow) return;

  // The trough, framed in black along both long sides.
  FillSysColor(hdc, l.Span(l.arrow, l.TroughEnd()), COLOR_SCROLLBAR);
  const RECT frame = l.Span(l.arrow, l.TroughEnd());
  if (l.vertical) {
    FillSysColor(hdc, RECT{0, frame.top, 1, frame.bottom}, COLOR_WINDOWFRAME);
    FillSysColor(hdc, RECT{INT(l.breadth - 1), frame.top, l.breadth, frame.bottom},
                 COLOR_WINDOWFRAME);
  } else {
    FillSysColor(hdc, RECT{frame.left, 0, frame.right, 1}, COLOR_WINDOWFRAME);
    FillSysColor(hdc, RECT{frame.left, INT(l.breadth - 1), frame.right, l.breadth},
                 COLOR_WINDOWFRAME);
  }
  if (l.thumb == 0) return;
  // A held trough part shows inverted between the arrow and the thumb.
  if (held && (sb.pressed == Part::PageUp || sb.pressed == Part::PageDown)) {
    const RECT r = sb.pressed == Part::PageUp ? l.Span(l.arrow, l.thumbStart)
                                              : l.Span(INT(l.thumbStart + l.thumb), l.TroughEnd());
    const RECT inner = l.vertical ? RECT{1, r.top, INT(r.right - 1), r.bottom}
                                  : RECT{r.left, 1, r.right, INT(r.bottom - 1)};
    PatBlt(hdc, inner.left, inner.top, INT(inner.right - inner.left), INT(inner.bottom - inner.top),
           DSTINVERT);
  }
  DrawRaisedBox(hdc, l.Span(l.thumbStart, INT(l.thumbStart + l.thumb)));
  if (sb.blinked && GetFocus() == hwnd) {
    const RECT face = l.Span(INT(l.thumbStart + 1), INT(l.thumbStart + l.thumb - 1));
    const RECT in = l.vertical ? RECT{1, face.top, INT(face.right - 1), face.bottom}
                               : RECT{face.left, 1, face.right, INT(face.bottom - 1)};
    PatBlt(hdc, in.left, in.top, INT(in.right - in.left), INT(in.bottom - in.top), DSTINVERT);
  }
}

// The focus starts the thumb blinking, shown inverted at once; losing it stops the blink.
void Focus(HWND hwnd, bool gained) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb) return;
  sb->blinked = gained;
  if (gained) {
    SetTimer(hwnd, kBlinkTimer, kBlinkMs, nullptr);
  } else {
    KillTimer(hwnd, kBlinkTimer);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Blink(HWND hwnd) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb || GetFocus() != hwnd) {
    KillTimer(hwnd, kBlinkTimer);
    return;
  }
  sb->blinked = !sb->blinked;
  InvalidateRect(hwnd, nullptr, FALSE);
}

POINT CursorInClient(HWND hwnd) {
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  return pt;
}

void EndMouse(HWND hwnd, bool finished) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb || sb->pressed == Part::None) return;
  const Part part = sb->pressed;
  const INT trackPos = sb->trackPos;
  sb->pressed = Part::None;
  sb->over = false;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  Redraw(hwnd);
  if (part == Part::Thumb && finished) Notify(hwnd, SB_THUMBPOSITION, trackPos);
  if (TheBar(hwnd)) Notify(hwnd, SB_ENDSCROLL, TheBar(hwnd)->pos);
}

void ButtonDown(HWND hwnd, POINT pt) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb) return;
  if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
  if (!(sb = TheBar(hwnd))) return;
  const Layout l = LayoutOf(hwnd, *sb);
  const Part part = HitPart(l, pt);
  if (part == Part::None) return;
  SetCapture(hwnd);
  sb->pressed = part;
  if (part == Part::Thumb) {
    sb->grab = INT((l.vertical ? pt.y : pt.x) - l.thumbStart);
    sb->trackStart = l.thumbStart;
    sb->trackPos = sb->pos;
    return;
  }
  sb->over = true;
  Redraw(hwnd);
  SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  Notify(hwnd, WPARAM(CodeOf(part)), sb->pos);
}

void MouseMove(HWND hwnd, POINT pt) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb || sb->pressed == Part::None) return;
  const Layout l = LayoutOf(hwnd, *sb);
  if (sb->pressed != Part::Thumb) {
    const bool over = HitPart(l, pt) == sb->pressed;
    if (over != sb->over) {
      sb->over = over;
      Redraw(hwnd);
    }
    return;
  }
  const INT start = std::clamp<INT>(INT((l.vertical ? pt.y : pt.x) - sb->grab), l.arrow,
                                    INT(l.arrow + std::max<INT>(l.Travel(), 0)));
  const INT pos = PositionAt(l, *sb, start);
  if (start != sb->trackStart) {
    sb->trackStart = start;
    Redraw(hwnd);
  }
  if (!(sb = TheBar(hwnd)) || pos == sb->trackPos) return;
  sb->trackPos = pos;
  Notify(hwnd, SB_THUMBTRACK, pos);
}

// Holding an arrow or the trough repeats its code while the cursor stays on that part; a held
// trough stops once the thumb has come to the cursor.
void Repeat(HWND hwnd) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb || sb->pressed == Part::None || sb->pressed == Part::Thumb) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
  const Layout l = LayoutOf(hwnd, *sb);
  const bool over = HitPart(l, CursorInClient(hwnd)) == sb->pressed;
  if (over != sb->over) {
    sb->over = over;
    Redraw(hwnd);
  }
  if (over) Notify(hwnd, WPARAM(CodeOf(sb->pressed)), sb->pos);
}

void KeyDown(HWND hwnd, WPARAM vk) {
  INT code;
  switch (vk) {
    case VK_LEFT:
    case VK_UP: code = SB_LINEUP; break;
    case VK_RIGHT:
    case VK_DOWN: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  ScrollBar* sb = TheBar(hwnd);
  if (!sb) return;
  sb->keyScrolled = true;
  Notify(hwnd, WPARAM(code), sb->pos);
}

void KeyUp(HWND hwnd) {
  ScrollBar* sb = TheBar(hwnd);
  if (!sb || !sb->keyScrolled) return;
  sb->keyScrolled = false;
  Notify(hwnd, SB_ENDSCROLL, sb->pos);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const POINT pt{INT(int16_t(LOWORD(lParam))), INT(int16_t(HIWORD(lParam)))};
  switch (msg) {
    case WM_NCCREATE:
      if (!MakeControlState<ScrollBar>(hwnd)) return FALSE;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY: DropControlState(hwnd); return 0;
    case WM_ERASEBKGND: return 1;  // the parts cover the whole bar
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      if (const ScrollBar* sb = TheBar(hwnd)) Paint(hwnd, ps.hdc, *sb);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, pt); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, pt); return 0;
    case WM_LBUTTONUP: EndMouse(hwnd, true); return 0;
    case WM_CANCELMODE: EndMouse(hwnd, false); return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) Repeat(hwnd);
      if (wParam == kBlinkTimer) Blink(hwnd);
      return 0;
    case WM_SETFOCUS: Focus(hwnd, true); return 0;
    case WM_KILLFOCUS: Focus(hwnd, false); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_KEYUP: KeyUp(hwnd); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void DrawRaisedBox(HDC hdc, RECT box) {
  const INT w = INT(box.right - box.left), h = INT(box.bottom - box.top);
  if (w <= 0 || h <= 0) return;
  FillSysColor(hdc, box, COLOR_WINDOWFRAME);
  if (w <= 2 || h <= 2) return;
  const RECT in{INT(box.left + 1), INT(box.top + 1), INT(box.right - 1), INT(box.bottom - 1)};
  FillSysColor(hdc, in, COLOR_BTNFACE);
  // Light from the top left: a white edge there, a grey one (two pixels in larger boxes) on the
  // far sides.
  const INT shadow = (w >= 8 && h >= 8) ? 2 : 1;
  FillSysColor(hdc, RECT{in.left, INT(in.bottom - shadow), in.right, in.bottom}, COLOR_BTNSHADOW);
  FillSysColor(hdc, RECT{INT(in.right - shadow), in.top, in.right, in.bottom}, COLOR_BTNSHADOW);
  FillSysColor(hdc, RECT{in.left, in.top, INT(in.right - shadow), INT(in.top + 1)},
               COLOR_BTNHIGHLIGHT);
  FillSysColor(hdc, RECT{in.left, in.top, INT(in.left + 1), INT(in.bottom - shadow)},
               COLOR_BTNHIGHLIGHT);
}

void DrawArrowBox(HDC hdc, RECT box, ArrowDirection direction, bool pressed, bool enabled) {
  const INT w = INT(box.right - box.left), h = INT(box.bottom - box.top);
  if (w <= 0 || h <= 0) return;
  if (pressed) {
    FillSysColor(hdc, box, COLOR_WINDOWFRAME);
    const RECT in{INT(box.left + 1), INT(box.top + 1), INT(box.right - 1), INT(box.bottom - 1)};
    FillSysColor(hdc, in, COLOR_BTNFACE);
    FillSysColor(hdc, RECT{in.left, in.top, in.right, INT(in.top + 1)}, COLOR_BTNSHADOW);
    FillSysColor(hdc, RECT{in.left, in.top, INT(in.left + 1), in.bottom}, COLOR_BTNSHADOW);
  } else {
    DrawRaisedBox(hdc, box);
  }
  // The triangle: `depth` rows, the widest 2 * depth - 1 pixels, centred in the box's face.
  const INT depth = std::max<INT>(1, INT((std::min(w, h) - 2 + 1) / 4));
  const INT shift = pressed ? 1 : 0;
  // The arrow over a bar rises by half of what the bar adds: a gap of a row and two rows of bar.
  const INT lift = direction == ArrowDirection::DownOverBar ? 2 : 0;
  const INT cx = INT(box.left + (w - 1) / 2 + shift),
            cy = INT(box.top + (h - 1) / 2 + shift - lift);
  const INT color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  if (direction == ArrowDirection::DownOverBar) {
    const INT below = INT(cy + depth / 2 + 2);
    FillSysColor(hdc, RECT{INT(cx - depth + 1), below, INT(cx + depth), INT(below + 2)}, color);
  }
  for (INT i = 0; i < depth; ++i) {
    // Row i counts from the tip; the tip lies half the depth before the centre.
    const INT tip = INT(depth / 2);
    switch (direction) {
      case ArrowDirection::Up: {
        const INT y = INT(cy - tip + i);
        FillSysColor(hdc, RECT{INT(cx - i), y, INT(cx + i + 1), INT(y + 1)}, color);
        break;
      }
      case ArrowDirection::Down:
      case ArrowDirection::DownOverBar: {
        const INT y = INT(cy + tip - i);
        FillSysColor(hdc, RECT{INT(cx - i), y, INT(cx + i + 1), INT(y + 1)}, color);
        break;
      }
      case ArrowDirection::Left: {
        const INT x = INT(cx - tip + i);
        FillSysColor(hdc, RECT{x, INT(cy - i), INT(x + 1), INT(cy + i + 1)}, color);
        break;
      }
      case ArrowDirection::Right: {
        const INT x = INT(cx + tip - i);
        FillSysColor(hdc, RECT{x, INT(cy - i), INT(x + 1), INT(cy + i + 1)}, color);
        break;
      }
    }
  }
}

}  // namespace win16::controls

using namespace win16::controls;

namespace {

// Only the scroll bar control itself is served: windows here have no scroll bars of their own.
ScrollBar* ControlBar(HWND hWnd, INT nBar) { return nBar == SB_CTL ? TheBar(hWnd) : nullptr; }

}  // namespace

INT WINAPI SetScrollPos(HWND hWnd, INT nBar, INT nPos, BOOL bRedraw) {
  ScrollBar* sb = ControlBar(hWnd, nBar);
  if (!sb) return 0;
  const INT previous = sb->pos;
  sb->pos = std::clamp(nPos, sb->min, sb->max);
  if (bRedraw && sb->pos != previous) Redraw(hWnd);
  return previous;
}

INT WINAPI GetScrollPos(HWND hWnd, INT nBar) {
  const ScrollBar* sb = ControlBar(hWnd, nBar);
  return sb ? sb->pos : 0;
}

// A maximum below the minimum is refused: the range stays as it was.
void WINAPI SetScrollRange(HWND hWnd, INT nBar, INT nMinPos, INT nMaxPos, BOOL bRedraw) {
  ScrollBar* sb = ControlBar(hWnd, nBar);
  if (!sb || nMaxPos < nMinPos) return;
  sb->min = nMinPos;
  sb->max = nMaxPos;
  sb->pos = std::clamp(sb->pos, nMinPos, nMaxPos);
  if (bRedraw) Redraw(hWnd);
}

void WINAPI GetScrollRange(HWND hWnd, INT nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  const ScrollBar* sb = ControlBar(hWnd, nBar);
  if (lpMinPos) *lpMinPos = sb ? sb->min : 0;
  if (lpMaxPos) *lpMaxPos = sb ? sb->max : 0;
}
