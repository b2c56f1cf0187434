// The list box: items (strings), one selected item, a vertical scroll bar of its own when the
// items do not fit, the mouse and the keys.  With LBS_SORT every added item takes its place in
// order without regard to case.  As on the platform, indices and the count are INTs: the list
// holds at most kMaxItems items, and an item more is refused with LB_ERRSPACE.

#include "win16/controls/listbox.h"

#include "win16/controls/controls.h"

#include <win16/win16.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace win16::controls {

namespace {

constexpr INT kMargin = 2;  // between the list's edge and an item's text
// The most items whose count, and so every index, fits a signed 16-bit INT.
constexpr INT kMaxItems = INT16_MAX;

struct ListBox {
  std::vector<std::string> items;
  bool ordered = true;  // the items are in sorted order (an insertion at an index can break it)
  INT selected = -1;
  INT top = 0;  // the first item shown
  HFONT font = NULL_HANDLE;
  HWND bar = NULL_HANDLE;    // the vertical scroll bar (WS_VSCROLL)
  HWND combo = NULL_HANDLE;  // the combo box whose drop-down list this is
  bool tracking = false;     // the mouse is held or, for a drop-down list, the list is shown
  bool buttonDown = false;
};

ListBox* TheList(HWND hwnd) { return ControlStateOf<ListBox>(hwnd); }

INT Count(const ListBox& lb) { return INT(lb.items.size()); }

INT ItemHeight(HWND hwnd, const ListBox& lb) {
  const HDC hdc = GetDC(hwnd);
  SelectControlFont(hdc, lb.font);
  TEXTMETRIC tm{};
  const INT height = GetTextMetrics(hdc, &tm) ? tm.tmHeight : INT(16);
  ReleaseDC(hwnd, hdc);
  return std::max<INT>(height, 1);
}

// How many whole items the client area shows (at least one).
INT VisibleRows(HWND hwnd, const ListBox& lb) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max<INT>(1, INT(rc.bottom / ItemHeight(hwnd, lb)));
}

INT LastTop(HWND hwnd, const ListBox& lb) {
  return std::max<INT>(0, INT(Count(lb) - VisibleRows(hwnd, lb)));
}

// The scroll bar shows only while the items do not fit; it stands for the top item.
void UpdateBar(HWND hwnd, ListBox& lb) {
  lb.top = std::clamp<INT>(lb.top, 0, LastTop(hwnd, lb));
  if (!lb.bar) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const INT width = INT(GetSystemMetrics(SM_CXVSCROLL));
  MoveWindow(lb.bar, INT(rc.right - width), 0, width, rc.bottom, FALSE);
  const bool needed = Count(lb) > VisibleRows(hwnd, lb);
  SetScrollRange(lb.bar, SB_CTL, 0, LastTop(hwnd, lb), FALSE);
  SetScrollPos(lb.bar, SB_CTL, lb.top, TRUE);
  ShowWindow(lb.bar, needed ? SW_SHOWNA : SW_HIDE);
}

void Changed(HWND hwnd) {
  if (ListBox* lb = TheList(hwnd)) UpdateBar(hwnd, *lb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// LBS_NOTIFY asks for the notices of what the user does; LBN_ERRSPACE goes to the owner always.
void NotifyOwner(HWND hwnd, WORD notice) {
  const ListBox* lb = TheList(hwnd);
  if (!lb) return;
  if (lb->combo) {
    SendMessage(lb->combo, WM_COMMAND, GetWindowWord(hwnd, GWW_ID), MAKELONG(hwnd, notice));
  } else if (notice == WORD(LBN_ERRSPACE) || (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY)) {
    Notify(hwnd, notice);
  }
}

// An index reckoned in int, brought within the items (or -1 before them, `Count` after them).
INT WithinItems(const ListBox& lb, int index) { return INT(std::clamp(index, -1, int(Count(lb)))); }

void ShowItem(HWND hwnd, ListBox& lb, INT index) {
  if (index < 0) return;
  const INT rows = VisibleRows(hwnd, lb);
  if (index < lb.top) lb.top = index;
  if (index >= lb.top + rows) lb.top = INT(index - rows + 1);
  UpdateBar(hwnd, lb);
}

// The user chose an item: it becomes the selected one, shows, and the owner hears of it.
void Choose(HWND hwnd, INT index) {
  ListBox* lb = TheList(hwnd);
  if (!lb || Count(*lb) == 0) return;
  index = std::clamp<INT>(index, 0, INT(Count(*lb) - 1));
  ShowItem(hwnd, *lb, index);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (index == lb->selected) return;
  lb->selected = index;
  NotifyOwner(hwnd, LBN_SELCHANGE);
}

bool StartsWith(const std::string& item, const char* prefix) {
  const size_t n = std::string(prefix).size();
  if (n == 0 || item.size() < n) return false;
  return lstrcmpi(item.substr(0, n).c_str(), prefix) == 0;
}

// The first item after `start` whose text begins with `prefix`, going round the end; an empty
// prefix finds nothing.
LRESULT FindPrefix(const ListBox& lb, WPARAM start, const char* prefix) {
  const INT n = Count(lb);
  if (!prefix || n == 0) return LB_ERR;
  const INT from = (INT(start) < 0 || INT(start) >= n) ? INT(0) : INT(start + 1);
  for (INT i = 0; i < n; ++i) {
    const INT at = INT((from + i) % n);
    if (StartsWith(lb.items[size_t(at)], prefix)) return at;
  }
  return LB_ERR;
}

LRESULT Insert(HWND hwnd, ListBox& lb, INT index, const char* text, bool sorted) {
  if (!text) text = "";
  if (Count(lb) >= kMaxItems) {
    NotifyOwner(hwnd, WORD(LBN_ERRSPACE));
    return LB_ERRSPACE;
  }
  if (sorted) {
    // After every item that does not sort after it, so equal texts keep their order of adding;
    // in items that are in order, a binary search finds that place.
    const auto sortsAfter = [](const char* t, const std::string& s) {
      return lstrcmpi(s.c_str(), t) > 0;
    };
    const auto it = lb.ordered
                        ? std::upper_bound(lb.items.begin(), lb.items.end(), text, sortsAfter)
                        : std::find_if(lb.items.begin(), lb.items.end(),
                                       [&](const std::string& s) { return sortsAfter(text, s); });
    index = INT(it - lb.items.begin());
  } else {
    if (index < 0 || index > Count(lb)) {
      if (index != -1) return LB_ERR;
      index = Count(lb);
    }
    const size_t at = size_t(index);
    if ((at > 0 && lstrcmpi(lb.items[at - 1].c_str(), text) > 0) ||
        (at < lb.items.size() && lstrcmpi(text, lb.items[at].c_str()) > 0)) {
      lb.ordered = false;
    }
  }
  lb.items.insert(lb.items.begin() + index, text);
  if (lb.selected >= index) ++lb.selected;
  Changed(hwnd);
  return index;
}

LRESULT Delete(HWND hwnd, ListBox& lb, INT index) {
  if (index < 0 || index >= Count(lb)) return LB_ERR;
  lb.items.erase(lb.items.begin() + index);
  if (lb.selected == index) {
    lb.selected = -1;  // the selected item is gone: nothing is selected
  } else if (lb.selected > index) {
    --lb.selected;
  }
  Changed(hwnd);
  return Count(lb);
}

void Paint(HWND hwnd, HDC hdc, const ListBox& lb) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (lb.bar && IsWindowVisible(lb.bar)) rc.right = INT(rc.right - GetSystemMetrics(SM_CXVSCROLL));
  const HBRUSH background = ParentColors(lb.combo ? lb.combo : hwnd, hdc, CTLCOLOR_LISTBOX);
  FillRect(hdc, &rc, background);
  SelectControlFont(hdc, lb.font);
  SetBkMode(hdc, TRANSPARENT);
  const COLORREF text = GetTextColor(hdc);
  const INT height = ItemHeight(hwnd, lb);
  for (INT i = lb.top; i < Count(lb); ++i) {
    RECT item{rc.left, INT((i - lb.top) * height), rc.right, INT((i - lb.top + 1) * height)};
    if (item.top >= rc.bottom) break;
    if (i == lb.selected) {
      FillSysColor(hdc, item, COLOR_HIGHLIGHT);
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(hdc, text);
    }
    RECT textRect{INT(item.left + kMargin), item.top, item.right, item.bottom};
    DrawText(hdc, lb.items[size_t(i)].c_str(), -1, &textRect,
             DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  }
}

INT ItemAt(HWND hwnd, const ListBox& lb, INT y) {
  return INT(lb.top + (y < 0 ? -1 : y / ItemHeight(hwnd, lb)));
}

bool InClient(HWND hwnd, POINT pt) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return pt.x >= 0 && pt.y >= 0 && pt.x < rc.right && pt.y < rc.bottom;
}

void ButtonDown(HWND hwnd, POINT pt) {
  ListBox* lb = TheList(hwnd);
  if (!lb) return;
  if (lb->combo) {
    if (!InClient(hwnd, pt)) {
      NotifyOwner(hwnd, kListCancelled);
      return;
    }
    // A press on the scroll bar goes to it; it gives the mouse back when it is done.
    if (lb->bar && IsWindowVisible(lb->bar)) {
      POINT screen = pt;
      ClientToScreen(hwnd, &screen);
      RECT br;
      GetWindowRect(lb->bar, &br);
      if (screen.x >= br.left && screen.x < br.right && screen.y >= br.top &&
          screen.y < br.bottom) {
        POINT in = screen;
        ScreenToClient(lb->bar, &in);
        ReleaseCapture();
        SendMessage(lb->bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(in.x, in.y));
        return;
      }
    }
  } else {
    SetFocus(hwnd);
    SetCapture(hwnd);
  }
  if (!(lb = TheList(hwnd))) return;
  lb->buttonDown = true;
  if (ItemAt(hwnd, *lb, pt.y) < Count(*lb)) Choose(hwnd, ItemAt(hwnd, *lb, pt.y));
}

void MouseMove(HWND hwnd, POINT pt) {
  ListBox* lb = TheList(hwnd);
  if (!lb || !lb->buttonDown) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Held above or below the list, the selection runs on and the list scrolls.
  const INT index = ItemAt(hwnd, *lb, std::clamp<INT>(pt.y, INT(-1), rc.bottom));
  if (index >= 0 && index < Count(*lb)) Choose(hwnd, index);
}

void ButtonUp(HWND hwnd, POINT pt) {
  ListBox* lb = TheList(hwnd);
  if (!lb || !lb->buttonDown) return;
  lb->buttonDown = false;
  if (lb->combo) {
    if (InClient(hwnd, pt) && ItemAt(hwnd, *lb, pt.y) < Count(*lb)) NotifyOwner(hwnd, kListChosen);
  } else if (GetCapture() == hwnd) {
    ReleaseCapture();
  }
}

void KeyDown(HWND hwnd, WPARAM vk) {
  ListBox* lb = TheList(hwnd);
  if (!lb || Count(*lb) == 0) return;
  const INT page = std::max<INT>(1, INT(VisibleRows(hwnd, *lb) - 1));
  const INT at = lb->selected;
  switch (vk) {
    case VK_UP: Choose(hwnd, at < 0 ? INT(0) : INT(at - 1)); break;
    case VK_DOWN: Choose(hwnd, INT(at + 1)); break;
    case VK_PRIOR: Choose(hwnd, WithinItems(*lb, std::max<int>(at, 0) - page)); break;
    case VK_NEXT: Choose(hwnd, WithinItems(*lb, std::max<int>(at, 0) + page)); break;
    case VK_HOME: Choose(hwnd, 0); break;
    case VK_END: Choose(hwnd, INT(Count(*lb) - 1)); break;
    default: break;
  }
}

void Scrolled(HWND hwnd, WPARAM code, INT thumb) {
  ListBox* lb = TheList(hwnd);
  if (!lb) return;
  const INT rows = VisibleRows(hwnd, *lb);
  INT top = lb->top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top = INT(top - rows); break;
    case SB_PAGEDOWN: top = INT(top + rows); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = thumb; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = LastTop(hwnd, *lb); break;
    case SB_ENDSCROLL:
      if (lb->combo && lb->tracking) SetCapture(hwnd);  // the drop-down list holds the mouse again
      return;
    default: return;
  }
  lb->top = std::clamp<INT>(top, 0, LastTop(hwnd, *lb));
  SetScrollPos(lb->bar, SB_CTL, lb->top, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The LB_ messages: the items, the selection, the first item shown.
LRESULT ListMessage(HWND hwnd, ListBox* lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto* text = static_cast<const char*>(LParamToPtr(lParam));
  const INT index = INT(wParam);
  switch (msg) {
    case LB_ADDSTRING: {
      const bool sorted = (GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT) != 0;
      return Insert(hwnd, *lb, -1, text, sorted);
    }
    case LB_INSERTSTRING: return Insert(hwnd, *lb, index, text, false);
    case LB_DELETESTRING: return Delete(hwnd, *lb, index);
    case LB_RESETCONTENT:
      lb->items.clear();
      lb->ordered = true;
      lb->selected = -1;
      lb->top = 0;
      Changed(hwnd);
      return 0;
    case LB_GETCOUNT: return Count(*lb);
    case LB_GETCURSEL: return lb->selected;
    case LB_SETCURSEL:
      // -1 clears the selection and, as on the platform, answers LB_ERR.
      if (index < -1 || index >= Count(*lb)) return LB_ERR;
      lb->selected = index;
      ShowItem(hwnd, *lb, index);
      InvalidateRect(hwnd, nullptr, TRUE);
      return index < 0 ? LB_ERR : index;
    case LB_GETTEXT: {
      if (index < 0 || index >= Count(*lb)) return LB_ERR;
      const std::string& item = lb->items[size_t(index)];
      if (auto* out = static_cast<char*>(LParamToPtr(lParam))) {
        std::copy(item.begin(), item.end(), out);
        out[item.size()] = '\0';
      }
      return LRESULT(item.size());
    }
    case LB_GETTEXTLEN:
      return index < 0 || index >= Count(*lb) ? LB_ERR : LRESULT(lb->items[size_t(index)].size());
    case LB_FINDSTRING: return FindPrefix(*lb, wParam, text);
    case LB_SELECTSTRING: {
      const LRESULT found = FindPrefix(*lb, wParam, text);
      if (found != LB_ERR) SendMessage(hwnd, LB_SETCURSEL, WPARAM(found), 0);
      return found;
    }
    case LB_GETTOPINDEX: return lb->top;
    case LB_SETTOPINDEX:
      if (index < 0 || index >= Count(*lb)) return LB_ERR;
      lb->top = index;
      Changed(hwnd);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const POINT pt{INT(int16_t(LOWORD(lParam))), INT(int16_t(HIWORD(lParam)))};
  const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_NCCREATE:
      if (!MakeControlState<ListBox>(hwnd)) return FALSE;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      if (style & WS_VSCROLL) {
        const HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd,
                                      HMENU(0), GetWindowWord(hwnd, GWW_HINSTANCE), nullptr);
        if (ListBox* lb = TheList(hwnd)) lb->bar = bar;
      }
      return 0;
    case WM_NCDESTROY: DropControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    default: break;
  }
  ListBox* lb = TheList(hwnd);
  if (!lb) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND: return 1;  // painting fills every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      Paint(hwnd, ps.hdc, *lb);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE: Changed(hwnd); return 0;
    case WM_SETFONT:
      lb->font = HFONT(wParam);
      Changed(hwnd);
      return 0;
    case WM_GETFONT: return lb->font;
    case WM_MOUSEACTIVATE:
      return lb->combo ? MA_NOACTIVATE : DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, pt); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, pt); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, pt); return 0;
    case WM_CANCELMODE: lb->buttonDown = false; return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_VSCROLL: Scrolled(hwnd, wParam, INT(int16_t(LOWORD(lParam)))); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return ListMessage(hwnd, lb, msg, wParam, lParam);
  }
}

void MakeDropDownList(HWND list, HWND combo) {
  if (ListBox* lb = TheList(list)) lb->combo = combo;
}

void TrackDropDownList(HWND list, bool track) {
  ListBox* lb = TheList(list);
  if (!lb) return;
  lb->tracking = track;
  lb->buttonDown = track && GetKeyState(VK_LBUTTON) < 0;  // opened by a press: a drag chooses
  if (track) {
    SetCapture(list);
  } else if (GetCapture() == list) {
    ReleaseCapture();
  }
}

INT ListItemHeight(HWND list) {
  const ListBox* lb = TheList(list);
  return lb ? ItemHeight(list, *lb) : INT(16);
}

}  // namespace win16::controls
