// What the standard controls share.

#include "win16/user/controls.h"

#include "win16/kernel/booted.h"

#include <array>

namespace win16::user {

namespace {

// One brush per system colour, made at first use.
using Brushes = std::array<HBRUSH, COLOR_ENDCOLORS + 1>;
kernel::Booted<Brushes> brushes("the system colour brushes");

Brushes& SystemBrushes() { return *brushes; }

}  // namespace

void StartSystemBrushes() { brushes.Start(); }
void StopSystemBrushes() { brushes.Stop(); }

void RegisterControlClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
}

HBRUSH SystemColorBrush(INT index) {
  // COLOR_ENDCOLORS itself is a valid index, which is why the array has one element more than
  // that.
  if (index < 0 || index > COLOR_ENDCOLORS) return NULL_HANDLE;
  HBRUSH& brush = SystemBrushes()[size_t(index)];
  // The slot is a reference, so the new brush is kept for later calls; if creation gave
  // NULL_HANDLE, the next call tries again.
  if (brush == NULL_HANDLE) brush = CreateSolidBrush(GetSysColor(index));
  return brush;
}

HBRUSH DefaultControlColors(HDC hdc, WORD kind) {
  if (kind == CTLCOLOR_SCROLLBAR) {
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(0, 0, 0));
    return SystemColorBrush(COLOR_SCROLLBAR);
  }
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  return SystemColorBrush(COLOR_WINDOW);
}

HBRUSH ParentColors(HWND control, HDC hdc, WORD kind) {
  const HWND parent = GetParent(control);
  const LRESULT brush =
      parent ? SendMessage(parent, WM_CTLCOLOR, WPARAM(hdc), MAKELONG(control, kind)) : 0;
  // With no parent, or a parent that answers 0, the default brush is used and the default colours
  // are set in `hdc`.
  return brush ? HBRUSH(brush) : DefaultControlColors(hdc, kind);
}

void SelectControlFont(HDC hdc, HFONT font) {
  SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
}

// SendMessage returns only after the parent has handled the notice, and the parent may have
// destroyed the control by then.
void Notify(HWND control, WORD notice) {
  if (const HWND parent = GetParent(control)) {
    SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELONG(control, notice));
  }
}

void DrawDottedFrame(HDC hdc, const RECT& r) {
  const COLORREF color = GetTextColor(hdc);
  // Right and bottom lie outside the rectangle: for {0, 0, 6, 4} this dots x = 0, 2, 4 in rows 0
  // and 3, and the next loop y = 0, 2 in columns 0 and 5.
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
  if (r.right <= r.left || r.bottom <= r.top) return;
  // For {0, 0, 10, 10} the strips are row 0, row 9, column 0 and column 9; the corners are filled
  // twice.
  const RECT sides[] = {
      {r.left, r.top, r.right, INT(r.top + 1)},
      {r.left, INT(r.bottom - 1), r.right, r.bottom},
      {r.left, r.top, INT(r.left + 1), r.bottom},
      {INT(r.right - 1), r.top, r.right, r.bottom},
  };
  for (const RECT& s : sides) FillRect(hdc, &s, brush);
}

}  // namespace win16::user
