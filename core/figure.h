// The figure: a ring of points that spirals in from the corners to the centre, one ring per frame,
// with one polygon per point between the ring's previous and current positions.
#pragma once

#include "core/settings.h"
#include "palette/palette_channels.h"

#include <win16/win16.h>

#include <bit>
#include <cstdint>

namespace gyrell {

const int16_t FigureRoom = 101;  // points the ring has room for

// A little under 2 pi; the ring's angle step is this divided by the point count.
const float fullTurn = std::bit_cast<float>(0x40C90FD8u);  // 6.283184

struct FigurePoint {
  int16_t x;
  int16_t y;
  int16_t prevX;
  int16_t prevY;
  int16_t colourOffset;
  float angle;
};

struct Figure {
  int16_t pointCount;
  int16_t centreX;
  int16_t centreY;
  float radius;
  float radiusStep;
  float twistDivisor;
  float twistGain;
  int16_t frameCounter;
  FigurePoint points[FigureRoom];
  int32_t imageDurationMs;
  uint32_t nextFigureDeadline;
  int32_t paletteStepIntervalMs;
  PaletteAnimator FAR* animator;
};

void StartFigure(Figure FAR* figure, const SaverSettingsRecord FAR* settings, int16_t clientWidth,
                 int16_t clientHeight, HDC deviceContext);
void ResetRingPoints(Figure FAR* figure);
void AdvanceFigure(Figure FAR* figure);
void DrawFigure(Figure FAR* figure, HDC deviceContext);
void ClearToBlack(HDC deviceContext, int16_t clientWidth, int16_t clientHeight);

}  // namespace gyrell
