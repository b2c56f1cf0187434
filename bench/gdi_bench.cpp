// The GDI work of the saver: one figure frame of polygons, and one palette animation step.

#include "win16/gdi/dc.h"
#include "win16/platform.h"

#include <benchmark/benchmark.h>
#include <win16/win16.h>

#include <cmath>
#include <vector>

namespace {

// No window is created for this handle; FullScreen recognises the value and supplies its geometry.
constexpr HWND kSaverWindow = 0x4000;

// A full-screen window on a 1920 x 1080 screen, as the saver's.
bool FullScreen(HWND hwnd, bool, win16::gdi::DcGeometry& out) {
  if (hwnd != kSaverWindow) return false;
  out.origin = POINT{0, 0};
  out.visible = win16::gdi::Region::FromRect(RECT{0, 0, 1920, 1080});
  return true;
}

struct Saver {
  HDC dc;
  HPALETTE palette;
};

// The benchmarks leave the platform running when they return, so it is shut down here before each
// new boot.
Saver StartSaver() {
  win16::Shutdown();
  win16::Boot({.screenWidth = 1920, .screenHeight = 1080});
  win16::gdi::SetGeometryProvider(FullScreen);
  const HDC dc = GetDC(kSaverWindow);
  // LOGPALETTE already holds one entry, so this leaves room for one more than is used.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 235 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 235;
  // AnimatePalette changes only entries marked PC_RESERVED; without the flag the animation
  // benchmark would change nothing.
  for (int i = 0; i < 235; ++i) (&lp->palPalEntry[0])[i] = PALETTEENTRY{0, 0, 0, PC_RESERVED};
  const HPALETTE palette = CreatePalette(lp);
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  return Saver{dc, palette};
}

void BM_FigureFrame(benchmark::State& state) {
  const Saver saver = StartSaver();
  constexpr int kPoints = 100;
  std::vector<POINT> outer(kPoints), inner(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double a = 6.283184 * i / kPoints;
    outer[i] = POINT{INT(960 + std::sin(a) * 500.0), INT(540 + std::cos(a) * 500.0)};
    // The inner ring is 6 pixels smaller and turned by 0.02 radians: point 0 is (960, 1040)
    // outside and (969, 1033) inside.
    inner[i] = POINT{INT(960 + std::sin(a + 0.02) * 494.0), INT(540 + std::cos(a + 0.02) * 494.0)};
  }
  SelectObject(saver.dc, GetStockObject(NULL_PEN));
  int frame = 1;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      const int j = (i + 1) % kPoints;
      // The colours move on by one entry a frame and wrap at 235: quad 99 takes entry 100 in frame
      // 1 and entry 0 in frame 136.
      const HBRUSH brush = CreateSolidBrush(PALETTEINDEX((i + frame) % 235));
      SelectObject(saver.dc, brush);
      const POINT quad[4] = {inner[i], inner[j], outer[j], outer[i]};
      Polygon(saver.dc, quad, 4);
      // Selecting the stock brush hands back the solid one, which must be out of the DC before it
      // is deleted.
      DeleteObject(SelectObject(saver.dc, GetStockObject(NULL_BRUSH)));
    }
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FigureFrame);

void BM_AnimatePalette235(benchmark::State& state) {
  const Saver saver = StartSaver();
  std::vector<PALETTEENTRY> entries(235);
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < 235; ++i) {
      // The step gives each call new reds and greens; BYTE keeps the low 8 bits, so 2 * 200
      // becomes 144.
      entries[i] = PALETTEENTRY{BYTE(i + step), BYTE(2 * i + step), BYTE(3 * i), PC_RESERVED};
    }
    AnimatePalette(saver.palette, 0, 235, entries.data());
    ++step;
  }
}
BENCHMARK(BM_AnimatePalette235);

// ClearToBlack of the whole screen.
void BM_ClearScreen(benchmark::State& state) {
  const Saver saver = StartSaver();
  for (auto _ : state) PatBlt(saver.dc, 0, 0, 1920, 1080, BLACKNESS);
}
BENCHMARK(BM_ClearScreen);

}  // namespace
