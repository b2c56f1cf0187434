// The palette animator: three channel rows of 235 colour values, the logical palette that brings
// them to the screen, and the sampling, scrolling and ramp that fill the rows.
#pragma once

#include <win16/win16.h>

#include <bit>
#include <cstdint>

namespace gyrell {

const int16_t AnimatedEntries = 235;
const int16_t ChannelCount = 3;

// Single-precision constants, given by their bits so that every build uses the very same values.
const float FadeScale = std::bit_cast<float>(0x38000200u);    // 1/32766: |sine| to a fade factor
const float RandomScale = std::bit_cast<float>(0x38000100u);  // 1/32767: a draw to a fraction
const float RampFloor = std::bit_cast<float>(0x3A83126Fu);    // 0.001: the ramp restarts below it

struct PaletteAnimator {
  LOGPALETTE FAR* logPalette;
  HGLOBAL recordMemory;
  HGLOBAL logPaletteMemory;
  uint8_t channels[ChannelCount][AnimatedEntries];
  uint8_t fadeFrom[ChannelCount][AnimatedEntries];
  uint8_t fadeTo[ChannelCount][AnimatedEntries];
  int32_t sampleIndex[ChannelCount];
  int32_t stride[ChannelCount];
  int32_t phase[ChannelCount];
  int32_t shift[ChannelCount];
  uint32_t crossFadePos;
  uint32_t crossFadeSpeed;
  int32_t paletteDurationMs;
  uint32_t nextRebuildMs;
  uint32_t nextStepMs;
  float rampBase;
  float rampSpread;
  int16_t strideRange;
  int16_t fadePeriod;
  uint16_t randomShifts;
  uint16_t useFade;
  uint16_t useRamp;
  uint16_t useSpikes;
  uint16_t useRareEvents;
  uint16_t canAnimate;
  uint16_t rotateAll;
  uint16_t crossFading;
  HDC dc;
};

extern HPALETTE animatedPalette;
extern HPALETTE previousPalette;

// Creates the one animator for the saver window's DC (and the wave table when there is none), and
// selects and realizes its black palette in the DC.  NULL when the memory cannot be had.
PaletteAnimator FAR* CreatePaletteAnimator(HDC dc);
// Frees the wave table and the animator, and puts the DC's previous palette back.
BOOL DestroyPaletteAnimator(PaletteAnimator FAR* animator);
void SampleChannelEntry(PaletteAnimator FAR* animator, int16_t channel, int16_t entry);
void SampleEntry(PaletteAnimator FAR* animator, int16_t entry);
void ScrollChannel(PaletteAnimator FAR* animator, int16_t channel);
void ScrollChannels(PaletteAnimator FAR* animator);
void ApplyBrightnessRamp(PaletteAnimator FAR* animator);

}  // namespace gyrell
