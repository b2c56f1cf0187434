#include "win16/host/saver_window.h"

#include "win16/host_contract.h"

namespace win16::host {

void SaverWindow::Placed(uint32_t now) { lastPlacedMs_ = now; }

void SaverWindow::Shown(uint32_t now) {
  controls_.AskFullScreen();
  Placed(now);
}

void SaverWindow::CloseRequested() {
  // The saver ends on input, through the password when it is protected, and on nothing else:
  // what the platform gives for a close (WM_CLOSE) would destroy its window without asking, and
  // the system command it would come as (SC_CLOSE) the saver ignores.  So the request comes as
  // the input that any key is, a tap of Shift, which means nothing more to the password prompt
  // should the saver show it already.
  user::Key(VK_SHIFT, true);
  user::Key(VK_SHIFT, false);
}

void SaverWindow::Keep(uint32_t now) {
  if (hidden_) {
    hidden_ = false;
    controls_.MapAgain();
    controls_.AskFullScreen();
    grabbed_ = false;
  }
  if (!grabbed_) grabbed_ = controls_.Grab();
  if (now - lastKeptAboveMs_ >= kKeepAboveEveryMs) {
    controls_.KeepAbove();
    lastKeptAboveMs_ = now;
  }
}

std::optional<DesktopPoint> SaverWindow::Settle(uint32_t now) {
  if (settled_ || hidden_ || now - lastPlacedMs_ < kSettleMs) return std::nullopt;
  settled_ = true;
  const DesktopPoint at = controls_.Placed();
  if (at.x != asked_.x || at.y != asked_.y) {
    if (std::optional<DesktopPoint> pointer = controls_.Pointer()) {
      controls_.WarpPointer({pointer->x + at.x - asked_.x, pointer->y + at.y - asked_.y});
    }
  }
  return at;
}

}  // namespace win16::host
