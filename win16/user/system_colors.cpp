// The system colour brushes and DefWindowProc's control colours.

#include "win16/user/system_colors.h"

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

HBRUSH SystemColorBrush(INT index) {
  // COLOR_ENDCOLORS itself is a valid index, so the array holds one slot more than that number.
  if (index < 0 || index > COLOR_ENDCOLORS) return NULL_HANDLE;
  // A reference, so that the brush made below stays in its slot and later calls return the same
  // handle.
  HBRUSH& brush = SystemBrushes()[size_t(index)];
  // The colour is read only when the brush is made; a creation that fails leaves the slot empty,
  // and the next call tries again.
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

}  // namespace win16::user
