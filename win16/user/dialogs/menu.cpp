// Menus: items with their states, the system menu (a standard one and each window's own copy),
// and the popup that shows a menu while the user chooses from it.

#include "win16/user/dialogs/menu.h"
#include "win16/kernel/booted.h"

#include "win16/kernel/handles.h"
#include "win16/user/dialogs/dialog.h"
#include "win16/user/dialogs/move.h"
#include "win16/user/frame.h"
#include "win16/user/input.h"
#include "win16/user/nonclient.h"
#include "win16/user/system_colors.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win16::user {

namespace {

// Keeps menus in one table keyed by handle and runs the modal loop that lets the user choose from
// one. A window shares a standard system menu until GetSystemMenu gives it a copy of its own,
// which lasts until it is reverted or the window goes. Tracking runs from TrackSystemMenu or
// TrackMenuAt through ShowAndTrack, which sizes and creates the popup, into RunMenu, which reads
// messages until something is chosen or the menu is dismissed. The popup's window procedure finds
// what to paint in the shared tracking state, so one menu at most is tracked at a time. StartMenus
// has to run before the rest.
constexpr const char* kMenuClass = "#32768";
constexpr INT kItemHeight = 18, kSeparatorHeight = 8, kMargin = 12;

using Item = MenuItem;

struct Menu {
  std::vector<Item> items;
};

// What tracking one popup needs.
struct Tracking {
  HMENU menu = NULL_HANDLE;
  HWND popup = NULL_HANDLE;
  // An index into the menu's items, or -1 when none is highlighted.
  int selected = -1;
};

struct Menus {
  std::map<HMENU, Menu> menus;
  std::map<HWND, HMENU> copies;  // each window's own system menu
  // Made on first use by StandardMenu and shared by the windows that have no entry in `copies`.
  HMENU standardDialog = NULL_HANDLE, standardWindow = NULL_HANDLE;
  Tracking tracking;
};

kernel::Booted<Menus> menus("the menus");

Menus& State() { return *menus; }

HMENU NewMenu(std::vector<Item> items) {
  const HMENU menu = kernel::AllocateHandle();
  // The table owns the items. Whoever drops a menu must erase its entry here and release the
  // handle too, as ForgetSystemMenu and TrackMenuAt do.
  if (menu) State().menus[menu].items = std::move(items);
  return menu;
}

// A window with a sizing frame gets the whole system menu, others (dialogs) Move and Close.
HMENU StandardMenu(HWND hwnd) {
  Menus& s = State();
  Window* w = Find(hwnd);
  const bool sizable = w && (w->style & WS_THICKFRAME);
  // A reference, so that the handle made below is stored in the shared state and the next window
  // of the same kind finds it.
  HMENU& menu = sizable ? s.standardWindow : s.standardDialog;
  if (menu == NULL_HANDLE) {
    if (sizable) {
      menu = NewMenu({{SC_RESTORE, MF_GRAYED, "&Restore"},
                      {SC_MOVE, 0, "&Move"},
                      {SC_SIZE, 0, "&Size"},
                      {SC_MINIMIZE, 0, "Mi&nimize"},
                      {SC_MAXIMIZE, 0, "Ma&ximize"},
                      {0, MF_SEPARATOR, ""},
                      {SC_CLOSE, 0, "&Close\tAlt+F4"},
                      {0, MF_SEPARATOR, ""},
                      {SC_TASKLIST, 0, "S&witch To...\tCtrl+Esc"}});
    } else {
      menu =
          NewMenu({{SC_MOVE, 0, "&Move"}, {0, MF_SEPARATOR, ""}, {SC_CLOSE, 0, "&Close\tAlt+F4"}});
    }
  }
  return menu;
}

// Looks an item up by position or by id, as MF_BYPOSITION in `flags` says. The pointer leads into
// the menu's own vector, so a change made through it lasts, and it must not be kept once the menu
// is erased.
Item* ItemOf(HMENU hmenu, UINT which, UINT flags) {
  auto it = State().menus.find(hmenu);
  if (it == State().menus.end()) return nullptr;
  std::vector<Item>& items = it->second.items;
  if (flags & MF_BYPOSITION) return which < items.size() ? &items[which] : nullptr;
  for (Item& item : items) {
    // Separators carry id 0, so without this test a search for id 0 would answer one of them.
    if (!(item.flags & MF_SEPARATOR) && item.id == which) return &item;
  }
  return nullptr;
}

bool Choosable(const Item& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Starts at 1 to leave room for the popup's one-pixel edge. In the dialogs' menu (Move, separator,
// Close) the tops are 1, 19 and 27. ItemAt walks the same heights, so a change to one must be made
// in the other.
INT ItemTop(const Menu& m, size_t index) {
  INT y = 1;
  for (size_t i = 0; i < index; ++i)
    y = INT(y + ((m.items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight));
  return y;
}

int ItemAt(const Menu& m, POINT pt) {
  INT y = 1;
  for (size_t i = 0; i < m.items.size(); ++i) {
    const INT h = (m.items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    // In the dialogs' menu y = 20 falls on the separator (19 to 26) and answers -1, while y = 27
    // answers 2, Close. The edge rows also answer -1.
    if (pt.y >= y && pt.y < y + h) return (m.items[i].flags & MF_SEPARATOR) ? -1 : int(i);
    y = INT(y + h);
  }
  return -1;
}

// Without the character, find gives npos and substr returns the whole text, so an item with no tab
// is all left part and After gives an empty right part.
std::string Before(const std::string& text, char c) { return text.substr(0, text.find(c)); }
std::string After(const std::string& text, char c) {
  const size_t at = text.find(c);
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

void PaintPopup(HWND popup, HDC hdc) {
  const Tracking& t = State().tracking;
  const auto it = State().menus.find(t.menu);
  // The menu is looked up by its handle at each paint; if it is no longer in the table, nothing is
  // drawn.
  if (it == State().menus.end()) return;
  const Menu& m = it->second;
  RECT rc;
  GetClientRect(popup, &rc);
  FillRect(hdc, &rc, SystemColorBrush(COLOR_MENU));
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const Item& item = m.items[i];
    const INT top = ItemTop(m, i);
    if (item.flags & MF_SEPARATOR) {
      const RECT line{1, INT(top + kSeparatorHeight / 2), INT(rc.right - 1),
                      INT(top + kSeparatorHeight / 2 + 1)};
      FillRect(hdc, &line, SystemColorBrush(COLOR_MENUTEXT));
      continue;
    }
    const bool selected = int(i) == t.selected;
    RECT r{1, top, INT(rc.right - 1), INT(top + kItemHeight)};
    if (selected) FillRect(hdc, &r, SystemColorBrush(COLOR_HIGHLIGHT));
    const bool grey = (item.flags & MF_GRAYED) != 0;
    SetTextColor(hdc, GetSysColor(grey       ? COLOR_GRAYTEXT
                                  : selected ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_MENUTEXT));
    r.left = INT(r.left + kMargin);
    r.right = INT(r.right - kMargin);
    const std::string left = Before(item.text, '\t'), right = After(item.text, '\t');
    DrawText(hdc, left.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    DrawText(hdc, right.c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  // The edge is drawn last, as four strips one pixel wide, over the background that filled the
  // whole client area.
  const RECT edge = rc;
  for (const RECT& side :
       {RECT{0, 0, edge.right, 1}, RECT{0, INT(edge.bottom - 1), edge.right, edge.bottom},
        RECT{0, 0, 1, edge.bottom}, RECT{INT(edge.right - 1), 0, edge.right, edge.bottom}}) {
    FillRect(hdc, &side, SystemColorBrush(COLOR_WINDOWFRAME));
  }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      PaintPopup(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Claims the background is erased, since PaintPopup fills the whole client area itself;
    // erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // A click on the popup must not take the activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool RegisterMenuClass() {
  // Called before each tracking, so the class is registered the first time and merely found
  // afterwards.
  if (FindClass(kMenuClass, NULL_HANDLE)) return true;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hCursor = LoadCursor(NULL_HANDLE, IDC_ARROW);
  wc.lpszClassName = kMenuClass;
  return RegisterClass(&wc) != 0;
}

void Select(int index) {
  Tracking& t = State().tracking;
  // Mouse moves within one item arrive here repeatedly; without this test each would repaint the
  // popup.
  if (index == t.selected) return;
  t.selected = index;
  InvalidateRect(t.popup, nullptr, FALSE);
  UpdateWindow(t.popup);
}

// The next item that is not a separator, round the menu.
int Step(const Menu& m, int from, int delta) {
  const int n = int(m.items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    // From -1 it enters at the first or last item, by direction; otherwise it wraps. In the
    // dialogs' menu, down from 0 passes the separator at 1 and stops at 2, and down from 2 gives
    // (2 + 1 + 3) % 3 = 0. Adding n keeps the sum from going negative when moving up from 0.
    // Greyed items are stopped on as well.
    i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
    if (!(m.items[size_t(i)].flags & MF_SEPARATOR)) return i;
  }
  // Reached when the menu is empty or holds only separators. With n = 0 the loop never runs, so
  // there is no division by zero.
  return -1;
}

// Finds the first item whose letter after its first '&' matches the key in either case; greyed
// items match too, so the caller must test Choosable. An '&' at the very end of a text marks
// nothing.
int MnemonicItem(const Menu& m, char key) {
  char wanted[2] = {key, 0};
  AnsiUpper(wanted);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const std::string& text = m.items[i].text;
    const size_t at = text.find('&');
    if (at == std::string::npos || at + 1 >= text.size()) continue;
    char c[2] = {text[at + 1], 0};
    AnsiUpper(c);
    if (c[0] == wanted[0]) return int(i);
  }
  return -1;
}

// A press that follows the one that opened the system menu soon, on the system-menu box again,
// is a double click there: it closes the window.
bool DoubleClickOnMenuBox(HWND owner, const MSG& press, DWORD openedAt) {
  // The subtraction is unsigned, so it still gives the elapsed time when the message clock wraps
  // round between the two presses.
  return press.time - openedAt <= DoubleClickTime() &&
         SendMessage(owner, WM_NCHITTEST, 0, MAKELONG(press.pt.x, press.pt.y)) == HTSYSMENU;
}

// The modal loop of an open menu: answers the chosen item's id, or 0.  A menu opened by a press
// on the system-menu box knows when that was (`openedAt`); from the keyboard, nullptr.
UINT RunMenu(HWND owner, const Menu& m, const DWORD* openedAt) {
  Tracking& t = State().tracking;
  SetCapture(t.popup);
  UINT chosen = 0;
  bool done = false;
  // Closes the menu in any case, but only a choosable item sets the answer: Enter on a greyed item
  // ends the loop with 0, as if dismissed.
  auto choose = [&](int index) {
    done = true;
    if (index >= 0 && Choosable(m.items[size_t(index)])) chosen = m.items[size_t(index)].id;
  };
  // Messages sent or dispatched in the loop run program code that may destroy either window, so
  // both are tested on each round.
  while (!done && IsWindow(owner) && IsWindow(t.popup)) {
    MSG msg;
    if (!PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_NOREMOVE)) {
      // With an empty queue the owner is told that the menu is idle, before the wait, so it can do
      // background work while the menu is open.
      SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, MAKELONG(t.popup, 0));
    }
    if (!WaitForMessage(msg, [&] { return !done && IsWindow(owner) && IsWindow(t.popup); })) break;
    if (msg.message == WM_QUIT) {
      // Quit is posted again because this loop has taken it from the queue; the program's own
      // message loop still has to see it.
      PostQuitMessage(INT(msg.wParam));
      break;
    }
    // A message filter that claims the message keeps it from the menu altogether.
    if (CallMsgFilter(&msg, MSGF_MENU)) continue;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        switch (msg.wParam) {
          case VK_UP: Select(Step(m, t.selected, -1)); break;
          case VK_DOWN: Select(Step(m, t.selected, 1)); break;
          case VK_RETURN: choose(t.selected); break;
          case VK_ESCAPE: done = true; break;
          // Turns letter keys into the character messages that the mnemonic case below answers.
          default: TranslateMessage(&msg); break;
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        if (const int i = MnemonicItem(m, char(msg.wParam)); i >= 0) {
          Select(i);
          // A greyed item's letter only moves the highlight and leaves the menu open, unlike Enter
          // on it.
          if (Choosable(m.items[size_t(i)])) choose(i);
        }
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP: {
        // The popup holds the capture, so the point is in its client coordinates.
        const POINT pt{INT(int16_t(LOWORD(msg.lParam))), INT(int16_t(HIWORD(msg.lParam)))};
        RECT rc;
        GetClientRect(t.popup, &rc);
        const bool inside =
            msg.hwnd == t.popup && pt.x >= 0 && pt.y >= 0 && pt.x < rc.right && pt.y < rc.bottom;
        if (!inside) {
          // Moves and releases outside are ignored, so letting go of the button that opened the
          // menu does not close it. A press outside dismisses the menu and is not passed on.
          if (msg.message != WM_LBUTTONDOWN) break;
          done = true;
          if (openedAt && DoubleClickOnMenuBox(owner, msg, *openedAt)) {
            const auto close = std::find_if(m.items.begin(), m.items.end(),
                                            [](const Item& item) { return item.id == SC_CLOSE; });
            if (close != m.items.end()) choose(int(close - m.items.begin()));
          }
          break;
        }
        const int i = ItemAt(m, pt);
        // Over a separator or the edge the highlight stays where it was, and a release there
        // chooses nothing.
        if (i >= 0) Select(i);
        if (msg.message == WM_LBUTTONUP && i >= 0) choose(i);
        break;
      }
      default: DispatchMessage(&msg); break;
    }
  }
  // The capture is given up only if the popup still has it; another window may have taken it
  // meanwhile.
  if (GetCapture() == t.popup) ReleaseCapture();
  return chosen;
}

// Shows menu `m` with its top left at `at` (kept on the screen), wide enough for the texts and
// their shortcuts, and tracks it: the chosen item's id, or 0.
UINT ShowAndTrack(HWND owner, HMENU hmenu, const Menu& m, POINT at, const DWORD* openedAt) {
  Menus& s = State();
  const HDC screen = GetDC(NULL_HANDLE);
  SelectObject(screen, GetStockObject(SYSTEM_FONT));
  // The height begins at 2 for the top and bottom edges; the dialogs' menu comes to 2 + 18 + 8 +
  // 18 = 46.
  INT leftWidth = 0, rightWidth = 0, height = 2;
  for (const Item& item : m.items) {
    const std::string left = Before(item.text, '\t'), right = After(item.text, '\t');
    RECT r{0, 0, 0, 0};
    DrawText(screen, left.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    leftWidth = std::max<INT>(leftWidth, r.right);
    r = RECT{0, 0, 0, 0};
    DrawText(screen, right.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    rightWidth = std::max<INT>(rightWidth, r.right);
    height = INT(height + ((item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight));
  }
  ReleaseDC(NULL_HANDLE, screen);
  // One margin at each side and one between text and shortcut, plus two edge pixels: widths of 60
  // and 40 give 60 + 40 + 36 + 2 = 138.
  const INT width = INT(leftWidth + rightWidth + 3 * kMargin + 2);
  // Pulls the popup back from the right border; the max with 0 at creation wins when it is larger
  // than the screen, so its top left stays visible.
  const INT x = std::min<INT>(at.x, INT(GetSystemMetrics(SM_CXSCREEN) - width));
  const INT y = std::min<INT>(at.y, INT(GetSystemMetrics(SM_CYSCREEN) - height));

  // The menu's handle is set before the window exists, so that a paint during creation or showing
  // finds its items.
  s.tracking = Tracking{hmenu, NULL_HANDLE, -1};
  s.tracking.popup = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, std::max<INT>(x, 0),
                                    std::max<INT>(y, 0), width, height, NULL_HANDLE, NULL_HANDLE,
                                    NULL_HANDLE, nullptr);
  if (!s.tracking.popup) {
    s.tracking = Tracking{};
    return 0;
  }
  s.tracking.selected = Step(m, -1, 1);
  ShowWindow(s.tracking.popup, SW_SHOWNA);
  UpdateWindow(s.tracking.popup);
  const UINT chosen = RunMenu(owner, m, openedAt);
  const HWND popup = State().tracking.popup;
  // Cleared before the window is destroyed, so OpenMenuWindow no longer names the popup while it
  // goes away.
  State().tracking = Tracking{};
  DestroyWindow(popup);
  return chosen;
}

}  // namespace

HMENU SystemMenuOf(HWND hwnd) {
  const auto it = State().copies.find(hwnd);
  return it != State().copies.end() ? it->second : StandardMenu(hwnd);
}

void TrackSystemMenu(HWND hwnd, bool byMouse) {
  // Read before any message is sent below, since a handler that fetches messages would change the
  // value.
  const DWORD openedAt = DWORD(GetMessageTime());  // the press on the box, when by mouse
  Menus& s = State();
  Window* w = Find(hwnd);
  // A popup already being tracked makes this call do nothing, which keeps menus from nesting over
  // the single tracking state.
  if (!w || s.tracking.popup || !RegisterMenuClass()) return;
  const HMENU hmenu = SystemMenuOf(hwnd);
  SendMessage(hwnd, WM_INITMENU, hmenu, 0);
  SendMessage(hwnd, WM_INITMENUPOPUP, hmenu, MAKELONG(0, TRUE));
  // The two messages above let the program grey or enable items, but it may also have destroyed
  // the window.
  if (!IsWindow(hwnd)) return;
  const Menu m = s.menus[hmenu];  // what the window made of it, fixed while it shows

  // Below the system-menu box.
  if (!(w = Find(hwnd))) return;
  const Frame f = FrameOf(w->style, w->exStyle);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const POINT at{INT(wr.left + f.border), INT(wr.top + f.border + f.caption)};
  const UINT chosen = ShowAndTrack(hwnd, hmenu, m, at, byMouse ? &openedAt : nullptr);
  // Posted rather than sent, so the command runs after tracking has fully ended.
  if (chosen && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen), 0);
}

UINT TrackMenuAt(HWND owner, std::vector<MenuItem> items, POINT at) {
  Menus& s = State();
  if (!IsWindow(owner) || s.tracking.popup || !RegisterMenuClass()) return 0;
  const HMENU hmenu = NewMenu(std::move(items));
  if (!hmenu) return 0;
  const Menu m = s.menus[hmenu];
  const UINT chosen = ShowAndTrack(owner, hmenu, m, at, nullptr);
  State().menus.erase(hmenu);
  kernel::ReleaseHandle(hmenu);
  return chosen;
}

HWND OpenMenuWindow() {
  return IsWindow(State().tracking.popup) ? State().tracking.popup : NULL_HANDLE;
}

// Serves both a window that went away and GetSystemMenu's revert. The iterator is still needed for
// the menu and its handle, so the entry in `copies` goes last.
void ForgetSystemMenu(HWND hwnd) {
  Menus& s = State();
  const auto it = s.copies.find(hwnd);
  if (it == s.copies.end()) return;
  s.menus.erase(it->second);
  kernel::ReleaseHandle(it->second);
  s.copies.erase(it);
}

namespace {

bool CloseGreyed(HWND hwnd) {
  const UINT state = GetMenuState(SystemMenuOf(hwnd), SC_CLOSE, MF_BYCOMMAND);
  // UINT(-1) means there is no Close item. It has every bit set, so without the first test it
  // would pass for greyed.
  return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

// The frame opens the system menu and the move loop, and a window's copy of the menu goes with it.
void StartMenus() {
  // The state must exist before the frame or the window listener can call in; StopMenus unhooks
  // the frame first for the same reason.
  menus.Start();
  SetFrameCommands(
      {.trackSystemMenu = TrackSystemMenu, .trackMove = TrackMove, .closeGreyed = CloseGreyed});
  AddWindowListener({.gone = ForgetSystemMenu});
}

void StopMenus() {
  SetFrameCommands({});
  menus.Stop();
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  if (!IsProgramWindow(hWnd)) return NULL_HANDLE;
  Menus& s = State();
  if (bRevert) {
    ForgetSystemMenu(hWnd);
    return NULL_HANDLE;
  }
  if (const auto it = s.copies.find(hWnd); it != s.copies.end()) return it->second;
  // The first request copies the standard menu that suits the window's style at that moment; later
  // requests answer the same copy, so the program's changes stay with this window.
  const std::vector<Item> items = s.menus[StandardMenu(hWnd)].items;
  const HMENU copy = NewMenu(items);
  if (copy) s.copies[hWnd] = copy;
  return copy;
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Item* item = ItemOf(hMenu, uIDEnableItem, uEnable);
  if (!item) return -1;
  // Answers the old grey and disabled bits, or -1 for no such item. `uEnable` carries both the
  // lookup mode and the new state, so only those two bits are stored; passing neither enables the
  // item.
  const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags =
      (item->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return BOOL(previous);
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  const Item* item = ItemOf(hMenu, uId, uFlags);
  return item ? item->flags : UINT(-1);
}

INT WINAPI GetMenuItemCount(HMENU hMenu) {
  const auto it = State().menus.find(hMenu);
  return it == State().menus.end() ? -1 : INT(it->second.items.size());
}

UINT WINAPI GetMenuItemID(HMENU hMenu, INT nPos) {
  // A separator answers its id 0, while a position out of range answers UINT(-1).
  const Item* item = nPos < 0 ? nullptr : ItemOf(hMenu, UINT(nPos), MF_BYPOSITION);
  return item ? item->id : UINT(-1);
}

INT WINAPI GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, INT nMaxCount, UINT uFlag) {
  const Item* item = ItemOf(hMenu, uIDItem, uFlag);
  // Without a usable buffer the answer is the full length, '&' and tab included: 13 for
  // "&Close\tAlt+F4".
  if (!lpString || nMaxCount <= 0) return item ? INT(item->text.size()) : 0;
  lpString[0] = '\0';
  if (!item) return 0;
  // One place is kept for the terminator: a buffer of 5 receives "&Clo" and the answer is 4.
  const size_t n = std::min<size_t>(item->text.size(), size_t(nMaxCount) - 1);
  std::memcpy(lpString, item->text.data(), n);
  lpString[n] = '\0';
  return INT(n);
}
