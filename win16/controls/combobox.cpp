// The combo box.  The closed control is as tall as its field; the height it is made with is how
// far the list may drop below it.  The field of CBS_DROPDOWN is an "EDIT" child whose keys the
// combo looks at first (the arrows move the selection, F4 and Alt+Up/Down open and close the
// list); the list is a "LISTBOX" popup that shows below the field, above everything, and holds
// the mouse while it shows.

#include "win16/controls/controls.h"
#include "win16/controls/listbox.h"
#include "win16/controls/scrollbar.h"

#include <win16/win16.h>

#include <algorithm>
#include <string>

namespace win16::controls {

namespace {

constexpr WORD kFieldId = 1001;
constexpr WORD kListId = 1000;
constexpr INT kFieldExtra = 6;  // a field is its font's height plus borders and margins

struct ComboBox {
  HWND field = NULL_HANDLE;  // the edit control; none for CBS_DROPDOWNLIST
  HWND list = NULL_HANDLE;
  WNDPROC fieldProc = nullptr;  // the edit control's own procedure
  HFONT font = NULL_HANDLE;
  INT dropHeight = 0;  // the height the combo was made with
  bool dropped = false;
  bool focused = false;
  bool settingText = false;  // the combo itself is putting text into the field
};

ComboBox* TheCombo(HWND hwnd) { return ControlStateOf<ComboBox>(hwnd); }

// The kind of combo box is the style's two lowest bits.
bool IsDropDownList(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_STYLE) & 0x0003) == CBS_DROPDOWNLIST;
}

INT ButtonWidth() { return INT(GetSystemMetrics(SM_CXVSCROLL)); }

RECT ButtonRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return RECT{INT(std::max<INT>(0, INT(rc.right - ButtonWidth()))), 0, rc.right, rc.bottom};
}

INT FieldHeight(const ComboBox& cb) { return INT(ListItemHeight(cb.list) + kFieldExtra); }

// The closed control takes its field's height; the field fills it up to the button.
void Layout(HWND hwnd, const ComboBox& cb) {
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT at{r.left, r.top};
  if (HWND parent = GetParent(hwnd); GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
    ScreenToClient(parent, &at);
  }
  const INT height = FieldHeight(cb);
  if (r.bottom - r.top != height) MoveWindow(hwnd, at.x, at.y, INT(r.right - r.left), height, TRUE);
  if (const ComboBox* now = TheCombo(hwnd); now && now->field) {
    MoveWindow(now->field, 0, 0, ButtonRect(hwnd).left, height, TRUE);
  }
}

// Puts the selected item's whole text into the field (the field empties when none is selected).
void ShowSelection(HWND hwnd) {
  ComboBox* cb = TheCombo(hwnd);
  if (!cb) return;
  if (!cb->field) {
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  const LRESULT sel = SendMessage(cb->list, LB_GETCURSEL, 0, 0);
  std::string text;
  if (sel >= 0) {
    text.assign(size_t(std::max<LRESULT>(0, SendMessage(cb->list, LB_GETTEXTLEN, WPARAM(sel), 0))),
                '\0');
    SendMessage(cb->list, LB_GETTEXT, WPARAM(sel), PtrToLParam(text.data()));
  }
  const HWND field = cb->field;
  cb->settingText = true;
  SetWindowText(field, text.c_str());
  if ((cb = TheCombo(hwnd))) cb->settingText = false;
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
}

void Close(HWND hwnd) {
  ComboBox* cb = TheCombo(hwnd);
  if (!cb || !cb->dropped) return;
  cb->dropped = false;
  TrackDropDownList(cb->list, false);
  ShowWindow(cb->list, SW_HIDE);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The list opens below the field, as wide as the combo and, with whole items, as tall as the
// combo was made less the field; where the screen has no room below, it opens above.
void Open(HWND hwnd) {
  ComboBox* cb = TheCombo(hwnd);
  if (!cb || cb->dropped) return;
  Notify(hwnd, CBN_DROPDOWN);
  if (!(cb = TheCombo(hwnd))) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  const INT border = INT(GetSystemMetrics(SM_CYBORDER));
  const INT item = ListItemHeight(cb->list);
  const INT count = INT(std::max<LRESULT>(1, SendMessage(cb->list, LB_GETCOUNT, 0, 0)));
  const INT room = INT(std::max<INT>(item, INT(cb->dropHeight - (r.bottom - r.top) - 2 * border)));
  const INT rows = INT(std::clamp<INT>(INT(room / item), 1, count));
  const INT height = INT(rows * item + 2 * border);
  INT top = r.bottom;
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && r.top - height >= 0)
    top = INT(r.top - height);
  cb->dropped = true;
  SetWindowPos(cb->list, HWND_TOPMOST, r.left, top, INT(r.right - r.left), height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const LRESULT sel = SendMessage(cb->list, LB_GETCURSEL, 0, 0);
  if (sel >= 0) SendMessage(cb->list, LB_SETTOPINDEX, WPARAM(sel), 0);
  UpdateWindow(cb->list);
  TrackDropDownList(cb->list, true);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Toggle(HWND hwnd) {
  const ComboBox* cb = TheCombo(hwnd);
  if (!cb) return;
  if (cb->dropped) {
    Close(hwnd);
  } else {
    Open(hwnd);
  }
}

// The keys that the combo box takes from its field (or, for CBS_DROPDOWNLIST, itself).  Returns
// false for the keys it leaves to the field.
bool ComboKey(HWND hwnd, UINT msg, WPARAM vk) {
  const ComboBox* cb = TheCombo(hwnd);
  if (!cb) return false;
  const bool alt = msg == WM_SYSKEYDOWN;
  if (alt) {
    if (vk != VK_DOWN && vk != VK_UP) return false;
    Toggle(hwnd);
    return true;
  }
  switch (vk) {
    case VK_F4: Toggle(hwnd); return true;
    case VK_RETURN:
    case VK_ESCAPE:
      if (!cb->dropped) return false;
      Close(hwnd);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: SendMessage(cb->list, WM_KEYDOWN, vk, 0); return true;
    case VK_HOME:
    case VK_END:
      // In an edit field they move the caret, except while the list shows.
      if (cb->field && !cb->dropped) return false;
      SendMessage(cb->list, WM_KEYDOWN, vk, 0);
      return true;
    default: return false;
  }
}

// The field's procedure, seen first by the combo.
LRESULT CALLBACK FieldProc(HWND field, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = GetParent(field);
  const ComboBox* cb = TheCombo(hwnd);
  const WNDPROC own = cb && cb->fieldProc ? cb->fieldProc : DefWindowProc;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(hwnd, msg, wParam)) return 0;
      break;
    case WM_CHAR:
      if (cb && cb->dropped && (wParam == '\r' || wParam == 0x1B)) return 0;
      break;
    case WM_GETDLGCODE: {
      // The combo keeps the arrows; while its list shows it also keeps Enter and Escape.
      LRESULT code = CallWindowProc(own, field, msg, wParam, lParam) | DLGC_WANTARROWS;
      if (cb && cb->dropped) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
      if (ComboBox* c = TheCombo(hwnd); c && !c->focused) {
        c->focused = true;
        Notify(hwnd, CBN_SETFOCUS);
      }
      break;
    case WM_KILLFOCUS:
      if (ComboBox* c = TheCombo(hwnd); c && c->focused && HWND(wParam) != hwnd) {
        Close(hwnd);
        c = TheCombo(hwnd);
        if (c) c->focused = false;
        Notify(hwnd, CBN_KILLFOCUS);
      }
      break;
    default: break;
  }
  return CallWindowProc(own, field, msg, wParam, lParam);
}

LRESULT Create(HWND hwnd, const CREATESTRUCT& cs) {
  ComboBox* cb = MakeControlState<ComboBox>(hwnd);
  if (!cb) return -1;
  cb->dropHeight = cs.cy;
  const HINSTANCE instance = GetWindowWord(hwnd, GWW_HINSTANCE);
  const DWORD style = DWORD(cs.style);
  const HWND list = CreateWindowEx(
      WS_EX_TOPMOST, "LISTBOX", "",
      WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0), 0, 0,
      cs.cx, 0, hwnd, HMENU(kListId), instance, nullptr);
  if (!list) return -1;
  MakeDropDownList(list, hwnd);
  if (!(TheCombo(hwnd))) return -1;
  TheCombo(hwnd)->list = list;
  if (!IsDropDownList(hwnd)) {
    const DWORD fieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER |
                             ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                             (style & WS_DISABLED);
    const HWND field = CreateWindow("EDIT", cs.lpszName ? cs.lpszName : "", fieldStyle, 0, 0, cs.cx,
                                    cs.cy, hwnd, HMENU(kFieldId), instance, nullptr);
    if (!field) {
      DestroyWindow(list);
      return -1;
    }
    ComboBox* c = TheCombo(hwnd);
    c->field = field;
    c->fieldProc = SetWindowProc(field, FieldProc);
  }
  Layout(hwnd, *TheCombo(hwnd));
  return 0;
}

void Paint(HWND hwnd, HDC hdc, const ComboBox& cb) {
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  DrawArrowBox(hdc, ButtonRect(hwnd), ArrowDirection::DownOverBar, cb.dropped, enabled);
  if (cb.field) return;
  // The field of a drop-down list: the selected item's text in a frame, highlighted while the
  // combo has the focus.
  RECT field{0, 0, ButtonRect(hwnd).left, ButtonRect(hwnd).bottom};
  FrameSysColor(hdc, field, COLOR_WINDOWFRAME);
  RECT in{INT(field.left + 1), INT(field.top + 1), INT(field.right - 1), INT(field.bottom - 1)};
  const HBRUSH background = ParentColors(hwnd, hdc, CTLCOLOR_EDIT);
  FillRect(hdc, &in, background);
  const LRESULT sel = SendMessage(cb.list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  std::string text(
      size_t(std::max<LRESULT>(0, SendMessage(cb.list, LB_GETTEXTLEN, WPARAM(sel), 0))), '\0');
  SendMessage(cb.list, LB_GETTEXT, WPARAM(sel), PtrToLParam(text.data()));
  SelectControlFont(hdc, cb.font);
  SetBkMode(hdc, TRANSPARENT);
  if (cb.focused) {
    RECT mark{INT(in.left + 1), INT(in.top + 1), INT(in.right - 1), INT(in.bottom - 1)};
    FillSysColor(hdc, mark, COLOR_HIGHLIGHT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT textRect{INT(in.left + 2), in.top, in.right, in.bottom};
  DrawText(hdc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

// A selection made by a call (not the user) shows in the field but sends no notice.
LRESULT SetSelection(HWND hwnd, const ComboBox& cb, WPARAM index) {
  const LRESULT result = SendMessage(cb.list, LB_SETCURSEL, index, 0);
  ShowSelection(hwnd);
  return result;
}

// The messages of the combo as a window: its list goes with it, it paints, lays out its parts
// and hands its font and its enabled state to them.
LRESULT WindowMessage(HWND hwnd, ComboBox* cb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND list = cb->list;
  switch (msg) {
    case WM_DESTROY:
      // The list belongs to the dialog's window, not to the combo: it goes with the combo.
      if (IsWindow(list)) DestroyWindow(list);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      Paint(hwnd, ps.hdc, *cb);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      if (cb->field) MoveWindow(cb->field, 0, 0, ButtonRect(hwnd).left, HIWORD(lParam), TRUE);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      cb->font = HFONT(wParam);
      if (cb->field) SendMessage(cb->field, WM_SETFONT, wParam, lParam);
      SendMessage(list, WM_SETFONT, wParam, 0);
      if ((cb = TheCombo(hwnd))) Layout(hwnd, *cb);
      return 0;
    case WM_GETFONT: return cb->font;
    case WM_ENABLE:
      if (cb->field) EnableWindow(cb->field, wParam ? TRUE : FALSE);
      if (!wParam) Close(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// With a field the focus goes to it (whose procedure tells the parent); a drop-down list takes it
// itself and shows it.
LRESULT TakeFocus(HWND hwnd, ComboBox* cb) {
  if (cb->field) {
    SetFocus(cb->field);
    return 0;
  }
  cb->focused = true;
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, CBN_SETFOCUS);
  return 0;
}

LRESULT LoseFocus(HWND hwnd, ComboBox* cb) {
  if (cb->field) return 0;
  Close(hwnd);
  if ((cb = TheCombo(hwnd))) cb->focused = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, CBN_KILLFOCUS);
  return 0;
}

// The button opens and closes the list; a drop-down list opens from anywhere.
LRESULT ButtonDown(HWND hwnd, const ComboBox* cb, LPARAM lParam) {
  const RECT b = ButtonRect(hwnd);
  const INT x = INT(int16_t(LOWORD(lParam)));
  SetFocus(cb->field ? cb->field : hwnd);
  if (!cb->field || x >= b.left) Toggle(hwnd);
  return 0;
}

// What the list and the field tell the combo, which it passes on to its parent as its own.
LRESULT PartNotice(HWND hwnd, const ComboBox* cb, LPARAM lParam) {
  const HWND list = cb->list;
  const HWND from = HWND(LOWORD(lParam));
  const WORD notice = HIWORD(lParam);
  if (from == list) {
    if (notice == LBN_SELCHANGE) {
      ShowSelection(hwnd);
      Notify(hwnd, CBN_SELCHANGE);
    } else if (notice == kListChosen || notice == kListCancelled) {
      Close(hwnd);
    } else if (notice == WORD(LBN_ERRSPACE)) {
      Notify(hwnd, WORD(CBN_ERRSPACE));  // the list is full: CB_ADDSTRING answers CB_ERRSPACE
    }
  } else if (from == cb->field && !cb->settingText) {
    // Typing leaves no item selected.
    if (notice == EN_UPDATE) {
      Notify(hwnd, CBN_EDITUPDATE);
    } else if (notice == EN_CHANGE) {
      SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0);
      Notify(hwnd, CBN_EDITCHANGE);
    }
  }
  return 0;
}

LRESULT SetText(HWND hwnd, ComboBox* cb, WPARAM wParam, LPARAM lParam) {
  if (cb->field) {
    cb->settingText = true;
    SendMessage(cb->field, WM_SETTEXT, wParam, lParam);
    if ((cb = TheCombo(hwnd))) cb->settingText = false;
    return TRUE;
  }
  // A drop-down list shows only its items: the text selects the item it begins.
  const LRESULT found = SendMessage(cb->list, LB_FINDSTRING, WPARAM(-1), lParam);
  if (found == LB_ERR) return CB_ERR;
  SetSelection(hwnd, *cb, WPARAM(found));
  return TRUE;
}

// WM_GETTEXT and WM_GETTEXTLENGTH: the field's text, or the selected item's.
LRESULT GetText(const ComboBox* cb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (cb->field) return SendMessage(cb->field, msg, wParam, lParam);
  const HWND list = cb->list;
  const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
  const LRESULT length = sel < 0 ? 0 : SendMessage(list, LB_GETTEXTLEN, WPARAM(sel), 0);
  if (msg == WM_GETTEXTLENGTH) return length;
  auto* out = static_cast<char*>(LParamToPtr(lParam));
  if (!out || wParam == 0) return 0;
  std::string text(size_t(length), '\0');
  if (sel >= 0) SendMessage(list, LB_GETTEXT, WPARAM(sel), PtrToLParam(text.data()));
  const size_t n = std::min<size_t>(text.size(), size_t(wParam) - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = '\0';
  return LRESULT(n);
}

// The CB_ messages: most are the list's own, some the field's.
LRESULT ComboMessage(HWND hwnd, const ComboBox* cb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND list = cb->list;
  switch (msg) {
    case CB_ADDSTRING: return SendMessage(list, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return SendMessage(list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const LRESULT left = SendMessage(list, LB_DELETESTRING, wParam, lParam);
      if (!cb->field) InvalidateRect(hwnd, nullptr, FALSE);
      return left;
    }
    case CB_RESETCONTENT:
      SendMessage(list, LB_RESETCONTENT, 0, 0);
      if (!cb->field) InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return SendMessage(list, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return SendMessage(list, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: return SetSelection(hwnd, *cb, wParam);
    case CB_GETLBTEXT: return SendMessage(list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return SendMessage(list, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return SendMessage(list, LB_FINDSTRING, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT found = SendMessage(list, LB_FINDSTRING, wParam, lParam);
      if (found != LB_ERR) SetSelection(hwnd, *cb, WPARAM(found));
      return found;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) {
        Open(hwnd);
      } else {
        Close(hwnd);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return cb->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      return cb->field ? (SendMessage(cb->field, EM_LIMITTEXT, wParam, 0), TRUE) : CB_ERR;
    case CB_GETEDITSEL: return cb->field ? SendMessage(cb->field, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
      return cb->field ? (SendMessage(cb->field, EM_SETSEL, 0, lParam), TRUE) : CB_ERR;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      if (!MakeControlState<ComboBox>(hwnd)) return FALSE;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      const auto* cs = static_cast<const CREATESTRUCT*>(LParamToPtr(lParam));
      return cs ? Create(hwnd, *cs) : -1;
    }
    case WM_NCDESTROY: DropControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    default: break;
  }
  ComboBox* cb = TheCombo(hwnd);
  if (!cb) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SIZE:
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_ENABLE: return WindowMessage(hwnd, cb, msg, wParam, lParam);
    case WM_SETFOCUS: return TakeFocus(hwnd, cb);
    case WM_KILLFOCUS: return LoseFocus(hwnd, cb);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ButtonDown(hwnd, cb, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(hwnd, msg, wParam)) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CANCELMODE: Close(hwnd); return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | (cb->field ? 0 : DLGC_WANTCHARS) |
             (cb->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_COMMAND: return PartNotice(hwnd, cb, lParam);
    case WM_SETTEXT: return SetText(hwnd, cb, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return GetText(cb, msg, wParam, lParam);
    default: return ComboMessage(hwnd, cb, msg, wParam, lParam);
  }
}

}  // namespace win16::controls
