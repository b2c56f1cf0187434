// Boot and Shutdown: the modules start in the order they build on each other (the kernel's
// handles and clock, then GDI's screen and stock objects, then USER, whose desktop paints the
// screen) and stop in the reverse order.

#include "win16/platform.h"

#include "win16/controls/controls.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/objects.h"
#include "win16/gdi/screen.h"
#include "win16/gdi/state.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/handles.h"
#include "win16/kernel/host.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/module.h"
#include "win16/kernel/profile.h"
#include "win16/user/dialogs/dialog.h"
#include "win16/user/dialogs/menu.h"
#include "win16/user/dialogs/winhelp.h"
#include "win16/user/focus.h"
#include "win16/user/hooks.h"
#include "win16/user/icons.h"
#include "win16/user/input.h"
#include "win16/user/paint.h"
#include "win16/user/queue.h"
#include "win16/user/system_colors.h"
#include "win16/user/timers.h"
#include "win16/user/window.h"

#include <cstdio>
#include <cstdlib>

namespace win16 {
namespace {

bool booted = false;

void StartKernel(const PlatformConfig& config) {
  kernel::StartHandles();
  kernel::StartMemory();
  kernel::StartModules();
  kernel::StartClock();
  if (config.clock == PlatformConfig::Clock::Real) {
    kernel::UseRealClock(config.startTick);
  } else {
    kernel::UseVirtualClock(config.startTick.value_or(0));
  }
  kernel::StartProfiles(
      config.profileDirectory.value_or(kernel::DefaultProfileDirectory(config.programName)));
  SetHost(nullptr);
}

void StopKernel() {
  SetHost(nullptr);
  kernel::StopProfiles();
  kernel::StopClock();
  kernel::StopModules();
  kernel::StopMemory();
  kernel::StopHandles();
}

void StartGdi(const PlatformConfig& config) {
  gdi::StartScreen(config.screenWidth, config.screenHeight);
  gdi::StartGdi();
  gdi::MakeStockObjects();
  gdi::SetDisplayDepth(config.bitsPerPixel, config.planes);
}

void StopGdi() {
  gdi::StopGdi();
  gdi::StopScreen();
}

void StartUser(const PlatformConfig& config) {
  user::StartWindows();
  user::StartPaint();
  user::StartQueue();
  user::StartTimers(config.timerResolutionMs);
  user::StartFocus();
  user::StartInput();
  user::StartHooks();
  user::StartIcons();
  user::StartDialogs();
  user::StartMenus();
  user::StartHelp(config.helpDirectories);
  user::StartSystemBrushes();
  controls::RegisterControlClasses();
  user::MakeDesktop(user::SystemCursor(IDC_ARROW));
}

void StopUser() {
  // Windows still there at the end are destroyed as the program would destroy them, so that
  // what their procedures keep for them goes with them.
  for (const HWND w : user::TopLevelWindows()) DestroyWindow(w);
  user::StopSystemBrushes();
  user::StopHelp();
  user::StopMenus();
  user::StopDialogs();
  user::StopIcons();
  user::StopHooks();
  user::StopInput();
  user::StopFocus();
  user::StopTimers();
  user::StopQueue();
  user::StopWindows();
}

}  // namespace

void Boot(const PlatformConfig& config) {
  if (booted) {
    std::fputs("win16: the platform is booted while it runs\n", stderr);
    std::abort();
  }
  booted = true;
  StartKernel(config);
  StartGdi(config);
  StartUser(config);
}

void Shutdown() {
  if (!booted) return;
  StopUser();
  StopGdi();
  StopKernel();
  booted = false;
}

}  // namespace win16
