// Message-filter hooks, icons, system metrics and dialog boxes.

#include "user_fixture.h"

#include "win16/kernel/module.h"

#include <map>

namespace {

// Exercises message-filter hooks, icon loading and drawing, system metrics and the refusal of a
// dialog box that has no template. The hook procedures talk to their test through the variables
// below, which outlive a test, so the test resets them before it installs anything. The icon tests
// draw through a screen DC and then read palette indices back with Pixel. Where a loop needs an
// untouched screen for its next icon, it runs TearDown and SetUp itself.
std::vector<std::string> hookCalls;
// What SetWindowsHook answered for each procedure: the head it displaced. DefHookProc gets the
// variable's address to find the next procedure. FirstHook is installed first, so firstNext is
// null and the chain ends there.
HHOOK firstNext = nullptr, secondNext = nullptr;
LRESULT firstAnswer = 0;
bool secondPassesOn = true;

LRESULT CALLBACK FirstHook(INT code, WPARAM wParam, LPMSG msg) {
  hookCalls.push_back("first");
  // By the hook convention a negative code is handed straight on. The test's codes are not
  // negative, so FirstHook answers with firstAnswer and ends the chain.
  if (code < 0) return DefHookProc(code, wParam, msg, &firstNext);
  return firstAnswer;
}

LRESULT CALLBACK SecondHook(INT code, WPARAM wParam, LPMSG msg) {
  hookCalls.push_back("second");
  return secondPassesOn ? DefHookProc(code, wParam, msg, &secondNext) : 0;
}

// A hex digit picks one of sixteen colours and '.' leaves the pixel alone. Only two of the 32 rows
// have text: the others are null pointers, and the first two are shorter than 32 columns, so
// DrawIcon has to cope with both.
const char* const kTestIconRows[32] = {
    "9F.78",
    "0123456789ABCDEF",
};

}  // namespace

TEST_F(UserTest, MessageFilterHooksRunAsAChainFromTheHead) {
  hookCalls.clear();
  firstAnswer = 1;
  secondPassesOn = true;
  MSG msg{NULL_HANDLE, WM_KEYDOWN, VK_F1, 0, 0, {}};
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << "no hooks";
  firstNext = SetWindowsHook(WH_MSGFILTER, FirstHook);
  EXPECT_EQ(firstNext, nullptr);
  secondNext = SetWindowsHook(WH_MSGFILTER, SecondHook);
  EXPECT_EQ(secondNext, FirstHook) << "the previous head";

  // SecondHook is the head and passes on, so the answer is FirstHook's 1 handed back through it.
  // With firstAnswer 0 the same path gives FALSE.
  EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"second", "first"}));
  firstAnswer = 0;
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  hookCalls.clear();
  secondPassesOn = false;
  firstAnswer = 1;
  // firstAnswer is 1 again, so FALSE can only come from the head's own 0.
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"second"})) << "the head chose not to pass on";

  // FirstHook is not the head here, so this removes a procedure from further down the chain.
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
  EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
  hookCalls.clear();
  // Calls DefHookProc directly with the link that SecondHook would use. It was set to FirstHook,
  // and must neither call that removed procedure nor answer anything but 0.
  EXPECT_EQ(DefHookProc(MSGF_DIALOGBOX, 0, &msg, &secondNext), 0) << "the next one is gone";
  EXPECT_TRUE(hookCalls.empty());
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
}

TEST_F(UserTest, IconsComeFromTheModuleOrTheSystem) {
  static const ICONRESOURCE icons[] = {{102, kTestIconRows}};
  static const MODULEDEFINITION module = {"TEST", "test", nullptr, 0, icons, 1, nullptr, 0};
  const HINSTANCE instance = win16::kernel::LoadModule(module);
  EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(100)), NULL_HANDLE) << "no icon of that number";
  const HICON icon = LoadIcon(instance, MAKEINTRESOURCE(102));
  ASSERT_NE(icon, NULL_HANDLE);
  // Loading the same icon twice gives the same handle.
  EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(102)), icon);
  std::vector<HICON> system;
  for (LPCSTR id : {IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION, IDI_APPLICATION}) {
    const HICON h = LoadIcon(NULL_HANDLE, id);
    EXPECT_NE(h, NULL_HANDLE);
    // No two system icons may share a handle.
    EXPECT_EQ(std::count(system.begin(), system.end(), h), 0);
    system.push_back(h);
  }
  EXPECT_EQ(LoadIcon(NULL_HANDLE, MAKEINTRESOURCE(1)), NULL_HANDLE);
  EXPECT_EQ(LoadIcon(0x7777, MAKEINTRESOURCE(102)), NULL_HANDLE);

  const HDC dc = GetDC(NULL_HANDLE);
  EXPECT_TRUE(DrawIcon(dc, 10, 20, icon));
  EXPECT_FALSE(DrawIcon(dc, 10, 20, 0x7777));
  ReleaseDC(NULL_HANDLE, dc);
  // Row 0 lands on y 20 and column 0 on x 10. Digits 0 to 7 map to entries 0 to 7, and 8 to F to
  // 248 to 255, so '9' gives 248 + 1 = 249.
  EXPECT_EQ(Pixel(10, 20), 249) << "red";
  EXPECT_EQ(Pixel(11, 20), 255) << "white";
  EXPECT_EQ(Pixel(12, 20), kTeal) << "'.' leaves the screen as it was";
  EXPECT_EQ(Pixel(13, 20), 7) << "light grey";
  EXPECT_EQ(Pixel(14, 20), 248) << "dark grey";
  // The sixteen colours land on the static colours, in order.
  const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 6, 7, 248, 249, 250, 251, 252, 253, 254, 255};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(10 + i, 21), expected[i]) << i;
}

TEST_F(UserTest, SystemIconsAreWholeIcons) {
  for (LPCSTR id : {IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION, IDI_APPLICATION}) {
    TearDown();
    SetUp();
    const HDC dc = GetDC(NULL_HANDLE);
    // Blackens a square twice the icon's size, so that a pixel that isn't black must come from the
    // icon, and drawing past its right or bottom edge shows up.
    PatBlt(dc, 0, 0, 64, 64, BLACKNESS);
    DrawIcon(dc, 0, 0, LoadIcon(NULL_HANDLE, id));
    ReleaseDC(NULL_HANDLE, dc);
    int drawn = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (Pixel(x, y) != kBlack) {
          EXPECT_TRUE(x < 32 && y < 32);
          ++drawn;
        }
      }
    }
    // Black parts of the icon don't count here; the rest must still exceed 200 of its 1024 pixels.
    EXPECT_GT(drawn, 200) << uintptr_t(id);
  }
}

// The message-box icons are signs in their own colours, rimmed in black with a dark grey shadow;
// the three round ones span the icon's middle row, and their corners are left as they were.
TEST_F(UserTest, MessageBoxIconsAreSignsInTheirColours) {
  constexpr uint8_t kYellow = 251, kBlue = 252, kDarkGrey = 248;
  struct Case {
    LPCSTR id;
    uint8_t sign, mark;
    bool round;
  };
  for (const Case& c :
       {Case{IDI_HAND, kRed, kWhite, true}, Case{IDI_EXCLAMATION, kYellow, kBlack, true},
        Case{IDI_ASTERISK, kWhite, kBlue, true}, Case{IDI_QUESTION, kWhite, kBlue, false}}) {
    SCOPED_TRACE(uintptr_t(c.id));
    TearDown();
    SetUp();
    const HDC dc = GetDC(NULL_HANDLE);
    const RECT icon{0, 0, 32, 32};
    FillRect(dc, &icon, HBRUSH(GetStockObject(LTGRAY_BRUSH)));  // a colour no icon uses
    const uint8_t ground = Pixel(0, 0);
    DrawIcon(dc, 0, 0, LoadIcon(NULL_HANDLE, c.id));
    ReleaseDC(NULL_HANDLE, dc);
    // Looking up a colour that never appeared yields 0, so a missing colour fails the comparisons
    // below.
    std::map<uint8_t, int> counts;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) counts[Pixel(x, y)]++;
    }
    EXPECT_GT(counts[c.sign], 250);
    EXPECT_GT(counts[c.mark], 40);
    EXPECT_GT(counts[kBlack], 60);  // the rim, and the exclamation's mark
    EXPECT_GT(counts[kDarkGrey], 40);
    // The question sign isn't round, so the rim and corner checks don't apply to it.
    if (!c.round) continue;
    EXPECT_EQ(Pixel(1, 15), kBlack);
    EXPECT_EQ(Pixel(28, 15), kBlack);
    for (const POINT corner :
         {POINT{0, 0}, POINT{31, 0}, POINT{0, 31}, POINT{3, 3}, POINT{3, 26}}) {
      EXPECT_EQ(Pixel(corner.x, corner.y), ground) << corner.x << "," << corner.y;
    }
  }
}

TEST_F(UserTest, SystemMetrics) {
  // Boots again with a size other than the 640 x 480 of the usual test screen, which shows that
  // the screen metrics follow the boot options.
  win16::Shutdown();
  win16::Boot({.screenWidth = 800, .screenHeight = 600});
  struct Case {
    INT index;
    INT value;
  };
  const Case cases[] = {
      {SM_CXSCREEN, 800},  {SM_CYSCREEN, 600},   {SM_CYCAPTION, 20}, {SM_CXBORDER, 1},
      {SM_CXDLGFRAME, 4},  {SM_CXFRAME, 4},      {SM_CXICON, 32},    {SM_CXCURSOR, 32},
      {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17},   {SM_CYMENU, 18},    {SM_CXSIZE, 18},
      {SM_CXDOUBLECLK, 4}, {SM_MOUSEPRESENT, 1}, {SM_PENWINDOWS, 0}, {SM_SWAPBUTTON, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;

  const HMODULE pen = win16::kernel::InstallPenSystem({});
  EXPECT_NE(pen, NULL_HANDLE);
  // This metric is the pen module's handle while that module is installed, and 0 before and after.
  EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), INT(pen));
  win16::kernel::RemovePenSystem();
  EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
  EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 128, 128));
}

TEST_F(UserTest, DialogBoxCannotBeMadeWithoutATemplate) {
  static const MODULEDEFINITION module = {"TEST", "test", nullptr, 0, nullptr, 0, nullptr, 0};
  const HINSTANCE instance = win16::kernel::LoadModule(module);
  // Two ways to lack a template: a loaded module that defines no resources, and no module at all.
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(2001), NULL_HANDLE, nullptr), -1);
  EXPECT_EQ(DialogBox(NULL_HANDLE, MAKEINTRESOURCE(2001), NULL_HANDLE, nullptr), -1);
}
