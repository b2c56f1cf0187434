// The system's brushes for the system colours, and the colours a control gets when its parent
// leaves WM_CTLCOLOR to DefWindowProc.
#pragma once

#include <win16/win16.h>

namespace win16::user {

// The brush that paints a system colour; made at first use and kept by the system until
// Shutdown.
HBRUSH SystemColorBrush(INT index);
void StartSystemBrushes();
void StopSystemBrushes();

// DefWindowProc's answer to WM_CTLCOLOR: window text on the window colour, or the scroll-bar
// colour for scroll bars; the brush belongs to the system.
HBRUSH DefaultControlColors(HDC hdc, WORD kind);

}  // namespace win16::user
