// Named presets of the setup dialog's seven values, kept in the presets list and stored in the
// settings section under SAVED_0, SAVED_1, ...
//
// A preset text is the name, " ..... [", then points on edge, spasticity, amplitude, image
// duration, palette duration, shifted and effect as decimal numbers separated by commas, and "]".
#pragma once

#include <win16/win16.h>

namespace gyrell {

// Room of every buffer that holds a preset text, terminator included.
const INT presetRoom = 256;

void FillPresetList(HWND list);
void AddBuiltInPresets(HWND list);
void SavePreset(HWND dialog);
void DeletePreset(HWND dialog);
// Both answer FALSE when the profile could not be written.
BOOL StorePresetList(HWND dialog);
BOOL RemovePresetKeys(INT count);
void ApplySelectedPreset(HWND dialog);

}  // namespace gyrell
