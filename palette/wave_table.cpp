// The waveform generators.  Each one rewrites the whole table in place; all values stay within
// -16383..+16383, so |entry| >> 6 always fits a colour byte.
#include "palette/wave_table.h"

#include "core/rand.h"
#include "palette/palette_channels.h"

namespace gyrell {

int16_t FAR* waveTable = nullptr;
HGLOBAL waveTableMemory = NULL_HANDLE;

const int32_t WavePeak = 16383;

// Rises from 0 in steps of 31, bouncing off +-16383.  Not periodic over the 2048 entries.
void MakeTriangleWave() {
  int32_t value = 0;
  int32_t step = 31;
  for (int16_t i = 0; i < WaveTableSize; i++) {
    waveTable[i] = (int16_t)value;
    value += step;
    if (value >= WavePeak) {
      value = WavePeak;
      step = -step;
    } else if (value <= -WavePeak) {
      value = -WavePeak;
      step = -step;
    }
  }
}

void CopySineWave() {
  for (int16_t i = 0; i < WaveTableSize; i++) waveTable[i] = SineTable[i];
}

// Random levels held for 60 entries each, the first entry made equal to the last, then smoothed
// into soft hills.  The ends are never smoothed, so they stay equal.
void MakeRandomLevels() {
  int16_t level = 0;
  for (int16_t i = 0; i < WaveTableSize; i++) {
    if (i % 60 == 0) {
      int16_t sign = (rand() % 2) ? -1 : 1;
      int16_t magnitude = rand() % 16383;
      level = sign * magnitude;
    }
    waveTable[i] = level;
  }
  waveTable[0] = waveTable[WaveTableSize - 1];
  for (int16_t pass = 0; pass < 110; pass++) SmoothWave();
}

// Overwrites three-entry spikes of random height at random places, then smooths them out.
void AddSpikes(PaletteAnimator FAR* animator) {
  if (!animator->useSpikes) return;
  int16_t spikes = rand() % 85 + 32;
  int16_t passes = rand() % 48 + 48;
  for (int16_t k = 0; k < spikes; k++) {
    int16_t p = rand() % 2040 + 4;
    int16_t value = rand() % 16383;
    waveTable[p + 1] = value;
    waveTable[p] = value;
    waveTable[p - 1] = value;
  }
  for (int16_t pass = 0; pass < passes; pass++) SmoothWave();
}

// One in-place pass of three-term averages over entries 1..2046; entry i-1 already holds its new
// value when entry i is averaged.  The division truncates toward zero.
void SmoothWave() {
  for (int16_t i = 1; i < WaveTableSize - 1; i++) {
    int32_t sum = (int32_t)waveTable[i - 1] + waveTable[i] + waveTable[i + 1];
    waveTable[i] = (int16_t)(sum / 3);
  }
}

}  // namespace gyrell
