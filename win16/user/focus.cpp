// Activation and the keyboard focus.  One top-level window of the program is active; the
// focus lies in it or nowhere.

#include "win16/user/focus.h"
#include "win16/kernel/booted.h"

#include "win16/user/geometry.h"
#include "win16/user/window.h"

namespace win16::user {

namespace {

struct Focus {
  HWND active = NULL_HANDLE;
  HWND focus = NULL_HANDLE;
  bool programActive = false;
};

kernel::Booted<Focus> focus("the focus");

Focus& TheFocus() { return *focus; }

bool CanTakeActivation(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && IsProgramWindow(hwnd) && !w->destroying && Shows(*w) && !(w->style & WS_DISABLED);
}

void TellProgram(bool active) {
  for (HWND h : TopLevelWindows()) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// The focus leaves a tree of windows before it is destroyed: for the parent when that stays.
void LeaveDestroyed(HWND root) {
  const HWND focus = FocusWindow();
  if (!focus || !IsSelfOrDescendant(root, focus)) return;
  const HWND parent = Find(root)->parent;
  Window* p = Find(parent);
  MoveFocus(p && p->handle != DesktopHandle() && !p->destroying ? parent : NULL_HANDLE);
}

// A window hidden or destroyed while active passes the activation on.
void PassOnActivation(HWND gone, HWND owner) {
  if (ActiveWindow() == gone) ActivateAnotherThan(gone, owner);
}

// A disabled window takes no input: the focus leaves it and its children.
void LeaveDisabled(HWND hwnd) {
  if (HWND f = FocusWindow(); f && IsSelfOrDescendant(hwnd, f)) MoveFocus(NULL_HANDLE);
}

void ActivateShown(HWND hwnd) { Activate(hwnd, WA_ACTIVE); }

}  // namespace

HWND ActiveWindow() { return TheFocus().active; }

HWND FocusWindow() { return TheFocus().focus; }

namespace {

bool ActivateAs(HWND hwnd, WORD state, bool mayRefuse) {
  Focus& f = TheFocus();
  hwnd = IsProgramWindow(hwnd) ? TopLevelOf(hwnd) : NULL_HANDLE;
  const HWND old = f.active;
  if (hwnd == old) return true;
  if (IsProgramWindow(old)) {
    if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0) && mayRefuse) return false;
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hwnd, 0));
  }
  f.active = hwnd;
  if (f.programActive != (hwnd != NULL_HANDLE)) {
    f.programActive = hwnd != NULL_HANDLE;
    TellProgram(f.programActive);
  }
  if (IsProgramWindow(hwnd) && f.active == hwnd) {
    RaiseWindow(hwnd);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, state, MAKELONG(old, 0));
  }
  // The focus stays only within the active window.
  if (f.focus != NULL_HANDLE && !(f.active && IsSelfOrDescendant(f.active, f.focus))) {
    MoveFocus(NULL_HANDLE);
  }
  return true;
}

}  // namespace

bool Activate(HWND hwnd, WORD state) { return ActivateAs(hwnd, state, true); }

void ForceActivate(HWND hwnd) { ActivateAs(hwnd, WA_ACTIVE, false); }

void ActivateAnotherThan(HWND gone, HWND owner) {
  if (owner != gone && CanTakeActivation(owner)) {
    ForceActivate(owner);
    return;
  }
  for (HWND h : TopLevelWindows()) {
    if (h != gone && CanTakeActivation(h)) {
      ForceActivate(h);
      return;
    }
  }
  ForceActivate(NULL_HANDLE);
}

void MoveFocus(HWND to) {
  Focus& f = TheFocus();
  const HWND old = f.focus;
  if (old == to) return;
  f.focus = to;
  if (Find(old)) SendMessage(old, WM_KILLFOCUS, to, 0);
  if (to != NULL_HANDLE && f.focus == to && Find(to)) SendMessage(to, WM_SETFOCUS, old, 0);
}

void StartFocus() {
  focus.Start();
  AddWindowListener({.destroying = LeaveDestroyed,
                     .destroyed = PassOnActivation,
                     .disabled = LeaveDisabled,
                     .activating = ActivateShown,
                     .hidden = PassOnActivation});
}
void StopFocus() { focus.Stop(); }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HWND WINAPI SetActiveWindow(HWND hWnd) {
  const HWND previous = GetActiveWindow();
  if (hWnd != NULL_HANDLE && !IsProgramWindow(hWnd)) return NULL_HANDLE;
  Activate(hWnd, WA_ACTIVE);
  return previous;
}

HWND WINAPI GetActiveWindow() {
  const HWND active = ActiveWindow();
  return Find(active) ? active : NULL_HANDLE;
}

// The focus goes only to an enabled window; its top-level window becomes active first.
HWND WINAPI SetFocus(HWND hWnd) {
  const HWND previous = GetFocus();
  if (hWnd == NULL_HANDLE) {
    MoveFocus(NULL_HANDLE);
    return previous;
  }
  Window* w = Find(hWnd);
  if (!w || !IsProgramWindow(hWnd) || (w->style & WS_DISABLED)) return NULL_HANDLE;
  const HWND top = TopLevelOf(hWnd);
  if (ActiveWindow() != top && !Activate(top, WA_ACTIVE)) return NULL_HANDLE;
  if (!Find(hWnd)) return NULL_HANDLE;
  MoveFocus(hWnd);
  return previous;
}

HWND WINAPI GetFocus() {
  const HWND focus = FocusWindow();
  return Find(focus) ? focus : NULL_HANDLE;
}
