// The program's entry: the run modes chosen by the command line, exit codes, and the services
// set up for both modes (pen registration, HelpMessage and the help key hook).
#include "saver_fixture.h"

#include "core/proc_cast.h"

#include <utility>

namespace gyrell::test {
namespace {

using EntryTest = SaverTest;

// Late enough for a started saver to have its window; events set for this tick inspect the run and
// then end it.
const uint32_t EndTick = StartTick + 1000;

// Only s or S, alone or after one slash or dash, starts the saver. Spaces, further text and
// anything else lead to the setup dialog. The exit code tells the modes apart: 0 for the saver, 1
// for setup.
TEST_F(EntryTest, CommandLineChoosesTheRunMode) {
  const struct {
    const char* commandLine;
    bool saver;
  } cases[] = {
      {"/s", true},   {"-s", true},   {"s", true},         {"/S", true},  {"-S", true},
      {"S", true},    {"/c", false},  {"-C", false},       {"c", false},  {"", false},
      {" /s", false}, {"/s ", false}, {"/s extra", false}, {"ss", false}, {"/p 1234", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.commandLine + "\"");
    ResetPlatform(640, 480, StartTick);
    bool saverRan = false;
    host.At(EndTick, [&saverRan] {
      // Read before the windows are closed, while the saver's window still exists.
      saverRan = mainWindow != NULL_HANDLE;
      win16::user::CloseProgramWindows();
    });
    EXPECT_EQ(RunWinMain(c.commandLine), c.saver ? 0 : 1);
    EXPECT_EQ(saverRan, c.saver);
  }
}

TEST_F(EntryTest, ConfigureModeHasNoSaverWindow) {
  for (const char* commandLine : {"/c", ""}) {
    // A leftover value, so that the null afterwards shows that the entry cleared it.
    mainWindow = 0x1234;
    host.At(Tick() + 100, [] { win16::user::CloseProgramWindows(); });  // the setup dialog
    EXPECT_EQ(RunWinMain(commandLine), 1);
    EXPECT_EQ(mainWindow, NULL_HANDLE);
  }
}

TEST_F(EntryTest, SecondCopyDoesNotSaveButConfigures) {
  bool saverRan = false;
  // Reached only if the second copy does keep running; it then records that and closes the
  // windows, so the test fails instead of hanging.
  host.Deadline(EndTick, [&saverRan] {
    saverRan = true;
    win16::user::CloseProgramWindows();
  });
  EXPECT_EQ(RunWinMain("/s", 0x0F00), 0);
  EXPECT_FALSE(saverRan);
  EXPECT_FALSE(win16::user::ProgramHasWindows());
  host.At(Tick() + 100, [] { win16::user::CloseProgramWindows(); });  // the setup dialog
  EXPECT_EQ(RunWinMain("/c", 0x0F00), 1);
}

TEST_F(EntryTest, RefusedSaverWindowEndsAtOnce) {
  // The last pixel of the 640 x 480 screen: with the mouse in this corner the saver refuses to
  // start.
  win16::user::MouseMoved(639, 479);
  EXPECT_EQ(RunWinMain("/s"), 0);
  EXPECT_EQ(mainWindow, NULL_HANDLE);
  EXPECT_EQ(saverState.timerId, 0);
}

std::vector<std::pair<UINT, BOOL>> penCalls;
void WINAPI RegisterPenAppStandIn(UINT flags, BOOL registering) {
  penCalls.emplace_back(flags, registering);
}

// Registration comes before the mode matters and is undone on every way out, so even a refused
// saver makes both calls.
TEST_F(EntryTest, PenSystemRegistrationSpansTheRun) {
  const struct {
    const char* commandLine;
    bool inCorner;
  } cases[] = {{"/s", false}, {"/s", true}, {"/c", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.commandLine << (c.inCorner ? " refused" : ""));
    ResetPlatform(640, 480, StartTick);
    win16::kernel::InstallPenSystem({{"RegisterPenApp", ProcCast<FARPROC>(RegisterPenAppStandIn)}});
    if (c.inCorner) win16::user::MouseMoved(639, 479);
    penCalls.clear();
    if (!c.inCorner) {  // a refused saver ends at once
      host.At(EndTick, [] {
        // In mid-run only the first call has been made; the second belongs to the end.
        EXPECT_EQ(penCalls.size(), 1u);
        win16::user::CloseProgramWindows();
      });
    }
    RunWinMain(c.commandLine);
    const std::vector<std::pair<UINT, BOOL>> expected = {{1, TRUE}, {1, FALSE}};
    EXPECT_EQ(penCalls, expected);
  }
}

TEST_F(EntryTest, PenSystemWithoutRegisterPenAppIsLeftAlone) {
  // The function is offered under another name, so a call would mean that the entry did not look
  // for RegisterPenApp.
  win16::kernel::InstallPenSystem({{"SomethingElse", ProcCast<FARPROC>(RegisterPenAppStandIn)}});
  penCalls.clear();
  host.At(EndTick, [] { win16::user::CloseProgramWindows(); });  // the setup dialog
  EXPECT_EQ(RunWinMain("/c"), 1);
  EXPECT_TRUE(penCalls.empty());
}

TEST_F(EntryTest, HelpHookIsInPlaceForTheRunOnly) {
  MSG f1{};
  f1.message = WM_KEYDOWN;
  f1.wParam = VK_F1;
  bool filtered = false;
  host.At(StartTick + 100, [&] {
    // The window exists only during the run, so the message is completed here.
    f1.hwnd = mainWindow;
    filtered = CallMsgFilter(&f1, MSGF_DIALOGBOX);
  });
  EXPECT_EQ(RunSaver(EndTick), 0);
  EXPECT_TRUE(filtered);
  // Registering the same string again returns the same number, so this compares the names. The
  // check against 0 rules out that both registrations failed.
  EXPECT_EQ(HelpMessage, RegisterWindowMessage("Screen Saver.Gyrell"));
  EXPECT_NE(HelpMessage, 0);
  // The same message passes unfiltered now, which shows that the hook was removed.
  EXPECT_FALSE(CallMsgFilter(&f1, MSGF_DIALOGBOX));
}

}  // namespace
}  // namespace gyrell::test
