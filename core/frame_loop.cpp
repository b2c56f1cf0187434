/*
 * Drives the animation from window messages through the one global saverState. Its timerId doubles
 * as the started flag that gates both start and teardown, and its figure holds the palette
 * animator that each frame step paces before drawing. Creation, destruction and unhandled messages
 * go on to BaseSaverProc.
 */
#include "core/frame_loop.h"

#include "core/entry.h"
#include "core/rand.h"
#include "core/settings.h"
#include "core/ticks.h"
#include "input/base_saver.h"
#include "palette/palette_timeline.h"

namespace gyrell {

SaverState saverState;

// The bottom-right square of 30 x 30 pixels.
const int16_t cornerSize = 30;

LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Returning -1 from WM_CREATE makes the window's creation fail.
      if (CursorInCorner()) return -1;
      break;
    case WM_ERASEBKGND:
      // Only the first erase request starts the saver; the picture is never erased afterwards.
      if (saverState.timerId == 0) StartSaver(window);
      return 0;
    case WM_TIMER:
      for (int16_t step = 0; step < 5; step++) FrameStep();
      return 0;
    case WM_DESTROY:
      if (saverState.timerId != 0) {
        KillTimer(window, saverState.timerId);
        StopSaver();
      }
      break;
  }
  return BaseSaverProc(window, message, wParam, lParam);
}

BOOL CursorInCorner() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  SetCapture(desktop);
  POINT cursor;
  GetCursorPos(&cursor);
  ReleaseCapture();
  // On a screen 640 pixels wide the limit is 640 - 31 = 609, so x from 610 to 639 counts, exactly
  // 30 columns.
  BOOL inCorner = cursor.x > (int16_t)(GetDeviceCaps(dc, HORZRES) - (cornerSize + 1)) &&
                  cursor.y > (int16_t)(GetDeviceCaps(dc, VERTRES) - (cornerSize + 1));
  ReleaseDC(desktop, dc);
  return inCorner;
}

void StartSaver(HWND window) {
  srand((uint16_t)GetTickCount());
  saverState.window = window;
  // A start that follows a failed SetTimer keeps the DC it already has: the animator's palette is
  // selected into that one.
  if (saverState.deviceContext == NULL_HANDLE) saverState.deviceContext = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  saverState.clientWidth = client.right;
  saverState.clientHeight = client.bottom;
  ClearToBlack(saverState.deviceContext, saverState.clientWidth, saverState.clientHeight);
  LoadSaverStrings(appInstance);
  LoadSettings();
  StartFigure(&saverState.figure, &SaverSettings, saverState.clientWidth, saverState.clientHeight,
              saverState.deviceContext);
  // A failed SetTimer returns 0, so the saver still counts as not started and the next erase
  // request runs all of this again.
  saverState.timerId = SetTimer(window, 0, 1, nullptr);
}

void FrameStep() {
  Figure FAR* figure = &saverState.figure;
  PacePaletteAnimation(figure->animator, figure->paletteStepIntervalMs);
  if (figure->radius > 0.0f) {
    AdvanceFigure(figure);
    DrawFigure(figure, saverState.deviceContext);
    // Each drawn ring pushes the deadline ahead; once radius is no longer above 0 it stands still
    // and the picture stays. Last drawn at tick 5000 with 20000 ms, it is replaced after tick
    // 25000.
    figure->nextFigureDeadline = GetTickCount() + (uint32_t)figure->imageDurationMs;
  }
  if (TickIsLater(GetTickCount(), figure->nextFigureDeadline)) {
    StartFigure(figure, &SaverSettings, saverState.clientWidth, saverState.clientHeight,
                saverState.deviceContext);
  }
}

// The DC is released last, because clearing draws on it and DestroyPaletteAnimator selects the
// previous palette back into it.
void StopSaver() {
  ClearToBlack(saverState.deviceContext, saverState.clientWidth, saverState.clientHeight);
  DestroyPaletteAnimator(saverState.figure.animator);
  saverState.figure.animator = nullptr;
  ReleaseDC(saverState.window, saverState.deviceContext);
}

}  // namespace gyrell
