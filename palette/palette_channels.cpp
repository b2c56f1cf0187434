// The palette animator's record and logical palette, and the operations that fill its channel
// rows from the wave table: sampling, scrolling and the brightness ramp.
#include "palette/palette_channels.h"

#include "core/rand.h"
#include "palette/wave_table.h"

#include <cstring>

namespace gyrell {

HPALETTE animatedPalette = NULL_HANDLE;
HPALETTE previousPalette = NULL_HANDLE;

static const WORD PaletteVersion = 0x300;

// Allocates a zero-filled movable block and locks it for its whole life.
static LPVOID AllocLocked(DWORD bytes, HGLOBAL& memory) {
  memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  return memory ? GlobalLock(memory) : nullptr;
}

static void FreeLocked(HGLOBAL memory) {
  if (!memory) return;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

static void FreeWaveTable() {
  FreeLocked(waveTableMemory);
  waveTableMemory = NULL_HANDLE;
  waveTable = nullptr;
}

PaletteAnimator FAR* CreatePaletteAnimator(HDC dc) {
  bool newTable = waveTable == nullptr;
  if (newTable) {
    waveTable = (int16_t FAR*)AllocLocked(WaveTableSize * sizeof(int16_t), waveTableMemory);
  }
  HGLOBAL recordMemory = NULL_HANDLE;
  HGLOBAL logPaletteMemory = NULL_HANDLE;
  PaletteAnimator FAR* animator =
      (PaletteAnimator FAR*)AllocLocked(sizeof(PaletteAnimator), recordMemory);
  LOGPALETTE FAR* logPalette = (LOGPALETTE FAR*)AllocLocked(
      sizeof(LOGPALETTE) + (AnimatedEntries - 1) * sizeof(PALETTEENTRY), logPaletteMemory);
  if (waveTable == nullptr || animator == nullptr || logPalette == nullptr) {
    FreeLocked(logPaletteMemory);
    FreeLocked(recordMemory);
    if (newTable) FreeWaveTable();
    return nullptr;
  }

  animator->recordMemory = recordMemory;
  animator->crossFading = 0;
  animator->logPaletteMemory = logPaletteMemory;
  animator->logPalette = logPalette;
  PALETTEENTRY FAR* entries = logPalette->palPalEntry;
  for (int16_t e = 0; e < AnimatedEntries; e++) entries[e].peFlags = PC_RESERVED;
  logPalette->palNumEntries = AnimatedEntries;
  logPalette->palVersion = PaletteVersion;

  animator->useRareEvents = rand() % 2;
  animator->canAnimate = 1;
  animator->dc = dc;
  animator->paletteDurationMs = 15000;
  animator->randomShifts = 1;
  animator->useRamp = 0;
  animator->useSpikes = 0;
  animator->useFade = 0;
  animator->nextStepMs = GetTickCount();
  animator->rotateAll = 0;
  animator->nextRebuildMs = 0;
  animator->rampBase = 0.5f;
  animator->rampSpread = 0.4f;

  animatedPalette = CreatePalette(logPalette);
  previousPalette = SelectPalette(dc, animatedPalette, FALSE);
  RealizePalette(dc);
  return animator;
}

BOOL DestroyPaletteAnimator(PaletteAnimator FAR* animator) {
  if (animator == nullptr) return TRUE;
  FreeWaveTable();

  UnrealizeObject(previousPalette);
  SelectPalette(animator->dc, previousPalette, FALSE);
  RealizePalette(animator->dc);
  DeleteObject(animatedPalette);
  animatedPalette = NULL_HANDLE;
  previousPalette = NULL_HANDLE;

  FreeLocked(animator->logPaletteMemory);
  FreeLocked(animator->recordMemory);  // the record itself: nothing of it is read after this
  return TRUE;
}

// Takes the next sample of one channel into `entry`: the magnitude of the wave at
// sampleIndex * stride + phase, as a byte, darkened by the rectified sine when fading.
void SampleChannelEntry(PaletteAnimator FAR* animator, int16_t channel, int16_t entry) {
  int32_t n = animator->sampleIndex[channel];
  // The low 32 bits of the product; the index is never negative, so masking is the modulo.
  uint32_t position =
      (uint32_t)n * (uint32_t)animator->stride[channel] + (uint32_t)animator->phase[channel];
  int32_t w = waveTable[position & (WaveTableSize - 1)];
  uint8_t value = (uint8_t)((w < 0 ? -w : w) >> 6);
  if (animator->useFade) {
    uint32_t fadePosition = (uint32_t)n * (uint32_t)(int32_t)animator->fadePeriod;
    int32_t s = SineTable[fadePosition & (WaveTableSize - 1)];
    double factor = (double)(s < 0 ? -s : s) * (double)FadeScale;
    value = (uint8_t)(value * factor);
  }
  animator->channels[channel][entry] = value;
  animator->sampleIndex[channel] = n + 1;
}

void SampleEntry(PaletteAnimator FAR* animator, int16_t entry) {
  for (int16_t c = 0; c < ChannelCount; c++) SampleChannelEntry(animator, c, entry);
}

// Moves row `channel` by its shift and samples the entries that fall free: a positive shift runs
// the colours towards entry 0 and samples at the top end, a negative one the other way.
void ScrollChannel(PaletteAnimator FAR* animator, int16_t channel) {
  uint8_t FAR* row = animator->channels[channel];
  int16_t s = (int16_t)animator->shift[channel];
  if (s > 0) {
    memmove(row, row + s, AnimatedEntries - s);
    for (int16_t e = AnimatedEntries - s; e < AnimatedEntries; e++) {
      SampleChannelEntry(animator, channel, e);
    }
  } else {
    int16_t n = -s;
    memmove(row + n, row, AnimatedEntries - n);
    for (int16_t e = n - 1; e >= 0; e--) SampleChannelEntry(animator, channel, e);
  }
}

void ScrollChannels(PaletteAnimator FAR* animator) {
  for (int16_t c = 0; c < ChannelCount; c++) ScrollChannel(animator, c);
}

// Darkens the entries geometrically by a random factor f in rampBase..rampBase + rampSpread; once
// the multiplier falls to 0.001 the run restarts at full brightness.
void ApplyBrightnessRamp(PaletteAnimator FAR* animator) {
  int16_t r = rand();
  float f = (float)((double)r * RandomScale * animator->rampSpread + animator->rampBase);
  double m = 1.0;
  for (int16_t e = 0; e < AnimatedEntries; e++) {
    if (m > RampFloor) {
      for (int16_t c = 0; c < ChannelCount; c++) {
        animator->channels[c][e] = (uint8_t)(animator->channels[c][e] * m);
      }
    } else {
      m = 1.0;
    }
    m = m * f;
  }
}

}  // namespace gyrell
