// The standard controls ("BUTTON", "STATIC", "EDIT") and what they share: colours from the
// parent, the font they draw with, notices to the parent.
#pragma once

#include "win16/user/window.h"

#include <win16/win16.h>

#include <utility>

namespace win16::user {

// What a control class keeps for each of its windows lives in the window's record: made when
// the window is made (WM_NCCREATE), dropped at WM_NCDESTROY, and gone with the record in any
// case, so a window that later gets the same handle never sees it.
template <typename State>
struct Kept final : ControlState {
  explicit Kept(State s) : state(std::move(s)) {}
  State state;
};

// The window's state of that kind, or nullptr.
template <typename State>
State* ControlStateOf(HWND hwnd) {
  Window* w = user::Find(hwnd);
  auto* kept = w ? dynamic_cast<Kept<State>*>(w->control.get()) : nullptr;
  return kept ? &kept->state : nullptr;
}

// Gives the window its state in place of any it had; nullptr when there is no such window.
template <typename State>
State* MakeControlState(HWND hwnd, State state = State{}) {
  Window* w = user::Find(hwnd);
  if (!w) return nullptr;
  auto kept = std::make_unique<Kept<State>>(std::move(state));
  State* made = &kept->state;
  w->control = std::move(kept);
  return made;
}

inline void DropControlState(HWND hwnd) {
  if (Window* w = user::Find(hwnd)) w->control.reset();
}

// Registers the control classes as system classes (Boot).
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();

// DefWindowProc's answer to WM_CTLCOLOR: window text on the window colour, or the scroll-bar
// colour for scroll bars; the brush belongs to the system.
HBRUSH DefaultControlColors(HDC hdc, WORD kind);
// The brush that paints a system colour; made at first use and kept by the system until
// Shutdown.
HBRUSH SystemColorBrush(INT index);
void StartSystemBrushes();
void StopSystemBrushes();

// Asks the control's parent for the colours of `hdc` (WM_CTLCOLOR) and answers the brush.
HBRUSH ParentColors(HWND control, HDC hdc, WORD kind);
// Selects the control's font (its WM_SETFONT font, else the System font) into `hdc`.
void SelectControlFont(HDC hdc, HFONT font);
// WM_COMMAND to the control's parent with the control's id and the notice.
void Notify(HWND control, WORD notice);

// A dotted rectangle, every other pixel of its outline, in the DC's text colour.
void DrawDottedFrame(HDC hdc, const RECT& r);
// A one-pixel outline in the brush.
void FrameRectangle(HDC hdc, const RECT& r, HBRUSH brush);

}  // namespace win16::user
