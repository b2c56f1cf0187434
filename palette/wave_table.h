// The program-wide waveform that every palette is sampled from, its generators, and the constant
// sine table.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

struct PaletteAnimator;

const int16_t WaveTableSize = 2048;

extern int16_t FAR* waveTable;  // null while no table exists
extern HGLOBAL waveTableMemory;
extern const int16_t SineTable[WaveTableSize];

void MakeTriangleWave();
void CopySineWave();
void MakeRandomLevels();
void AddSpikes(PaletteAnimator FAR* animator);
void SmoothWave();

}  // namespace gyrell
