// Named presets of the setup dialog's seven values, kept in the presets list and stored in the
// settings section under SAVED_0, SAVED_1, ...
//
// A preset text is the name, " ..... [", then points on edge, spasticity, amplitude, image
// duration, palette duration, shifted and effect as decimal numbers separated by commas, and "]".
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

// Room of every buffer that holds a preset text, terminator included.
const INT presetRoom = 256;

// The stored presets that the list could not take when it was filled (it holds at most 32767
// items): in the profile they follow the list's items, from SAVED_first on, and every store
// keeps them after the items it writes.
struct UnlistedPresets {
  int32_t first;
  int32_t count;
};
extern UnlistedPresets unlistedPresets;

void FillPresetList(HWND list);
void AddBuiltInPresets(HWND list);
// FALSE when the list is full and the preset could not be added.
BOOL SavePreset(HWND dialog);
void DeletePreset(HWND dialog);
// Both answer FALSE when the profile could not be written.
BOOL StorePresetList(HWND dialog);
BOOL RemovePresetKeys(INT count);
void ApplySelectedPreset(HWND dialog);

}  // namespace gyrell
