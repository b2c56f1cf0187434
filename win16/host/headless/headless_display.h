// The host without a display: the screen lives in memory and the clock is virtual, jumping at
// once to whatever the program waits for, so a minute of the program runs in moments and the
// same way every time.  When recording, every change of the screen becomes a frame.
#pragma once

#include "win16/host/display.h"

namespace win16::host {

class HeadlessDisplay final : public DisplayDevice {
 public:
  // A screen of the window's size, 640 x 480 for full screen; it always opens.
  static OpenedDisplay Open(const DisplayRequest& request);

  int Width() const override { return size_.width; }
  int Height() const override { return size_.height; }
  std::string Name() const override { return "headless"; }
  bool RealTime() const override { return false; }
  void Attach(Ending& ending) override { ending_ = &ending; }
  void Present(const ScreenChanges&) override {}  // the screen in memory is all there is to see

  // Moves the clock to `until`, or with nothing to wait for to the end of the run.  A program
  // that waits for input with no end in sight is asked to close.
  void Wait(std::optional<uint32_t> until) override;

 private:
  explicit HeadlessDisplay(WindowSize size) : size_(size) {}
  WindowSize size_;
  Ending* ending_ = nullptr;
};

}  // namespace win16::host
