// A screen saver's window is the saver itself: it holds the keyboard and the pointer, stays above
// every other window, comes back when another client hides it, counts the pointer only once the
// window manager has put the window where it stays, and takes the window manager's close request
// as the saver's own end request.  The policy is the same for every display that can carry it;
// each display gives the small operations on its one window that it drives.
#pragma once

#include "win16/host/screen_area.h"

#include <cstdint>
#include <optional>

namespace win16::host {

struct DesktopPoint {
  int x = 0;
  int y = 0;
};

class SaverWindow {
 public:
  // What a display does to its window, as far as it can; an operation it has no means for does
  // nothing (and Grab says the grab holds, so that it is not tried again).
  class Controls {
   public:
    virtual ~Controls() = default;
    // The keyboard and the pointer held for the window whatever the focus; true when both are.
    virtual bool Grab() = 0;
    // Shows the window again after it was minimised or withdrawn, and brings it to the front.
    virtual void MapAgain() = 0;
    // Asks the window manager again for the window full screen on its monitor, above the
    // others and on every desktop.
    virtual void AskFullScreen() = 0;
    // Raises a window that the window manager does not keep above the others.
    virtual void KeepAbove() = 0;
    // Where the window's top left corner lies on the desktop now.
    virtual DesktopPoint Placed() = 0;
    // Where the pointer is on the desktop, when the display can tell; and a move of it.
    virtual std::optional<DesktopPoint> Pointer() = 0;
    virtual void WarpPointer(DesktopPoint to) = 0;
  };

  // A window that has not moved or changed size for this long after it was placed has settled.
  static constexpr uint32_t kSettleMs = 150;
  // How often a window that no window manager keeps above the others raises itself.
  static constexpr uint32_t kKeepAboveEveryMs = 500;

  // `asked`: where the window was asked to lie, its (0, 0) the screen's.
  SaverWindow(Controls& controls, DesktopPoint asked) : controls_(controls), asked_(asked) {}

  // What the display hears of its window, `now` in milliseconds of the display's clock.
  // Mapped, moved or resized: the window settles anew.
  void Placed(uint32_t now);
  // Mapped again after another client withdrew it: managed anew, the window manager may have
  // dropped the state it asked for, which it asks for again.
  void Shown(uint32_t now);
  // Minimised or unmapped by someone else.
  void Hidden() { hidden_ = true; }
  // The focus or the mapping changed: the display let the grabs go.
  void GrabsLost() { grabbed_ = false; }
  // The window manager asks the window to close (any client may ask it).
  void CloseRequested();

  // Before each frame: maps a hidden window again, takes the grabs it does not hold, and keeps the
  // window above the others.
  void Keep(uint32_t now);

  // Settles the window once it has stayed where it was last placed for kSettleMs and is not
  // hidden: the pointer counts from then on.  Where the window manager put it elsewhere than
  // asked, the real pointer moves along with it, so that where it is over the window is still
  // where the platform's cursor is.  Where the screen's (0, 0) lies, the one time it settles.
  std::optional<DesktopPoint> Settle(uint32_t now);
  bool Settled() const { return settled_; }

 private:
  Controls& controls_;
  DesktopPoint asked_;
  bool grabbed_ = false;
  bool hidden_ = false;
  bool settled_ = false;
  uint32_t lastPlacedMs_ = 0;
  uint32_t lastKeptAboveMs_ = 0;
};

}  // namespace win16::host
