// What the standard controls share.

#include "win16/controls/controls.h"

#include <algorithm>

namespace win16::controls {

namespace {

// The word of the window data that holds the state block's handle.
constexpr INT kDataBlock = 0;

// The state was built inside the block with placement new, so its destructor has to run by hand
// while the memory is still locked. The virtual destructor of ControlData ends whichever Kept
// state is there, and the unlock gives back the lock that MakeControlState took.
void FreeData(HGLOBAL block, ControlData* data) {
  data->~ControlData();
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

void RegisterControlClasses() {
  struct ControlClass {
    const char* name;
    WNDPROC proc;
    UINT style;
    LPCSTR cursor;
  };
  const ControlClass kClasses[] = {
      {"BUTTON", ButtonProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW},
      {"STATIC", StaticProc, 0, IDC_ARROW},
      {"EDIT", EditProc, CS_DBLCLKS, IDC_IBEAM},
      {"SCROLLBAR", ScrollBarProc, 0, IDC_ARROW},
      {"LISTBOX", ListBoxProc, CS_DBLCLKS, IDC_ARROW},
      {"COMBOBOX", ComboBoxProc, CS_DBLCLKS, IDC_ARROW},
  };
  for (const ControlClass& c : kClasses) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | c.style;
    wc.lpfnWndProc = c.proc;
    // Reserves the word that KeepData writes; a class without it fails the read-back there and
    // gets no state.
    wc.cbWndExtra = kControlExtra;
    wc.hCursor = LoadCursor(NULL_HANDLE, c.cursor);
    wc.lpszClassName = c.name;
    RegisterClass(&wc);
  }
}

// Locks only to learn the address, then undoes just its own lock. The pointer holds until FreeData
// runs.
ControlData* DataOf(HWND hwnd) {
  const HGLOBAL block = GetWindowWord(hwnd, kDataBlock);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) return nullptr;
  GlobalUnlock(block);  // the block stays locked from WM_NCCREATE on
  return static_cast<ControlData*>(bytes);
}

bool KeepData(HWND hwnd, HGLOBAL block, ControlData* data) {
  // DataOf casts the block's first byte straight to ControlData, so that base must sit at offset
  // 0.
  const bool atStart = static_cast<void*>(data) == GlobalLock(block);
  GlobalUnlock(block);
  if (!atStart) {
    FreeData(block, data);
    return false;
  }
  DropControlState(hwnd);
  SetWindowWord(hwnd, kDataBlock, block);
  // SetWindowWord returns the previous word, which is zero after the drop whether or not the store
  // worked, so only reading it back shows success.
  if (GetWindowWord(hwnd, kDataBlock) != block) {
    FreeData(block, data);
    return false;
  }
  return true;
}

void DropControlState(HWND hwnd) {
  ControlData* data = DataOf(hwnd);
  if (!data) return;
  const HGLOBAL block = GetWindowWord(hwnd, kDataBlock);
  SetWindowWord(hwnd, kDataBlock, 0);  // gone before the state ends, for any call it makes
  FreeData(block, data);
}

WindowLook LookOf(HWND hwnd) {
  WindowLook look;
  look.style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  // One extra char for the terminator: a text of 5 gets a buffer of 6 and is cut back to the 5
  // copied.
  look.text.resize(size_t(std::max<INT>(GetWindowTextLength(hwnd), 0)) + 1);
  const INT length = GetWindowText(hwnd, look.text.data(), INT(look.text.size()));
  look.text.resize(size_t(std::max<INT>(length, 0)));
  return look;
}

HBRUSH ParentColors(HWND control, HDC hdc, WORD kind) {
  const HWND parent = GetParent(control);
  const LPARAM colorOf = MAKELONG(control, kind);
  const LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, WPARAM(hdc), colorOf) : 0;
  // A zero brush, from the parent or for lack of one, means no answer, so the default colours are
  // set instead.
  return HBRUSH(brush ? brush : DefWindowProc(control, WM_CTLCOLOR, WPARAM(hdc), colorOf));
}

void SelectControlFont(HDC hdc, HFONT font) {
  SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
}

// SendMessage is synchronous: the parent's handler has finished before this returns.
void Notify(HWND control, WORD notice) {
  if (const HWND parent = GetParent(control)) {
    SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELONG(control, notice));
  }
}

void DrawDottedFrame(HDC hdc, const RECT& r) {
  const COLORREF color = GetTextColor(hdc);
  // Right and bottom are exclusive: with left 0 and right 5, dots fall at x 0, 2 and 4.
  for (INT x = r.left; x < r.right; x += 2) {
    SetPixel(hdc, x, r.top, color);
    SetPixel(hdc, x, INT(r.bottom - 1), color);
  }
  for (INT y = r.top; y < r.bottom; y += 2) {
    SetPixel(hdc, r.left, y, color);
    SetPixel(hdc, INT(r.right - 1), y, color);
  }
}

void FrameRectangle(HDC hdc, const RECT& r, HBRUSH brush) {
  // Without this, a rectangle with top and bottom both 10 would still paint rows 9 and 10.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const RECT sides[] = {
      {r.left, r.top, r.right, INT(r.top + 1)},
      {r.left, INT(r.bottom - 1), r.right, r.bottom},
      {r.left, r.top, INT(r.left + 1), r.bottom},
      {INT(r.right - 1), r.top, r.right, r.bottom},
  };
  for (const RECT& s : sides) FillRect(hdc, &s, brush);
}

void FillSysColor(HDC hdc, RECT r, INT sysColor) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const HBRUSH brush = CreateSolidBrush(GetSysColor(sysColor));
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

// An empty rectangle draws nothing, as FrameRectangle turns it away.
void FrameSysColor(HDC hdc, const RECT& r, INT sysColor) {
  const HBRUSH brush = CreateSolidBrush(GetSysColor(sysColor));
  FrameRectangle(hdc, r, brush);
  DeleteObject(brush);
}

}  // namespace win16::controls
