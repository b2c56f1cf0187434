// Drawing through a window's DC as USER provides it: the saver's figure frame in a full-screen
// window, alone and with a window that keeps the pixels under it (the password prompt) in the
// middle, so that part of every frame lands in its saved pixels.

#include "win16/platform.h"

#include <benchmark/benchmark.h>
#include <win16/win16.h>

#include <cmath>
#include <vector>

namespace {

constexpr HINSTANCE kInstance = 0x0100;

HWND Popup(const char* cls, UINT classStyle, RECT r) {
  WNDCLASS wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = kInstance;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, r.left, r.top, INT(r.right - r.left),
                      INT(r.bottom - r.top), NULL_HANDLE, NULL_HANDLE, kInstance, nullptr);
}

// state.range(0): 1 with the prompt up.
void BM_FigureFrameInAWindow(benchmark::State& state) {
  win16::Shutdown();
  win16::Boot({.screenWidth = 1920, .screenHeight = 1080});
  const HWND saver = Popup("Saver", 0, RECT{0, 0, 1920, 1080});
  if (state.range(0)) Popup("Prompt", CS_SAVEBITS, RECT{760, 440, 1160, 640});
  const HDC dc = GetDC(saver);
  constexpr int kPoints = 100;
  std::vector<POINT> outer(kPoints), inner(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double a = 6.283184 * i / kPoints;
    outer[i] = POINT{INT(960 + std::sin(a) * 150.0), INT(540 + std::cos(a) * 150.0)};
    inner[i] = POINT{INT(960 + std::sin(a + 0.02) * 144.0), INT(540 + std::cos(a + 0.02) * 144.0)};
  }
  SelectObject(dc, GetStockObject(NULL_PEN));
  int frame = 1;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      const int j = (i + 1) % kPoints;
      const HBRUSH brush = CreateSolidBrush(RGB(i, frame & 0xFF, 0));
      SelectObject(dc, brush);
      const POINT quad[4] = {inner[i], inner[j], outer[j], outer[i]};
      Polygon(dc, quad, 4);
      DeleteObject(SelectObject(dc, GetStockObject(NULL_BRUSH)));
    }
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  ReleaseDC(saver, dc);
}
BENCHMARK(BM_FigureFrameInAWindow)->ArgName("prompt")->Arg(0)->Arg(1);

}  // namespace
