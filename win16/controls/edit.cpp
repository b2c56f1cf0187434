// The "EDIT" class: a single-line field (plain, password or read-only) and a multi-line box
// that shows its text word-wrapped.
//
// The text and the selection live here; the selection runs from its anchor to the caret.  Every
// change the user makes tells the parent EN_UPDATE and then EN_CHANGE; a character that the
// limit or, without ES_AUTOHSCROLL, the field's width has no room for is refused with
// EN_MAXTEXT.  The border of WS_BORDER is drawn inside the window, as the field's own.

#include "win16/controls/controls.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace win16::controls {

namespace {

constexpr INT kDefaultLimit = 30000;
constexpr INT kLargestLimit = 32767;  // EM_LIMITTEXT 0: the most a 16-bit count can hold
constexpr INT kMargin = 2;            // between the border and the text

struct EditState {
  std::string text;
  INT anchor = 0;
  INT caret = 0;
  INT scroll = 0;  // first character shown (single-line fields)
  INT limit = kDefaultLimit;
  char passwordChar = 0;
  bool focused = false;
  bool modified = false;
  bool tracking = false;  // the mouse is selecting
  HFONT font = NULL_HANDLE;
  // One step of undo: the text and selection before the last change.
  bool canUndo = false;
  std::string undoText;
  INT undoAnchor = 0, undoCaret = 0;
};

EditState* StateOf(HWND hwnd) { return ControlStateOf<EditState>(hwnd); }

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
INT Length(const EditState& s) { return INT(s.text.size()); }
INT SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
INT SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// What the field shows: the text, or one placeholder per character.
std::string Shown(const EditState& s) {
  return s.passwordChar ? std::string(s.text.size(), s.passwordChar) : s.text;
}

// A device context on the control with its font selected, for measuring.
class Measure {
 public:
  Measure(HWND hwnd, HFONT font) : hwnd_(hwnd), hdc_(GetDC(hwnd)) { SelectControlFont(hdc_, font); }
  ~Measure() { ReleaseDC(hwnd_, hdc_); }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  HDC hdc() const { return hdc_; }
  INT Width(std::string_view s) const {
    return s.empty() ? 0 : INT(LOWORD(GetTextExtent(hdc_, s.data(), INT(s.size()))));
  }
  INT Height() const {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc_, &tm);
    return tm.tmHeight;
  }

 private:
  HWND hwnd_;
  HDC hdc_;
};

// The rectangle the text is laid out in: inside the border and the margins.
RECT FormatRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const INT inset = INT(((StyleOf(hwnd) & WS_BORDER) ? 1 : 0) + kMargin);
  rc.left = INT(rc.left + inset);
  rc.right = INT(std::max<int>(rc.left, rc.right - inset));
  const INT border = (StyleOf(hwnd) & WS_BORDER) ? 1 : 0;
  rc.top = INT(rc.top + border);
  rc.bottom = INT(std::max<int>(rc.top, rc.bottom - border));
  return rc;
}

// Top of a single line of text: centred in the format rectangle.
INT LineTop(const RECT& fmt, INT height) {
  return INT(fmt.top + std::max(0, (fmt.bottom - fmt.top - height) / 2));
}

// Word wrapping -------------------------------------------------------------------------------

struct Line {
  size_t start;
  size_t length;
};

// The lines of `text` within `width`: breaks at line ends, then after the last word that fits;
// a word wider than the box breaks between characters.
std::vector<Line> WrapLines(const Measure& m, const std::string& text, INT width) {
  const std::string_view all(text);
  const auto wide = [&](size_t from, size_t to) {
    return m.Width(all.substr(from, to - from)) > width;
  };
  std::vector<Line> lines;
  size_t pos = 0;
  while (true) {
    const size_t found = text.find_first_of("\r\n", pos);
    const size_t end = found == std::string::npos ? text.size() : found;
    size_t start = pos;
    if (start == end) lines.push_back(Line{start, 0});
    while (start < end) {
      size_t lineEnd = start, i = start;
      while (i < end) {
        size_t w = i;  // a word with the spaces before it
        while (w < end && text[w] == ' ') ++w;
        while (w < end && text[w] != ' ') ++w;
        if (wide(start, w)) break;
        lineEnd = i = w;
      }
      if (lineEnd == start) {  // the first word alone is too wide
        lineEnd = start + 1;
        while (lineEnd < end && text[lineEnd] != ' ' && !wide(start, lineEnd + 1)) ++lineEnd;
      }
      lines.push_back(Line{start, lineEnd - start});
      start = lineEnd;
      while (start < end && text[start] == ' ') ++start;
    }
    if (found == std::string::npos) break;
    pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// Layout and scrolling ------------------------------------------------------------------------

// Keeps the caret of a single-line field inside the format rectangle.
void ScrollToCaret(HWND hwnd, EditState& s) {
  if (Multiline(hwnd) || !(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
    s.scroll = 0;
    return;
  }
  const Measure m(hwnd, s.font);
  const RECT fmt = FormatRect(hwnd);
  const INT room = INT(std::max(0, fmt.right - fmt.left - 1));
  const std::string shown = Shown(s);
  s.scroll = std::clamp<INT>(s.scroll, 0, Length(s));
  if (s.caret < s.scroll) s.scroll = s.caret;
  while (s.scroll < s.caret && m.Width(std::string_view(shown).substr(
                                   size_t(s.scroll), size_t(s.caret - s.scroll))) > room) {
    ++s.scroll;
  }
}

// The character boundary nearest to x (client coordinates) on a single-line field.
INT CharAt(HWND hwnd, const EditState& s, INT x) {
  const RECT fmt = FormatRect(hwnd);
  if (x < fmt.left) return std::max(0, s.scroll - 1);
  const Measure m(hwnd, s.font);
  const std::string shown = Shown(s);
  INT previous = 0;
  for (INT i = s.scroll + 1; i <= Length(s); ++i) {
    const INT w = m.Width(std::string_view(shown).substr(size_t(s.scroll), size_t(i - s.scroll)));
    if (fmt.left + w > x) return (x - fmt.left - previous) * 2 < (w - previous) ? INT(i - 1) : i;
    previous = w;
  }
  return Length(s);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Editing ------------------------------------------------------------------------------------

char Lower(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char(c + 0x20);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return char(c + 0x10);
  if (c == 0x9F) return char(0xFF);
  return char(c);
}

std::string CaseOf(HWND hwnd, std::string text) {
  const DWORD style = StyleOf(hwnd);
  if (style & ES_UPPERCASE) {
    AnsiUpper(text.data());
  } else if (style & ES_LOWERCASE) {
    for (char& c : text) c = Lower(static_cast<unsigned char>(c));
  }
  return text;
}

// Whether a single-line field without ES_AUTOHSCROLL shows all of `text`.
bool Fits(HWND hwnd, const EditState& s, const std::string& text) {
  if (Multiline(hwnd) || (StyleOf(hwnd) & ES_AUTOHSCROLL)) return true;
  const Measure m(hwnd, s.font);
  const RECT fmt = FormatRect(hwnd);
  const std::string shown = s.passwordChar ? std::string(text.size(), s.passwordChar) : text;
  return m.Width(shown) <= fmt.right - fmt.left - 1;
}

// Tells the parent of a change that has been made.
void Changed(HWND hwnd) {
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// Replaces the selection with `insert`, or with as much of it as the limit and the width leave
// room for (none of it when `whole` and it does not all fit).  Answers whether the text changed;
// the parent has been told.
bool ReplaceSelection(HWND hwnd, EditState& s, const std::string& rawInsert, bool whole) {
  const std::string insert = CaseOf(hwnd, rawInsert);
  const size_t start = size_t(SelStart(s)), end = size_t(SelEnd(s));
  const size_t kept = s.text.size() - (end - start);
  size_t n = insert.size();
  if (kept + n > size_t(s.limit)) n = kept >= size_t(s.limit) ? 0 : size_t(s.limit) - kept;
  auto candidate = [&](size_t count) {
    return s.text.substr(0, start) + insert.substr(0, count) + s.text.substr(end);
  };
  while (n > 0 && !Fits(hwnd, s, candidate(n))) --n;
  const bool refused = n < insert.size();
  if (refused && whole) {
    Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  if (n == 0 && start == end) {
    if (refused) Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  s.undoText = s.text;
  s.undoAnchor = s.anchor;
  s.undoCaret = s.caret;
  s.canUndo = true;
  s.text = candidate(n);
  s.anchor = s.caret = INT(start + n);
  s.modified = true;
  ScrollToCaret(hwnd, s);
  Redraw(hwnd);
  if (refused) Notify(hwnd, EN_MAXTEXT);
  Changed(hwnd);
  return true;
}

void SetSelection(HWND hwnd, EditState& s, INT anchor, INT caret) {
  anchor = std::clamp<INT>(anchor, 0, Length(s));
  caret = std::clamp<INT>(caret, 0, Length(s));
  if (anchor == s.anchor && caret == s.caret) return;
  s.anchor = anchor;
  s.caret = caret;
  ScrollToCaret(hwnd, s);
  Redraw(hwnd);
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

INT WordLeft(const EditState& s, INT i) {
  while (i > 0 && IsSpace(s.text[size_t(i - 1)])) --i;
  while (i > 0 && !IsSpace(s.text[size_t(i - 1)])) --i;
  return i;
}

INT WordRight(const EditState& s, INT i) {
  const INT n = Length(s);
  while (i < n && !IsSpace(s.text[size_t(i)])) ++i;
  while (i < n && IsSpace(s.text[size_t(i)])) ++i;
  return i;
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void KeyDown(HWND hwnd, EditState& s, WPARAM vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  INT to = -1;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      to = control                           ? WordLeft(s, s.caret)
           : (!shift && s.anchor != s.caret) ? SelStart(s)
                                             : INT(std::max(0, s.caret - 1));
      break;
    case VK_RIGHT:
    case VK_DOWN:
      to = control                           ? WordRight(s, s.caret)
           : (!shift && s.anchor != s.caret) ? SelEnd(s)
                                             : INT(std::min<int>(Length(s), s.caret + 1));
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Length(s); break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) return;
      if (s.anchor == s.caret) {
        if (s.caret >= Length(s)) return;
        s.anchor = INT(s.caret + 1);
      }
      ReplaceSelection(hwnd, s, "", false);
      return;
    default: return;
  }
  SetSelection(hwnd, s, shift ? s.anchor : to, to);
}

void Character(HWND hwnd, EditState& s, unsigned char c) {
  if (ReadOnly(hwnd)) return;
  if (c == '\b') {
    if (s.anchor == s.caret) {
      if (s.caret == 0) return;
      s.anchor = INT(s.caret - 1);
    }
    ReplaceSelection(hwnd, s, "", false);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;  // control characters belong to the dialog
  ReplaceSelection(hwnd, s, std::string(1, char(c)), true);
}

// The word around a character boundary; a password field has no words to show.
void SelectWordAt(HWND hwnd, EditState& s, INT i) {
  if (s.passwordChar) {
    SetSelection(hwnd, s, 0, Length(s));
    return;
  }
  INT start = i, end = i;
  while (start > 0 && !IsSpace(s.text[size_t(start - 1)])) --start;
  while (end < Length(s) && !IsSpace(s.text[size_t(end)])) ++end;
  SetSelection(hwnd, s, start, end);
}

void Undo(HWND hwnd, EditState& s) {
  if (!s.canUndo) return;
  std::swap(s.text, s.undoText);
  std::swap(s.anchor, s.undoAnchor);
  std::swap(s.caret, s.undoCaret);
  s.modified = true;
  ScrollToCaret(hwnd, s);
  Redraw(hwnd);
  Changed(hwnd);
}

// Painting ------------------------------------------------------------------------------------

void PaintSingleLine(HDC hdc, const EditState& s, const RECT& fmt, INT height) {
  const std::string shown = Shown(s);
  const std::string_view visible =
      std::string_view(shown).substr(size_t(std::min(s.scroll, Length(s))));
  const INT y = LineTop(fmt, height);
  ExtTextOut(hdc, fmt.left, y, ETO_CLIPPED, &fmt, visible.data(), UINT(visible.size()), nullptr);
  if (!s.focused) return;
  auto xOf = [&](INT i) {
    const INT n = std::max(0, i - s.scroll);
    return INT(fmt.left + (n == 0 ? 0 : INT(LOWORD(GetTextExtent(hdc, visible.data(), n)))));
  };
  if (s.anchor != s.caret) {
    const INT left = std::max<INT>(xOf(SelStart(s)), fmt.left);
    const INT right = std::min<INT>(xOf(SelEnd(s)), fmt.right);
    if (right > left) PatBlt(hdc, left, y, INT(right - left), height, DSTINVERT);
  }
  const INT x = xOf(s.caret);
  if (x >= fmt.left && x <= fmt.right && s.caret >= s.scroll) {
    const RECT bar{x, y, INT(x + 1), INT(std::min<int>(y + height, fmt.bottom))};
    const HBRUSH brush = CreateSolidBrush(GetTextColor(hdc));
    FillRect(hdc, &bar, brush);
    DeleteObject(brush);
  }
}

void PaintMultiline(HWND hwnd, HDC hdc, const EditState& s, const RECT& fmt, INT height) {
  const Measure m(hwnd, s.font);
  const DWORD style = StyleOf(hwnd);
  INT y = fmt.top;
  for (const Line& line : WrapLines(m, s.text, INT(fmt.right - fmt.left))) {
    if (y >= fmt.bottom) break;
    const std::string_view chars = std::string_view(s.text).substr(line.start, line.length);
    const INT width = m.Width(chars);
    INT x = fmt.left;
    if (style & ES_CENTER) x = INT(fmt.left + (fmt.right - fmt.left - width) / 2);
    if (style & ES_RIGHT) x = INT(fmt.right - width);
    ExtTextOut(hdc, x, y, ETO_CLIPPED, &fmt, chars.data(), UINT(chars.size()), nullptr);
    y = INT(y + height);
  }
}

void Paint(HWND hwnd, const EditState& s) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc) {
    SelectControlFont(hdc, s.font);
    const HBRUSH bg = ParentColors(hwnd, hdc, CTLCOLOR_EDIT);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, bg);
    if (StyleOf(hwnd) & WS_BORDER) FrameSysColor(hdc, rc, COLOR_WINDOWFRAME);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const RECT fmt = FormatRect(hwnd);
    if (Multiline(hwnd)) {
      PaintMultiline(hwnd, hdc, s, fmt, tm.tmHeight);
    } else {
      PaintSingleLine(hdc, s, fmt, tm.tmHeight);
    }
  }
  EndPaint(hwnd, &ps);
}

// The procedure -------------------------------------------------------------------------------

INT PointX(LPARAM lParam) { return INT(int16_t(LOWORD(lParam))); }

// The user's input, which a disabled field does not take.
bool Input(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN: KeyDown(hwnd, s, wParam); return true;
    case WM_CHAR: Character(hwnd, s, static_cast<unsigned char>(wParam)); return true;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      EditState* now = StateOf(hwnd);
      if (!now) return true;
      const INT at = CharAt(hwnd, *now, PointX(lParam));
      SetSelection(hwnd, *now, (wParam & MK_SHIFT) ? now->anchor : at, at);
      SetCapture(hwnd);
      now->tracking = true;
      return true;
    }
    case WM_LBUTTONDBLCLK: SelectWordAt(hwnd, s, CharAt(hwnd, s, PointX(lParam))); return true;
    case WM_MOUSEMOVE:
      if (s.tracking) SetSelection(hwnd, s, s.anchor, CharAt(hwnd, s, PointX(lParam)));
      return true;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return true;
    default: return false;
  }
}

LRESULT GetText(const EditState& s, WPARAM size, LPARAM lParam) {
  auto* buffer = static_cast<char*>(LParamToPtr(lParam));
  if (!buffer || size == 0) return 0;
  const size_t n = std::min<size_t>(s.text.size(), size_t(size) - 1);
  s.text.copy(buffer, n);
  buffer[n] = '\0';
  return LRESULT(n);
}

// The field's state as WM_NCCREATE makes it: the window text, and '*' for a password field.
bool MakeState(HWND hwnd, LPARAM lParam) {
  EditState fresh;
  const auto* cs = static_cast<const CREATESTRUCT*>(LParamToPtr(lParam));
  if (cs && cs->lpszName) fresh.text = cs->lpszName;
  if (cs && (cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE)) fresh.passwordChar = '*';
  return MakeControlState<EditState>(hwnd, std::move(fresh)) != nullptr;
}

// WM_SETTEXT: new text, with the caret at its start and nothing to undo.
LRESULT TakeText(HWND hwnd, EditState& s, LPARAM lParam) {
  const auto* text = static_cast<const char*>(LParamToPtr(lParam));
  s.text = text ? text : "";
  s.anchor = s.caret = s.scroll = 0;
  s.modified = false;
  s.canUndo = false;
  Redraw(hwnd);
  Changed(hwnd);
  return TRUE;
}

LRESULT TakeFocus(HWND hwnd, EditState& s) {
  s.focused = true;
  Redraw(hwnd);
  Notify(hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT LoseFocus(HWND hwnd, EditState& s) {
  s.focused = false;
  if (s.tracking) {
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  Redraw(hwnd);
  Notify(hwnd, EN_KILLFOCUS);
  return 0;
}

// The EM_ messages.
LRESULT EditMessage(HWND hwnd, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETSEL: return MAKELONG(SelStart(*s), SelEnd(*s));
    case EM_SETSEL: {
      // Positions past the end (-1 among them) mean the end.
      const auto clampTo = [&](WORD v) { return INT(std::min<int>(v, Length(*s))); };
      SetSelection(hwnd, *s, clampTo(LOWORD(lParam)), clampTo(HIWORD(lParam)));
      return TRUE;
    }
    case EM_REPLACESEL: {
      const auto* text = static_cast<const char*>(LParamToPtr(lParam));
      ReplaceSelection(hwnd, *s, text ? text : "", false);
      return 0;
    }
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: {
      if (!Multiline(hwnd)) return 1;
      const Measure m(hwnd, s->font);
      const RECT fmt = FormatRect(hwnd);
      return LRESULT(WrapLines(m, s->text, INT(fmt.right - fmt.left)).size());
    }
    case EM_LIMITTEXT:
      s->limit = wParam == 0 ? kLargestLimit : INT(std::min<int>(wParam, kLargestLimit));
      return 0;
    case EM_CANUNDO: return s->canUndo ? TRUE : FALSE;
    case EM_UNDO: Undo(hwnd, *s); return TRUE;
    case EM_SETPASSWORDCHAR:
      if (Multiline(hwnd)) return 0;
      s->passwordChar = char(wParam);
      ScrollToCaret(hwnd, *s);
      Redraw(hwnd);
      return 0;
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(hwnd);
      SetWindowLong(hwnd, GWL_STYLE,
                    LONG(wParam ? (style | ES_READONLY) : (style & ~DWORD(ES_READONLY))));
      return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !MakeState(hwnd, lParam)) return FALSE;
  EditState* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: DropControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCCALCSIZE: return 0;  // the border is drawn inside, as the field's own
    case WM_ERASEBKGND: return 1;  // painting fills the whole field
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      ScrollToCaret(hwnd, *s);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return s->font;
    case WM_SETTEXT: return TakeText(hwnd, *s, lParam);
    case WM_GETTEXT: return GetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH: return Length(*s);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETFOCUS: return TakeFocus(hwnd, *s);
    case WM_KILLFOCUS: return LoseFocus(hwnd, *s);
    case WM_CANCELMODE: s->tracking = false; return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (!IsWindowEnabled(hwnd)) return 0;
      if (Input(hwnd, *s, msg, wParam, lParam)) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return EditMessage(hwnd, s, msg, wParam, lParam);
  }
}

}  // namespace win16::controls
