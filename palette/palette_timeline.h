// What the animated palette entries do over time: effect selection, palette builds every palette
// duration, cross-fades, and the paced animation steps that hand the rows to AnimatePalette.
#pragma once

#include "palette/palette_channels.h"

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

enum PaletteEffect : int16_t { Ramp = 0, Fade = 1, Smooth = 2, Coarse = 3, Random = 4 };

extern int16_t currentEffect;  // a PaletteEffect, initially Random

// `effect` is a PaletteEffect, or -1 to keep currentEffect.
void SelectPaletteEffect(PaletteAnimator FAR* animator, int16_t effect, uint16_t shifted);
void SetStrideRange(PaletteAnimator FAR* animator, int16_t range);
void SetRampFactors(PaletteAnimator FAR* animator, float base, float spread);
void BuildPalette(PaletteAnimator FAR* animator);
void StepPaletteAnimation(PaletteAnimator FAR* animator);
void RandomPaletteEvent(PaletteAnimator FAR* animator);
void PacePaletteAnimation(PaletteAnimator FAR* animator, int32_t intervalMs);

}  // namespace gyrell
