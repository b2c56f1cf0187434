/*
 * Fills two global records, one from the string table and one from a private profile file, and
 * writes single values back as text. LoadSaverStrings has to run before LoadSettings, because the
 * profile's file name, its section and the key of the password flag are themselves string
 * resources.
 */
#include "core/settings.h"

#include "resources/resource_ids.h"

namespace gyrell {

SaverSettingsRecord SaverSettings;
SaverStringsRecord SaverStrings;

// These texts are what a stored profile contains, so changing one makes the saved value go unread
// and the default apply.
const char pointsOnEdgeKey[] = "Gyrell";
const char spasticityKey[] = "Scale";
const char amplitudeKey[] = "Amplitude";
const char imageDurationKey[] = "Duration";
const char paletteDurationKey[] = "Tweak";
const char effectKey[] = "Effect";
const char shiftedKey[] = "Shifted";

// Each size is that of the destination array, terminator included, so a longer text is cut short:
// profileFile keeps at most 12 characters.
void LoadSaverStrings(HINSTANCE instance) {
  LoadString(instance, IDS_PROTECTEDENTRY, SaverStrings.protectedEntry,
             sizeof SaverStrings.protectedEntry);
  LoadString(instance, IDS_PROFILEFILE, SaverStrings.profileFile, sizeof SaverStrings.profileFile);
  LoadString(instance, IDS_PASSWORDSECTION, SaverStrings.passwordSection,
             sizeof SaverStrings.passwordSection);
  LoadString(instance, IDS_PASSWORDENTRY, SaverStrings.passwordEntry,
             sizeof SaverStrings.passwordEntry);
  LoadString(instance, IDS_PASSWORDMISMATCH, SaverStrings.passwordMismatchText,
             sizeof SaverStrings.passwordMismatchText);
  LoadString(instance, IDS_CHANGEPASSWORDCAPTION, SaverStrings.changePasswordCaption,
             sizeof SaverStrings.changePasswordCaption);
  LoadString(instance, IDS_WRONGOLDPASSWORD, SaverStrings.wrongOldPasswordText,
             sizeof SaverStrings.wrongOldPasswordText);
  LoadString(instance, IDS_SETTINGSSECTION, SaverStrings.settingsSection,
             sizeof SaverStrings.settingsSection);
  LoadString(instance, IDS_HELPMEMORY, SaverStrings.helpMemoryText,
             sizeof SaverStrings.helpMemoryText);
  LoadString(instance, IDS_HELPFILE, SaverStrings.helpFile, sizeof SaverStrings.helpFile);
}

// A missing file, section or key yields defaultValue.
static uint16_t ReadSetting(LPCSTR key, INT defaultValue) {
  return GetPrivateProfileInt(SaverStrings.settingsSection, key, defaultValue,
                              SaverStrings.profileFile);
}

// Every field has its own default, so the record is complete even without a profile, for example
// with 60 for pointsOnEdge.
void LoadSettings() {
  SaverSettings.pointsOnEdge = ReadSetting(pointsOnEdgeKey, 60);
  SaverSettings.spasticity = ReadSetting(spasticityKey, 300);
  SaverSettings.amplitude = ReadSetting(amplitudeKey, 20);
  SaverSettings.imageDuration = ReadSetting(imageDurationKey, 20);
  SaverSettings.paletteDuration = ReadSetting(paletteDurationKey, 15);
  SaverSettings.effect = ReadSetting(effectKey, 4);
  SaverSettings.passwordProtected = ReadSetting(SaverStrings.protectedEntry, 0);
  SaverSettings.shifted = ReadSetting(shiftedKey, 1);
}

// The value is written as unsigned decimal, the form ReadSetting reads back; a uint16_t needs at
// most 5 digits, well within the buffer.
BOOL StoreSetting(LPCSTR file, LPCSTR section, LPCSTR key, uint16_t value) {
  char text[40];
  wsprintf(text, "%u", value);
  return WritePrivateProfileString(section, key, text, file);
}

}  // namespace gyrell
