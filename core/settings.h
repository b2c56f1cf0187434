// The user's settings, the texts of the string table, and their profile storage.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

struct SaverSettingsRecord {
  uint16_t pointsOnEdge;
  uint16_t spasticity;
  uint16_t amplitude;
  uint16_t imageDuration;
  uint16_t paletteDuration;
  uint16_t effect;
  uint16_t shifted;
  uint16_t passwordProtected;
};

struct SaverStringsRecord {
  char protectedEntry[22];
  char profileFile[13];
  char passwordSection[22];
  char passwordEntry[16];
  char passwordMismatchText[255];
  char changePasswordCaption[30];
  char wrongOldPasswordText[255];
  char settingsSection[40];
  char helpMemoryText[255];
  char helpFile[13];
};

extern SaverSettingsRecord SaverSettings;
extern SaverStringsRecord SaverStrings;

// Profile keys of the settings in settingsSection; passwordProtected's key is protectedEntry.
extern const char pointsOnEdgeKey[];
extern const char spasticityKey[];
extern const char amplitudeKey[];
extern const char imageDurationKey[];
extern const char paletteDurationKey[];
extern const char effectKey[];
extern const char shiftedKey[];

void LoadSaverStrings(HINSTANCE instance);
void LoadSettings();
// FALSE when the profile could not be written.
BOOL StoreSetting(LPCSTR file, LPCSTR section, LPCSTR key, uint16_t value);

}  // namespace gyrell
