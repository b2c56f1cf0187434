// The palette's course over time: which effect the next palettes get, the builds, and the paced
// animation steps that blend, rotate or scroll the rows and hand them to the display.
#include "palette/palette_timeline.h"

#include "core/rand.h"
#include "core/ticks.h"
#include "palette/wave_table.h"

#include <cstring>

namespace gyrell {

int16_t currentEffect = Random;

static const size_t RowsBytes = ChannelCount * AnimatedEntries;

void SelectPaletteEffect(PaletteAnimator FAR* animator, int16_t effect, uint16_t shifted) {
  if (effect != -1) currentEffect = effect;
  animator->useRamp = 0;
  animator->useFade = 0;
  animator->useSpikes = rand() % 2;
  switch (currentEffect) {
    case Ramp: animator->useRamp = 1; break;
    case Fade: animator->useFade = 1; break;
    case Smooth: animator->useSpikes = 0; break;
    case Coarse: animator->useSpikes = 1; break;
    default:  // Random, and any value that is no effect
      if (rand() % 6 == 1) animator->useRamp = 1;
      if (!animator->useRamp && rand() % 6 == 1) animator->useFade = 1;
      break;
  }

  animator->randomShifts = shifted;
  for (int16_t c = 0; c < ChannelCount; c++) {
    if (shifted == 0) {
      animator->shift[c] = 1;
    } else {
      int32_t sign = (rand() % 2) ? -1 : 1;
      int32_t magnitude = rand() % 3 + 1;
      animator->shift[c] = sign * magnitude;
    }
  }
}

void SetStrideRange(PaletteAnimator FAR* animator, int16_t range) { animator->strideRange = range; }

void SetRampFactors(PaletteAnimator FAR* animator, float base, float spread) {
  animator->rampBase = base;
  animator->rampSpread = spread;
}

// A new wave, new sampling parameters for every channel, and all 235 entries sampled.  The screen
// shows the new rows from the next step on.
void BuildPalette(PaletteAnimator FAR* animator) {
  animator->nextRebuildMs = GetTickCount() + (uint32_t)animator->paletteDurationMs;

  switch (rand() % 5) {
    case 0:
      MakeTriangleWave();
      AddSpikes(animator);
      break;
    case 1: MakeRandomLevels(); break;
    default:
      CopySineWave();
      AddSpikes(animator);
      break;
  }

  for (int16_t c = 0; c < ChannelCount; c++) {
    animator->stride[c] = rand() % animator->strideRange + 2;
    animator->phase[c] = rand() % AnimatedEntries;
    animator->sampleIndex[c] = 0;
  }
  animator->fadePeriod = rand() % 15 + 5;

  for (int16_t e = 0; e < AnimatedEntries; e++) SampleEntry(animator, e);

  if (animator->useRamp) {
    ApplyBrightnessRamp(animator);
    animator->rotateAll = 1;
  } else {
    animator->rotateAll = 0;
  }
}

// Moves every row by one entry towards entry 0; entry 234 takes the old entry 0.
static void RotateChannels(PaletteAnimator FAR* animator) {
  for (int16_t c = 0; c < ChannelCount; c++) {
    uint8_t FAR* row = animator->channels[c];
    uint8_t first = row[0];
    memmove(row, row + 1, AnimatedEntries - 1);
    row[AnimatedEntries - 1] = first;
  }
}

// One blend from fadeFrom to fadeTo at crossFadePos; the fade ends once the position passes 255.
static void BlendChannels(PaletteAnimator FAR* animator) {
  uint32_t p = animator->crossFadePos;
  const uint8_t FAR* from = (const uint8_t FAR*)animator->fadeFrom;
  const uint8_t FAR* to = (const uint8_t FAR*)animator->fadeTo;
  uint8_t FAR* rows = (uint8_t FAR*)animator->channels;  // the three rows as one block
  for (size_t i = 0; i < RowsBytes; i++) {
    rows[i] = (uint8_t)(((uint32_t)from[i] * (255 - p) + (uint32_t)to[i] * p) >> 8);
  }
  animator->crossFadePos += animator->crossFadeSpeed;
  if (animator->crossFadePos > 255) animator->crossFading = 0;
}

void StepPaletteAnimation(PaletteAnimator FAR* animator) {
  if (TickIsLater(GetTickCount(), animator->nextRebuildMs)) {
    memcpy(animator->fadeFrom, animator->channels, RowsBytes);
    SelectPaletteEffect(animator, -1, animator->randomShifts);
    BuildPalette(animator);
    memcpy(animator->fadeTo, animator->channels, RowsBytes);
    animator->crossFading = 1;
    animator->crossFadePos = 0;
    animator->crossFadeSpeed = rand() % 8 + 8;
  }

  if (!animator->canAnimate) return;
  // A device that turns out to have no palette halts the animation after this step.
  animator->canAnimate = (GetDeviceCaps(animator->dc, RASTERCAPS) & RC_PALETTE) ? 1 : 0;

  if (animator->crossFading) {
    BlendChannels(animator);
  } else if (animator->rotateAll) {
    RotateChannels(animator);
  } else {
    ScrollChannels(animator);
  }

  PALETTEENTRY FAR* entries = animator->logPalette->palPalEntry;
  for (int16_t e = 0; e < AnimatedEntries; e++) {
    entries[e].peRed = animator->channels[0][e];
    entries[e].peGreen = animator->channels[1][e];
    entries[e].peBlue = animator->channels[2][e];
    entries[e].peFlags = PC_RESERVED;
  }
  AnimatePalette(animatedPalette, 0, AnimatedEntries, entries);
}

void RandomPaletteEvent(PaletteAnimator FAR* animator) {
  int16_t r = rand() % 1000;
  if (r == 0) {
    for (int16_t c = 0; c < ChannelCount; c++) animator->shift[c] = -animator->shift[c];
  } else if (r == 1) {
    for (int16_t c = 0; c < ChannelCount; c++) animator->sampleIndex[c] = rand() % 2048;
  }
}

void PacePaletteAnimation(PaletteAnimator FAR* animator, int32_t intervalMs) {
  if (!TickIsLater(GetTickCount(), animator->nextStepMs)) return;
  StepPaletteAnimation(animator);
  if (animator->useRareEvents) RandomPaletteEvent(animator);
  animator->nextStepMs = GetTickCount() + (uint32_t)intervalMs;
}

}  // namespace gyrell
