// The settings record and its profile storage, the string table and the module's resources.
#include "saver_fixture.h"

#include <cstring>

namespace gyrell::test {
namespace {

using SettingsTest = SaverTest;

TEST_F(SettingsTest, StringTableHoldsTheProgramsTexts) {
  LoadSaverStrings(instance);
  // Built only after LoadSaverStrings has run, since each row takes its text from SaverStrings.
  struct Case {
    const char* field;
    const char* expected;
  };
  const Case cases[] = {
      {SaverStrings.protectedEntry, "PWProtected"},
      {SaverStrings.profileFile, "control.ini"},
      {SaverStrings.passwordSection, "ScreenSaver"},
      {SaverStrings.passwordEntry, "Password"},
      {SaverStrings.passwordMismatchText,
       "The values for New Password and Retype New Password do not match.\n\nTry again."},
      {SaverStrings.changePasswordCaption, "Change Password"},
      {SaverStrings.wrongOldPasswordText,
       "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then "
       "try again."},
      {SaverStrings.settingsSection, "Screen Saver.Gyrell"},
      {SaverStrings.helpMemoryText,
       "Not enough memory to start Help.\n\nQuit one or more applications to increase available "
       "memory, and then try again."},
      {SaverStrings.helpFile, "control.hlp"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.field, c.expected);

  char name[40];
  // LoadString returns the characters copied without the ending zero: "KX Gyrell" has 9.
  EXPECT_EQ(LoadString(instance, 1, name, sizeof name), 9);
  EXPECT_STREQ(name, "KX Gyrell");
}

TEST_F(SettingsTest, ModuleIsNamedAsAScreenSaverAndCarriesOneIconGroup) {
  EXPECT_STREQ(ModuleDefinition.name, "GYRELL");
  EXPECT_STREQ(ModuleDefinition.description, "SCRNSAVE : KX Gyrell");
  // An ASSERT, because the lines below index icons[0] and must not run without an icon.
  ASSERT_EQ(ModuleDefinition.iconCount, 1);
  EXPECT_EQ(ModuleDefinition.icons[0].id, 102);
  for (int row = 0; row < 32; row++) {
    const char* pixels = ModuleDefinition.icons[0].rows[row];
    ASSERT_EQ(std::strlen(pixels), 32u) << "row " << row;
    // strspn counts the leading characters found in the set, so 32 means the whole row is valid; a
    // stray character at index 5 would give 5.
    EXPECT_EQ(std::strspn(pixels, ".0123456789ABCDEF"), 32u) << "row " << row;
  }
  EXPECT_NE(LoadIcon(instance, MAKEINTRESOURCE(102)), NULL_HANDLE);
  EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(100)), NULL_HANDLE);  // what the class asks for
}

TEST_F(SettingsTest, MissingSettingsGiveTheDefaults) {
  LoadSaverStrings(instance);
  // A field that LoadSettings failed to write would keep this 1 instead of, say, 60.
  SaverSettings = {1, 1, 1, 1, 1, 1, 1, 1};
  LoadSettings();
  EXPECT_EQ(SaverSettings.pointsOnEdge, 60);
  EXPECT_EQ(SaverSettings.spasticity, 300);
  EXPECT_EQ(SaverSettings.amplitude, 20);
  EXPECT_EQ(SaverSettings.imageDuration, 20);
  EXPECT_EQ(SaverSettings.paletteDuration, 15);
  EXPECT_EQ(SaverSettings.effect, 4);
  EXPECT_EQ(SaverSettings.passwordProtected, 0);
  EXPECT_EQ(SaverSettings.shifted, 1);
}

TEST_F(SettingsTest, StoreSettingWritesUnsignedDecimal) {
  // 65535 is the largest uint16_t; formatted as a signed 16-bit number it would come out as "-1".
  const struct {
    uint16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {600, "600"}, {1000, "1000"}, {65535, "65535"}};
  for (const auto& c : cases) {
    StoreSetting("control.ini", "Screen Saver.Gyrell", "Duration", c.value);
    char text[40];
    // The fallback "missing" matches no expected text, so a key that was never written fails the
    // comparison.
    GetPrivateProfileString("Screen Saver.Gyrell", "Duration", "missing", text, sizeof text,
                            "control.ini");
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(SettingsTest, StoredSettingsLoadBackUnchanged) {
  LoadSaverStrings(instance);
  const SaverSettingsRecord stored = {100, 1, 200, 600, 1000, 2, 0, 1};
  const struct {
    const char* key;
    uint16_t value;
  } settings[] = {
      {pointsOnEdgeKey, stored.pointsOnEdge},
      {spasticityKey, stored.spasticity},
      {amplitudeKey, stored.amplitude},
      {imageDurationKey, stored.imageDuration},
      {effectKey, stored.effect},
      {paletteDurationKey, stored.paletteDuration},
      {SaverStrings.protectedEntry, stored.passwordProtected},
      {shiftedKey, stored.shifted},
  };
  for (const auto& s : settings)
    StoreSetting(SaverStrings.profileFile, SaverStrings.settingsSection, s.key, s.value);
  LoadSettings();
  EXPECT_EQ(std::memcmp(&SaverSettings, &stored, sizeof stored), 0);

  char text[40];
  GetPrivateProfileString("Screen Saver.Gyrell", "Gyrell", "", text, sizeof text, "control.ini");
  EXPECT_STREQ(text, "100");
}

TEST_F(SettingsTest, ProtectionKeyFollowsTheStringTable) {
  STRINGRESOURCE strings[32];
  UINT count = ModuleDefinition.stringCount;
  ASSERT_LE(count, 32u);
  for (UINT i = 0; i < count; i++) {
    strings[i] = ModuleDefinition.strings[i];
    if (strings[i].id == 1000) strings[i].text = "Locked";
  }
  MODULEDEFINITION renamed = ModuleDefinition;
  renamed.strings = strings;
  LoadSaverStrings(win16::kernel::LoadModule(renamed));
  ASSERT_STREQ(SaverStrings.protectedEntry, "Locked");

  WriteSetting("PWProtected", "1");
  WriteSetting("Locked", "0");
  LoadSettings();
  EXPECT_EQ(SaverSettings.passwordProtected, 0);
  StoreSetting(SaverStrings.profileFile, SaverStrings.settingsSection, SaverStrings.protectedEntry,
               1);
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Locked", 7, "control.ini"), 1);
}

// LoadSettings does not clamp: 500 and 301 arrive in the record unchanged, so code using it cannot
// assume limited values.
TEST_F(SettingsTest, OutOfRangeValuesLoadAsStored) {
  LoadSaverStrings(instance);
  WriteSetting("Gyrell", "500");
  WriteSetting("Scale", "301");
  LoadSettings();
  EXPECT_EQ(SaverSettings.pointsOnEdge, 500);
  EXPECT_EQ(SaverSettings.spasticity, 301);
}

}  // namespace
}  // namespace gyrell::test
