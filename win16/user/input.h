// The mouse and keyboard: what the host hands to USER (the user's input and the end of the
// run), and how USER turns it into messages (the input queue, where each input message goes,
// the keyboard state, the cursor and the capture).
#pragma once

#include "win16/user/keyboard.h"
#include "win16/user/queue.h"

#include <win16/win16.h>

#include <string>
#include <string_view>

namespace win16::user {

// The pointer moved to (x, y) on the emulated screen; clamped to the screen.
void MouseMoved(INT x, INT y);
// The host does not know yet where the pointer is (its display tells that only once the pointer
// is over one of its windows): until the next MouseMoved no window gets a mouse move, and that one
// comes even where the cursor already is, so that what measures the pointer's motion from its
// first move measures it from where the pointer really is.
void PointerUnseen();
// The same, with the cursor at (x, y) meanwhile: where the pointer was read before its motion
// may count (the host's window had not settled), which GetCursorPos tells until the next move.
void PointerUnseen(INT x, INT y);
// A mouse button (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON) went down or up at the cursor.
void MouseButton(UINT button, bool down);
// A key went down or up.  `vk` is the platform's virtual-key code of the key as the user's layout
// has it; Shift, Ctrl and Alt are keys like any other (VK_SHIFT, VK_CONTROL, VK_MENU) and the
// keyboard state follows them; AltGr is Ctrl and Alt together.  `text`: the characters, in UTF-8,
// that the layout made of this press with the modifiers held, which TranslateMessage posts (those
// of the ANSI set): none for a key that makes no character, a dead key, or a key with Ctrl, whose
// control characters the platform makes itself.  `scan`: where the key lies, as the scan code of
// the US keyboard's key there; without it, that of the key that has `vk` there.
void Key(UINT vk, bool down, std::string_view text = {}, ScanCode scan = {});
// Characters that the layout made apart from their key press (an input method's): they join the
// last key press still waiting in the input queue; with none waiting, they are those of the last
// press taken if it had none, posted to its window; else they come as WM_CHAR messages of their
// own, to the focus.
void KeyText(std::string_view text);

// Ends the run as the platform ends it: every top-level window of the program is asked to close.
void CloseProgramWindows();
// True while any window of the program exists.
bool ProgramHasWindows();

// Where the cursor is and whether it shows (SetCursor(NULL) over a window hides it).
POINT CursorPosition();
bool CursorVisible();
// The system cursor that the shape is (IDC_ARROW, IDC_IBEAM, IDC_WAIT or IDC_SIZE), so that the
// host shows the desktop's own of that kind; IDC_ARROW for any other shape.
LPCSTR CursorKind();
// SetCursorPos moves the real pointer too: the host installs a callback to warp it.
using WarpPointer = void (*)(INT x, INT y);
void SetWarpPointer(WarpPointer warp);

// Within USER -----------------------------------------------------------------------------------

// Decides the target of the queued input in order (hit-testing, activation by a click, cursor
// shape) and takes the first resulting message that passes the filter.
bool TakeInputMessage(MSG& msg, const Filter& filter, bool remove);
// The characters (in the ANSI set) that the layout made of the key press `msg`, when it is the
// last key press taken from the input queue and the layout made any; null otherwise.
const std::string* LayoutCharactersOf(const MSG& msg);
// How soon a second press must follow the first to make a double click.
DWORD DoubleClickTime();
// After windows changed under the cursor, a mouse move is queued for the window now under it.
void RefreshCursor();
// A window went away: it no longer holds the capture or receives queued input.
void ForgetInputWindow(HWND hwnd);
HCURSOR SystemCursor(LPCSTR id);
void StartInput();
void StopInput();

}  // namespace win16::user
