// The standard controls ("BUTTON", "STATIC", "EDIT") and what they share: colours from the
// parent, the font they draw with, notices to the parent.
#pragma once

#include <win16/win16.h>

#include <map>
#include <utility>

namespace win16::user {

// What a control class keeps for each of its windows: made when the window is made, dropped when
// it goes.
template <typename State>
class PerWindow {
 public:
  State* Find(HWND hwnd) {
    const auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : &it->second;
  }
  State& Make(HWND hwnd, State state = State{}) { return states_[hwnd] = std::move(state); }
  void Drop(HWND hwnd) { states_.erase(hwnd); }
  void Clear() { states_.clear(); }

 private:
  std::map<HWND, State> states_;
};

// Registers the control classes as system classes; USER's reset calls it.
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();

// DefWindowProc's answer to WM_CTLCOLOR: window text on the window colour, or the scroll-bar
// colour for scroll bars; the brush belongs to the system.
HBRUSH DefaultControlColors(HDC hdc, WORD kind);
// The brush that paints a system colour; kept by the system until USER is reset.
HBRUSH SystemColorBrush(INT index);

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
