// The saver window's procedure: it refuses to open with the cursor in the screen's bottom-right
// corner, starts the animation at the first erase request, runs five frame steps per timer
// message, and tears the animation down when the window is destroyed.
#pragma once

#include "core/figure.h"

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

struct SaverState {
  HWND window;
  HDC deviceContext;
  int16_t clientWidth;
  int16_t clientHeight;
  uint16_t timerId;  // 0 until the saver has started
  Figure figure;
};

extern SaverState saverState;

LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL CursorInCorner();
void StartSaver(HWND window);
void FrameStep();
void StopSaver();

}  // namespace gyrell
