// The standard control classes and what they share: their window data, colours from the parent,
// the font they draw with, notices to the parent.
#pragma once

#include <win16/win16.h>

#include <new>
#include <string>
#include <utility>

namespace win16::controls {

// Registers every control class as a system class (Boot): "BUTTON", "STATIC", "EDIT",
// "SCROLLBAR", "LISTBOX", "COMBOBOX".
void RegisterControlClasses();

// The classes' window procedures.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window data ----------------------------------------------------------------------------------
//
// A control class asks for kControlExtra window bytes: the word at offset 0 holds the handle of
// a global block into which WM_NCCREATE constructs the window's state; WM_NCDESTROY destroys it
// and frees the block.  A new window's bytes start at zero, so a window that later gets the same
// handle never sees an earlier window's state.

inline constexpr INT kControlExtra = sizeof(HGLOBAL);

// What every state block begins with: it knows how to end the state it holds.
struct ControlData {
  virtual ~ControlData() = default;
};

template <typename State>
struct Kept final : ControlData {
  explicit Kept(State s) : state(std::move(s)) {}
  State state;
};

// The block behind the window's state, locked for the window's life; nullptr without one.
ControlData* DataOf(HWND hwnd);
// Puts `data`, constructed at the start of the locked `block`, in the window's data in place of
// any it had; false (the data destroyed and the block freed) when the window has no room for it.
bool KeepData(HWND hwnd, HGLOBAL block, ControlData* data);
// Destroys the window's state and frees its block.
void DropControlState(HWND hwnd);

// The window's state of that kind, or nullptr.
template <typename State>
State* ControlStateOf(HWND hwnd) {
  auto* kept = dynamic_cast<Kept<State>*>(DataOf(hwnd));
  return kept ? &kept->state : nullptr;
}

// Gives the window its state in place of any it had; nullptr when there is no memory for it or
// the window's class has no room for it.
template <typename State>
State* MakeControlState(HWND hwnd, State state = State{}) {
  if (!IsWindow(hwnd)) return nullptr;
  const HGLOBAL block = GlobalAlloc(GHND, sizeof(Kept<State>));
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  auto* kept = new (bytes) Kept<State>(std::move(state));
  return KeepData(hwnd, block, kept) ? &kept->state : nullptr;
}

// What a control shows of its window: the window's style and text.
struct WindowLook {
  DWORD style = 0;
  std::string text;
};
WindowLook LookOf(HWND hwnd);

// Colours, fonts, notices -----------------------------------------------------------------------

// Asks the control's parent for the colours of `hdc` (WM_CTLCOLOR) and answers the brush; a
// parent that leaves them to DefWindowProc gets the system's.
HBRUSH ParentColors(HWND control, HDC hdc, WORD kind);
// Selects the control's font (its WM_SETFONT font, else the System font) into `hdc`.
void SelectControlFont(HDC hdc, HFONT font);
// WM_COMMAND to the control's parent with the control's id and the notice.
void Notify(HWND control, WORD notice);

// Drawing --------------------------------------------------------------------------------------

// A dotted rectangle, every other pixel of its outline, in the DC's text colour.
void DrawDottedFrame(HDC hdc, const RECT& r);
// A one-pixel outline in the brush.
void FrameRectangle(HDC hdc, const RECT& r, HBRUSH brush);
// Fills, or outlines, with one of the system colours.
void FillSysColor(HDC hdc, RECT r, INT sysColor);
void FrameSysColor(HDC hdc, const RECT& r, INT sysColor);

}  // namespace win16::controls
