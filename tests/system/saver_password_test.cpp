// The password scramble and the check that guards the end of the saver.
#include "saver_fixture.h"

#include "password/prompt.h"
#include "password/scramble.h"

#include <cstring>
#include <string>

namespace gyrell::test {
namespace {

class PasswordTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    LoadSaverStrings(instance);
  }

  static std::string Scrambled(std::string text) {
    char buffer[PasswordRoom] = {};
    std::strncpy(buffer, text.c_str(), PasswordRoom - 1);
    ScramblePassword(buffer);
    return buffer;
  }
};

TEST_F(PasswordTest, MixingStepsProduceOnlyAcceptedBytes) {
  const struct {
    uint8_t byte;
    uint16_t value;
    uint16_t changed;
    uint8_t after;
  } cases[] = {
      {0x41, 0x01, 1, 0x40},   {0x41, 0x41, 0, 0x41},  // 0x00
      {0x41, 0x61, 0, 0x41},                           // 0x20, a blank
      {0x41, 0x7C, 0, 0x41},                           // '='
      {0x41, 0x1A, 0, 0x41},   {0x41, 0x1C, 0, 0x41},  // '[' and ']'
      {0x41, 0x3E, 0, 0x41},                           // 0x7F
      {0x41, 0xD0, 1, 0x91},   {0x41, 0xD3, 1, 0x92},  // the two quotes
      {0x41, 0xD2, 0, 0x41},                           // 0x93
      {0x41, 0xDE, 0, 0x41},                           // 0x9F
      {0x41, 0xE1, 1, 0xA0},   {0x41, 0xBE, 1, 0xFF},
      {0x41, 0x0161, 0, 0x41},  // only the low 8 bits count
      {0x41, 0x0100, 1, 0x41},  // accepted, though the same
  };
  for (const auto& c : cases) {
    uint8_t byte = c.byte;
    EXPECT_EQ(MixPasswordByte(&byte, c.value), c.changed) << std::hex << c.value;
    EXPECT_EQ(byte, c.after) << std::hex << c.value;
  }
}

TEST_F(PasswordTest, ExactScrambles) {
  const struct {
    const char* plain;
    const char* scrambled;
  } cases[] = {
      {"", ""},
      {"A", "\xF7"},  // 'A' ^ 1 = '@', then ^ 0xB7
      {"a", "\xF7"},
      {"AB", "A\xB7"},  // the backward pass's first byte: ^ 2 = 0xB7, then ^ 0xB7 refused (0)
      {"ab", "A\xB7"},
      {"secret",
       "\xA0"
       "D\xE3\xE6S\xA6"},
      {"SeCrEt",
       "\xA0"
       "D\xE3\xE6S\xA6"},
      {"\xE9t\xE9", "~~W"},  // accented letters are upper-cased too
      {"12345678901234567890",
       "2\xA0"
       "3#567890123-567)9#"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scrambled(c.plain), c.scrambled) << c.plain;
}

TEST_F(PasswordTest, ScrambleKeepsTheLengthAndRepeatsItself) {
  for (int b = 1; b < 256; b++) {
    const std::string one(1, (char)b);
    EXPECT_EQ(Scrambled(one).size(), 1u) << b;
    const std::string two = one + (char)(256 - b);
    EXPECT_EQ(Scrambled(two).size(), two.size()) << b;
    EXPECT_EQ(Scrambled(two), Scrambled(two)) << b;
  }
}

TEST_F(PasswordTest, EndByteComesFromTheProfile) {
  const struct {
    const char* endByte;  // nullptr: no key
    const char* plain;
    const char* scrambled;
  } cases[] = {
      {nullptr, "A", "\xF7"}, {"0", "A", "\x40"},
      {"16", "A", "\x50"},    {"439", "A", "\xF7"},  // 0x1B7: only the low 8 bits count
      {"0", "\x01", "\x01"},                         // every step refused: the byte stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endByte ? c.endByte : "missing");
    WritePrivateProfileString("ScreenSaver", "EndByte", c.endByte, "control.ini");
    EXPECT_EQ(Scrambled(c.plain), c.scrambled);
  }
}

TEST_F(PasswordTest, CheckFollowsTheProfileFlag) {
  OpenSaver();
  EXPECT_TRUE(PromptForPassword(mainWindow));  // no flag: no prompt
  SaverSettings.passwordProtected = 1;         // the record is not asked
  EXPECT_TRUE(PromptForPassword(mainWindow));
  ProtectWithPassword();
  promptActive = 1;  // as the saver window's end request sets it
  host.At(Tick() + 100, [] {
    win16::user::Key(VK_ESCAPE, true);
    win16::user::Key(VK_ESCAPE, false);
  });
  EXPECT_FALSE(PromptForPassword(mainWindow));  // the prompt, cancelled
  promptActive = 0;
  WriteSetting("PWProtected", "0");
  EXPECT_TRUE(PromptForPassword(mainWindow));
}

}  // namespace
}  // namespace gyrell::test
