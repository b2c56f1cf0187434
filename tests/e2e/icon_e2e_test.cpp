// The icon the desktop shows the program's windows by (a taskbar, Alt+Tab): the program's own
// icon resource, given to the window manager as _NET_WM_ICON.
#include "desktop.h"

#include "win16/user/icon_pixels.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

// The window's _NET_WM_ICON: its width, its height, then its pixels, one a CARDINAL.
std::vector<uint32_t> WindowIcon(const std::string& displayName, WindowId window) {
  std::vector<uint32_t> values;
  ::Display* x = XOpenDisplay(displayName.c_str());
  if (!x) return values;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Format 32 comes as longs, whatever their width.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) values.push_back(uint32_t(longs[i]));
  }
  if (data) XFree(data);
  XCloseDisplay(x);
  return values;
}

TEST(WindowIcon, TheSaversAndTheSetupsWindowsShowTheProgramsIcon) {
  const ICONRESOURCE* icon = win16::user::ProgramIcon(ModuleDefinition);
  ASSERT_NE(icon, nullptr);
  std::vector<uint32_t> expected = {32, 32};
  for (uint32_t pixel : win16::user::IconArgb(*icon)) expected.push_back(pixel);
  Desktop desktop(800, 600, "openbox");
  TempDir profile;
  for (const char* mode : {"/c", "/s"}) {
    SCOPED_TRACE(mode);
    Saver saver(desktop, {mode}, profile.Path());
    WindowId window = 0;
    ASSERT_TRUE(WaitUntil([&] {
      window = desktop.FindWindow("KX Gyrell", saver.Pid());
      auto place = desktop.Place(window);
      return (place && place->viewable) || !saver.Running();
    })) << "no window";
    ASSERT_TRUE(saver.Running());
    EXPECT_EQ(WindowIcon(desktop.Display(), window), expected);
  }
}

}  // namespace
}  // namespace e2e
