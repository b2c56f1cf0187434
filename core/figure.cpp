#include "core/figure.h"

#include "core/rand.h"
#include "palette/palette_timeline.h"

#include <cmath>

namespace gyrell {

static const float oneThreeHundredth = (float)(1.0 / 300.0);

// A random fraction 0..1, never stored as a float.
static double RandomFraction() { return rand() * (double)RandomScale; }

void StartFigure(Figure FAR* figure, const SaverSettingsRecord FAR* settings, int16_t clientWidth,
                 int16_t clientHeight, HDC deviceContext) {
  // A hand-edited profile may hold any count; the ring has room for FigureRoom points and needs
  // at least two, since a lone point's polygons join it to itself and have no size.
  uint16_t points = settings->pointsOnEdge;
  if (points < 2) points = 2;
  if (points > FigureRoom) points = FigureRoom;
  figure->pointCount = (int16_t)points;

  // A spasticity of 301 would make the divisor 0 and the twist NaN.
  int16_t twistScale = (int16_t)(301 - settings->spasticity);
  if (twistScale == 0) twistScale = 1;
  figure->twistDivisor = (float)((RandomFraction() + 3.0) * twistScale);
  figure->twistGain = (float)(settings->amplitude * (double)oneThreeHundredth);
  // The hold counts unsigned: one of 32768 seconds or more would lie in the past as a signed
  // count and start a new figure at every step.
  figure->imageDurationMs = (int32_t)1000 * settings->imageDuration;

  BOOL createdAnimator = FALSE;
  if (figure->animator == nullptr) {
    figure->animator = CreatePaletteAnimator(deviceContext);
    createdAnimator = TRUE;
  }
  PaletteAnimator FAR* animator = figure->animator;
  animator->paletteDurationMs = (int32_t)1000 * (int16_t)settings->paletteDuration;
  animator->randomShifts = settings->shifted;
  SelectPaletteEffect(animator, (int16_t)settings->effect, animator->randomShifts);
  SetRampFactors(animator, 0.6f, 0.2f);
  SetStrideRange(animator, (int16_t)(rand() % 6 + 4));
  if (createdAnimator) BuildPalette(animator);

  figure->centreX = (int16_t)(clientWidth / 2);
  figure->centreY = (int16_t)(clientHeight / 2);
  double halfWidth = (int16_t)(clientWidth / 2);
  double halfHeight = (int16_t)(clientHeight / 2);
  figure->radius = (float)std::sqrt(halfHeight * halfHeight + halfWidth * halfWidth);
  figure->radiusStep = (float)(RandomFraction() * 6.0 + 3.0);

  ResetRingPoints(figure);
  AdvanceFigure(figure);  // the start ring, joined to the next by the first drawn frame
  figure->frameCounter = 1;
  figure->paletteStepIntervalMs = rand() % 20 + 30;
}

void ResetRingPoints(Figure FAR* figure) {
  float angleStep = (float)((double)fullTurn / figure->pointCount);
  float a = 0.0f;
  int16_t pattern = (int16_t)(rand() % 3);
  for (int16_t i = (int16_t)(figure->pointCount - 1); i >= 0; i--) {
    FigurePoint FAR* point = &figure->points[i];
    point->x = figure->centreX;
    point->y = figure->centreY;
    point->angle = a;
    point->colourOffset = (pattern != 0 && (i & 1)) ? (int16_t)(figure->pointCount - i) : i;
    a = (float)((double)a + angleStep);
  }
}

// The low 16 bits of the product, truncated toward zero, added to the centre.
static int16_t Place(int16_t centre, double product) {
  return (int16_t)(uint16_t)(centre + (int32_t)product);
}

void AdvanceFigure(Figure FAR* figure) {
  for (int16_t i = (int16_t)(figure->pointCount - 1); i >= 0; i--) {
    FigurePoint FAR* point = &figure->points[i];
    point->prevX = point->x;
    point->prevY = point->y;
    point->x = Place(figure->centreX, std::sin((double)point->angle) * figure->radius);
    point->y = Place(figure->centreY, std::cos((double)point->angle) * figure->radius);
  }
  figure->radius = figure->radius - figure->radiusStep;
  double twist =
      std::sin((double)figure->radius / figure->twistDivisor) * (double)figure->twistGain;
  for (int16_t i = (int16_t)(figure->pointCount - 1); i >= 0; i--) {
    figure->points[i].angle = (float)(figure->points[i].angle + twist);
  }
}

void DrawFigure(Figure FAR* figure, HDC deviceContext) {
  SelectObject(deviceContext, GetStockObject(NULL_PEN));
  for (int16_t i = 0; i < figure->pointCount; i++) {
    const FigurePoint FAR* point = &figure->points[i];
    int16_t entry = (int16_t)((int16_t)(point->colourOffset + figure->frameCounter) % 235);
    SelectObject(deviceContext, CreateSolidBrush(PALETTEINDEX(entry)));
    const FigurePoint FAR* next = &figure->points[(i + 1) % figure->pointCount];
    POINT corners[4] = {
        {point->x, point->y},
        {next->x, next->y},
        {next->prevX, next->prevY},
        {point->prevX, point->prevY},
    };
    Polygon(deviceContext, corners, 4);
    DeleteObject(SelectObject(deviceContext, GetStockObject(NULL_BRUSH)));
  }
  figure->frameCounter = (int16_t)(figure->frameCounter + 1);
}

void ClearToBlack(HDC deviceContext, int16_t clientWidth, int16_t clientHeight) {
  PatBlt(deviceContext, 0, 0, clientWidth, clientHeight, BLACKNESS);
}

}  // namespace gyrell
