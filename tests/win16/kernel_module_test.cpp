// Modules, string resources, procedure instances and the pen system.
#include "win16/kernel/module.h"
#include "win16/platform.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace win16::kernel;

// Checks what the kernel keeps for a loaded module: the handle that leads back to its definition,
// its strings, and the procedures found by name in the pen system. The fixture boots the platform
// and then loads kModule, so each test has a live instance handle. Handles and the installed pen
// system last only until Shutdown, which two tests show by booting again and looking up what was
// there before.
const STRINGRESOURCE kStrings[] = {
    {1, "KX Gyrell"},
    {1001, "control.ini"},
    {1007, "Screen Saver.Gyrell"},
};
// The 3 equals the number of entries in kStrings; keep the two in step when adding a string.
const MODULEDEFINITION kModule = {
    "GYRELL", "SCRNSAVE : KX Gyrell", kStrings, 3, nullptr, 0, nullptr, 0};

LRESULT CALLBACK RegisterPenAppStandIn() { return 1; }
LRESULT CALLBACK OtherStandIn() { return 2; }

class KernelModule : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::Boot();
    instance = LoadModule(kModule);
  }
  void TearDown() override { win16::Shutdown(); }
  HINSTANCE instance = NULL_HANDLE;
};

TEST_F(KernelModule, InstancesFindTheirModule) {
  ASSERT_NE(instance, NULL_HANDLE);
  HINSTANCE second = LoadModule(kModule);
  EXPECT_NE(second, instance);
  EXPECT_EQ(FindModule(instance), &kModule);
  EXPECT_EQ(FindModule(second), &kModule);
  EXPECT_EQ(FindModule(NULL_HANDLE), nullptr);
  EXPECT_EQ(FindModule(0x7777), nullptr);
  // Nothing is loaded after this second boot, so the old handle must lead nowhere.
  win16::Shutdown();
  win16::Boot();
  EXPECT_EQ(FindModule(instance), nullptr);
}

TEST_F(KernelModule, LoadStringCutsToRoomMinusOne) {
  struct Case {
    UINT id;
    INT room;
    const char* text;
  } cases[] = {
      {1007, 40, "Screen Saver.Gyrell"},
      {1001, 13, "control.ini"},
      {1001, 12, "control.ini"},  // exactly room - 1 characters
      {1001, 11, "control.in"},
      {1, 4, "KX "},
      {1, 1, ""},
      {999, 40, ""},  // no such string
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The fill makes a write past the room visible. With id 1001 and room 11, ten characters and
    // the terminator take indexes 0 to 10, and buffer[11] must still be 'x'. Each room must stay
    // below 64 for that check to be inside the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    INT n = LoadString(instance, c.id, buffer, c.room);
    EXPECT_STREQ(buffer, c.text) << c.id << " room " << c.room;
    EXPECT_EQ(n, static_cast<INT>(std::strlen(c.text)));
    EXPECT_EQ(buffer[c.room], 'x') << "nothing written past the room";
  }

  char buffer[8] = "keep";
  EXPECT_EQ(LoadString(instance, 1, buffer, 0), 0);
  EXPECT_STREQ(buffer, "keep") << "no room, nothing written";
  EXPECT_EQ(LoadString(0x7777, 1, buffer, 8), 0);
  EXPECT_STREQ(buffer, "") << "an unknown module gives an empty text";
}

TEST_F(KernelModule, PenSystemIsAbsentUntilInstalled) {
  EXPECT_EQ(PenSystemModule(), NULL_HANDLE);
  EXPECT_EQ(GetProcAddress(NULL_HANDLE, "RegisterPenApp"), nullptr);
  EXPECT_EQ(GetProcAddress(instance, "RegisterPenApp"), nullptr);

  HMODULE pen =
      InstallPenSystem({{"RegisterPenApp", RegisterPenAppStandIn}, {"Other", OtherStandIn}});
  ASSERT_NE(pen, NULL_HANDLE);
  EXPECT_NE(pen, instance);
  EXPECT_EQ(PenSystemModule(), pen);
  EXPECT_EQ(GetProcAddress(pen, "RegisterPenApp"), &RegisterPenAppStandIn);
  EXPECT_EQ(GetProcAddress(pen, "Other"), &OtherStandIn);
  EXPECT_EQ(GetProcAddress(pen, "Missing"), nullptr);
  // MAKEINTRESOURCE(1) is the number 1 in the form of a pointer, so the lookup must not read it as
  // text.
  EXPECT_EQ(GetProcAddress(pen, MAKEINTRESOURCE(1)), nullptr) << "no ordinals";
  EXPECT_EQ(GetProcAddress(instance, "RegisterPenApp"), nullptr) << "only the pen module";

  RemovePenSystem();
  EXPECT_EQ(PenSystemModule(), NULL_HANDLE);
  EXPECT_EQ(GetProcAddress(pen, "RegisterPenApp"), nullptr);

  InstallPenSystem({{"RegisterPenApp", RegisterPenAppStandIn}});
  win16::Shutdown();
  win16::Boot();
  EXPECT_EQ(PenSystemModule(), NULL_HANDLE);
}

TEST_F(KernelModule, ProcInstanceIsTheProcedureItself) {
  FARPROC proc = MakeProcInstance(RegisterPenAppStandIn, instance);
  EXPECT_EQ(proc, &RegisterPenAppStandIn);
  EXPECT_EQ(proc(), 1);
  FreeProcInstance(proc);
  EXPECT_EQ(RegisterPenAppStandIn(), 1);
}

}  // namespace
