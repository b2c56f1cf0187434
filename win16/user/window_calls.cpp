// Window classes and the window tree: registration, creation, destruction, the window's words
// and text.

#include "win16/gdi/dc.h"
#include "win16/gdi/screen.h"
#include "win16/kernel/handles.h"
#include "win16/user/geometry.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace win16::user {

namespace {

// Registers window classes, creates and destroys windows, and reads and changes what their records
// hold. CreateWindowEx puts a record in the tree before sending its first message, and DestroyTree
// takes a window apart with its descendants and owned windows. Window procedures run inside
// SendMessage and may destroy windows, so pointers from Find are looked up again after a send.
// GeometryChanged follows changes to the tree, styles or rectangles, since cached visible regions
// hold for one geometry generation only. MakeDesktop has to run before any window is created, and
// also gives GDI the function that supplies a window's origin and visible region.
bool ProvideGeometry(HWND hwnd, bool client, gdi::DcGeometry& out) {
  Window* w = Find(hwnd);
  if (!w) return false;
  const RECT r = client ? ClientScreenRect(*w) : WindowScreenRect(*w);
  out.origin = POINT{r.left, r.top};
  out.visible = VisibleRegion(*w, client);
  out.saved = HiddenSavedPixels(*w, client);
  return true;
}

// Must run while the record still exists, because the parent is read from it. The window's own
// parent field is left as it was.
void Unlink(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  if (Window* parent = Find(w->parent)) std::erase(parent->children, hwnd);
}

// Sends WM_DESTROY (parents first) and WM_NCDESTROY (children first), lets go of everything
// that names the windows, and removes them; then what they covered shows again.
void DestroyTree(HWND hwnd, bool sendDestroy) {
  for (HWND owned : OwnedWindows(hwnd)) {
    // The list also holds indirectly owned windows, so destroying one entry can take later ones
    // with it; hence the new Find for each.
    if (Window* o = Find(owned); o && !o->destroying) DestroyWindow(owned);
  }
  Window* w = Find(hwnd);
  if (!w) return;
  // Copied now because the destroyed notification needs it after the record is gone.
  const HWND owner = w->owner;
  const std::vector<HWND> tree = Subtree(hwnd);
  // From here DestroyWindow returns FALSE for these windows, so a handler that calls it on its own
  // window does not start a second teardown.
  for (HWND h : tree) Find(h)->destroying = true;

  Notify<&WindowListener::destroying>(hwnd);
  if (sendDestroy) {
    for (HWND h : tree) SendMessage(h, WM_DESTROY, 0, 0);
  }
  // Walking the level-order list backwards puts children before parents: 1, 2, 3 with 3 under 2 is
  // sent as 3, 2, 1.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) SendMessage(*it, WM_NCDESTROY, 0, 0);

  // Children made while the tree went down go with it, without messages.
  const std::vector<HWND> all = Subtree(hwnd);
  // Every window is announced before the first record goes, so listeners can still look up the
  // whole tree.
  for (HWND h : all) {
    Notify<&WindowListener::gone>(h);
  }
  w = Find(hwnd);
  // What the window covers and what its saved pixels can restore are worked out while it is still
  // in the tree. A hidden window leaves both regions empty.
  const bool shown = Shows(*w);
  gdi::Region covered = shown ? CoveredRegion(hwnd) : gdi::Region{};
  const gdi::Region restored = shown ? ThePainting().restoreBits(*w, covered) : gdi::Region{};
  Unlink(hwnd);
  for (HWND h : all) {
    // The record goes before its handle is released, so a reused handle cannot meet the old
    // record.
    RemoveWindow(h);
    kernel::ReleaseHandle(h);
  }
  GeometryChanged();
  // Restored pixels already show what lay below, so only the rest has to be painted again.
  covered.Subtract(restored);
  ThePainting().uncover(covered);
  Notify<&WindowListener::destroyed>(hwnd, owner);
  Notify<&WindowListener::rearranged>();
}

}  // namespace

// The desktop covers the screen and paints itself at once.
void MakeDesktop(HCURSOR arrow) {
  WindowClass& desktopClass = DesktopClass();
  desktopClass.name = "#32769";
  desktopClass.proc = DefWindowProc;
  desktopClass.cursor = arrow;
  // A class background may be a system colour index plus one, which keeps 0 free to mean no brush.
  desktopClass.background = COLOR_BACKGROUND + 1;

  auto desktop = std::make_unique<Window>();
  desktop->handle = kernel::AllocateHandle();
  desktop->cls = &desktopClass;
  desktop->proc = DefWindowProc;
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  const gdi::Screen& screen = gdi::TheScreen();
  // Window and client rectangle are equal as the desktop has no frame. Its parent stays
  // NULL_HANDLE, which ends every climb up the tree.
  desktop->rect = desktop->client = RECT{0, 0, screen.width, screen.height};
  SetDesktop(desktop->handle);
  AddWindow(std::move(desktop));
  gdi::SetGeometryProvider(ProvideGeometry);
  GeometryChanged();
  // The local pointer was emptied by the move above, so the record is fetched again.
  Window& d = Desktop();
  ThePainting().invalidateSubtree(d.handle, gdi::Region::FromRect(d.rect));
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

ATOM WINAPI RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName) {
    return 0;
  }
  const WindowClass* existing = FindClass(wc->lpszClassName, wc->hInstance);
  // FindClass may fall back to another instance's class. Only one from the same instance counts as
  // a duplicate, so two programs can use the same name.
  if (existing && existing->instance == wc->hInstance) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = std::max<INT>(wc->cbClsExtra, 0);
  // A negative count becomes 0, because CreateWindowEx converts it to size_t, where -1 would be an
  // enormous size.
  c->wndExtra = std::max<INT>(wc->cbWndExtra, 0);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  AddClass(std::move(c));
  return ATOM(RegisterWindowMessage(wc->lpszClassName));
}

// A class cannot go while windows of it exist.
BOOL WINAPI UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance) {
  const WindowClass* c = FindClass(lpClassName, hInstance);
  // The lookup can return another instance's class, which this caller may not remove.
  if (!c || c->instance != hInstance) return FALSE;
  return RemoveClass(c) ? TRUE : FALSE;
}

HWND WINAPI CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, INT x, INT y,
                         INT nWidth, INT nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                         LPVOID lpParam) {
  return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                        hMenu, hInstance, lpParam);
}

HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                           INT x, INT y, INT nWidth, INT nHeight, HWND hWndParent, HMENU hMenu,
                           HINSTANCE hInstance, LPVOID lpParam) {
  const WindowClass* cls = FindClass(lpClassName, hInstance);
  if (!cls) return NULL_HANDLE;
  HWND parent = DesktopHandle(), owner = NULL_HANDLE;
  if (dwStyle & WS_CHILD) {
    if (!Find(hWndParent)) return NULL_HANDLE;
    parent = hWndParent;
  } else if (hWndParent != NULL_HANDLE) {
    if (!IsProgramWindow(hWndParent)) return NULL_HANDLE;
    // An owner is always top-level: naming a button in a dialog makes the dialog the owner.
    owner = TopLevelOf(hWndParent);
  }
  if (!(dwStyle & (WS_CHILD | WS_POPUP))) {
    // Overlapped windows always have a caption and clip their siblings; CW_USEDEFAULT gives
    // them a place and size on the screen.
    dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
    const gdi::Screen& screen = gdi::TheScreen();
    // A default x replaces y as well, whatever the caller passed for it.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (nWidth == CW_USEDEFAULT) {
      // A default width also replaces the height: a 640 by 480 screen gives 480 by 360.
      nWidth = INT(screen.width * 3 / 4);
      nHeight = INT(screen.height * 3 / 4);
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
  }
  // A window owned by a topmost window becomes topmost too, whether or not the caller asked.
  if (Window* o = Find(owner); o && (o->exStyle & WS_EX_TOPMOST)) dwExStyle |= WS_EX_TOPMOST;

  const HWND hwnd = kernel::AllocateHandle();
  if (hwnd == NULL_HANDLE) return NULL_HANDLE;
  auto w = std::make_unique<Window>();
  w->handle = hwnd;
  w->cls = cls;
  w->proc = cls->proc;
  // The window stays hidden while it is being created. dwStyle keeps the WS_VISIBLE bit, which the
  // end of this function tests before calling ShowWindow.
  w->style = dwStyle & ~WS_VISIBLE;
  w->exStyle = dwExStyle;
  w->instance = hInstance;
  w->parent = parent;
  w->owner = owner;
  // For a child the menu argument carries its control id; other windows get 0.
  w->id = (dwStyle & WS_CHILD) ? WORD(hMenu) : 0;
  // Negative sizes count as 0. Position 10, 20 with size 100 by 50 gives the rectangle 10, 20,
  // 110, 70.
  w->rect = RECT{x, y, INT(x + std::max<INT>(nWidth, 0)), INT(y + std::max<INT>(nHeight, 0))};
  w->client = w->rect;
  w->extra.assign(size_t(cls->wndExtra), 0);
  AddWindow(std::move(w));
  if (dwStyle & WS_CHILD) {
    PlaceAtBottom(hwnd);  // the first child made stays on top, as a dialog's controls do
  } else {
    Find(parent)->children.push_back(hwnd);
    PlaceInZOrder(hwnd, std::nullopt);
  }
  GeometryChanged();

  CREATESTRUCT cs{lpParam, hInstance, hMenu,         hWndParent,   nHeight,     nWidth,
                  y,       x,         LONG(dwStyle), lpWindowName, lpClassName, dwExStyle};
  const LPARAM csParam = PtrToLParam(&cs);
  // Refusing WM_NCCREATE ends creation before WM_CREATE was sent, so the teardown leaves out
  // WM_DESTROY for this tree.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, csParam)) {
    if (Find(hwnd)) DestroyTree(hwnd, false);
    return NULL_HANDLE;
  }
  if (Window* made = Find(hwnd)) {
    // The procedure gets the whole window rectangle, in the parent's client coordinates, and
    // changes this copy into the client rectangle. It is stored only if the window survived the
    // message.
    RECT client = made->rect;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, PtrToLParam(&client));
    if ((made = Find(hwnd))) {
      made->client = client;
      GeometryChanged();
    }
  }
  // The first test keeps WM_CREATE from going to a window that is already gone. A result of -1
  // cancels creation, this time with WM_DESTROY.
  if (!Find(hwnd) || SendMessage(hwnd, WM_CREATE, 0, csParam) == -1) {
    if (Find(hwnd)) DestroyTree(hwnd, true);
    return NULL_HANDLE;
  }
  if (Window* made = Find(hwnd)) {
    // A copy, because the WM_SIZE handler may destroy the window before WM_MOVE is built. A client
    // rectangle 14, 40, 106, 90 sends size 92 by 50, then position 14, 40.
    const RECT c = made->client;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(c.right - c.left, c.bottom - c.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELONG(c.left, c.top));
  }
  if ((dwStyle & WS_VISIBLE) && Find(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return Find(hwnd) ? hwnd : NULL_HANDLE;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w || hWnd == DesktopHandle() || w->destroying) return FALSE;
  DestroyTree(hWnd, true);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && Shows(*w);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && !(w->style & WS_DISABLED);
}

// Disabling cancels what the window is doing with the mouse and takes the focus from it.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing changes, so no message is sent and no listener is told.
  if (bEnable ? !wasDisabled : wasDisabled) return wasDisabled;
  if (!bEnable) SendMessage(hWnd, WM_CANCELMODE, 0, 0);
  // The WM_CANCELMODE handler may have destroyed the window.
  if (!(w = Find(hWnd))) return wasDisabled;
  if (bEnable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Listeners run after the style bit is set, so they already find the window disabled.
    Notify<&WindowListener::disabled>(hWnd);
  }
  GeometryChanged();
  SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND WINAPI GetParent(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w || hWnd == DesktopHandle()) return NULL_HANDLE;
  if (w->style & WS_CHILD) return w->parent;
  // An overlapped window gives NULL_HANDLE even if it has an owner; GetWindow with GW_OWNER still
  // reports that owner.
  return (w->style & WS_POPUP) ? w->owner : NULL_HANDLE;
}

// Siblings are the children of the same parent, top of the z-order first.
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  Window* w = Find(hWnd);
  if (!w) return NULL_HANDLE;
  if (uCmd == GW_CHILD) return w->children.empty() ? NULL_HANDLE : w->children.front();
  if (uCmd == GW_OWNER) return w->owner;
  Window* parent = hWnd == DesktopHandle() ? nullptr : Find(w->parent);
  if (!parent) return NULL_HANDLE;
  const std::vector<HWND>& siblings = parent->children;
  const auto self = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT:
      // The end is tested first because stepping past it would be invalid.
      return self == siblings.end() || self + 1 == siblings.end() ? NULL_HANDLE : *(self + 1);
    case GW_HWNDPREV:
      return self == siblings.end() || self == siblings.begin() ? NULL_HANDLE : *(self - 1);
    default: return NULL_HANDLE;
  }
}

HWND WINAPI GetDesktopWindow() { return DesktopHandle(); }

void WINAPI SetWindowText(HWND hWnd, LPCSTR lpString) {
  SendMessage(hWnd, WM_SETTEXT, 0, PtrToLParam(lpString ? lpString : ""));
}

INT WINAPI GetWindowText(HWND hWnd, LPSTR lpString, INT nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Terminated beforehand, so the caller has an empty string if the procedure writes nothing.
  lpString[0] = '\0';
  return INT(SendMessage(hWnd, WM_GETTEXT, WPARAM(nMaxCount), PtrToLParam(lpString)));
}

INT WINAPI GetWindowTextLength(HWND hWnd) { return INT(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

namespace {

// The window's extra bytes hold words and longs in the platform's byte order.
template <typename T>
bool ExtraAt(Window& w, INT offset, T*& out) {
  // The whole value must fit: with 4 extra bytes a WORD can start at 0 to 2, a LONG only at 0.
  // Negative offsets are refused before the cast would make them huge.
  if (offset < 0 || size_t(offset) + sizeof(T) > w.extra.size()) return false;
  out = reinterpret_cast<T*>(w.extra.data() + offset);
  return true;
}

template <typename T>
T ReadExtra(Window& w, INT offset) {
  T* p;
  if (!ExtraAt(w, offset, p)) return 0;
  T value;
  // Copied bytewise since the offset may be odd and the value unaligned. An offset out of range
  // returns 0, just as a stored 0 does.
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
T WriteExtra(Window& w, INT offset, T value) {
  T* p;
  if (!ExtraAt(w, offset, p)) return 0;
  T old;
  std::memcpy(&old, p, sizeof old);
  std::memcpy(p, &value, sizeof value);
  return old;
}

}  // namespace

WORD WINAPI GetWindowWord(HWND hWnd, INT nIndex) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return (w->style & WS_CHILD) ? w->parent : w->owner;
    case GWW_ID: return w->id;
    default: return ReadExtra<WORD>(*w, nIndex);
  }
}

WORD WINAPI SetWindowWord(HWND hWnd, INT nIndex, WORD wNewWord) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  WORD old = 0;
  switch (nIndex) {
    case GWW_HINSTANCE:
      old = w->instance;
      w->instance = wNewWord;
      return old;
    case GWW_ID:
      old = w->id;
      w->id = wNewWord;
      return old;
    case GWW_HWNDPARENT:
      // A top-level window's owner; a child changes parent only through its parent.
      if (w->style & WS_CHILD) return 0;
      if (wNewWord != NULL_HANDLE && !IsProgramWindow(wNewWord)) return 0;
      old = w->owner;
      // Raised to the top-level window, as in CreateWindowEx. The z-order is then set again to
      // suit the new owner.
      w->owner = wNewWord == NULL_HANDLE ? NULL_HANDLE : TopLevelOf(wNewWord);
      PlaceInZOrder(hWnd, std::nullopt);
      GeometryChanged();
      return old;
    default: return WriteExtra<WORD>(*w, nIndex, wNewWord);
  }
}

LONG WINAPI GetWindowLong(HWND hWnd, INT nIndex) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_WNDPROC: return 0;  // a procedure does not fit: GetWindowProc gives it
    default: return ReadExtra<LONG>(*w, nIndex);
  }
}

LONG WINAPI SetWindowLong(HWND hWnd, INT nIndex, LONG dwNewLong) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  LONG old = 0;
  switch (nIndex) {
    case GWL_STYLE:
      old = LONG(w->style);
      // Replaces all style bits without telling the window or the listeners. Changing WS_DISABLED
      // here skips the WM_CANCELMODE, WM_ENABLE and disabled notification that EnableWindow gives.
      w->style = DWORD(dwNewLong);
      GeometryChanged();
      return old;
    case GWL_EXSTYLE:
      old = LONG(w->exStyle);
      w->exStyle = DWORD(dwNewLong);
      GeometryChanged();
      return old;
    case GWL_WNDPROC: return 0;
    default: return WriteExtra<LONG>(*w, nIndex, dwNewLong);
  }
}

WNDPROC WINAPI GetWindowProc(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->proc : nullptr;
}

WNDPROC WINAPI SetWindowProc(HWND hWnd, WNDPROC lpfnWndProc) {
  Window* w = Find(hWnd);
  if (!w || !lpfnWndProc || hWnd == DesktopHandle()) return nullptr;
  // Returns the former procedure, which the new one can pass to CallWindowProc for messages it
  // does not handle itself.
  return std::exchange(w->proc, lpfnWndProc);
}

LRESULT WINAPI CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam,
                              LPARAM lParam) {
  // A null procedure gives 0, so the nullptr of a failed SetWindowProc can be passed here.
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, msg, wParam, lParam) : 0;
}
