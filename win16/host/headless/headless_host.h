// The host without a display: the screen lives in memory and the clock is virtual, jumping at
// once to whatever the program waits for, so a minute of the program runs in moments and the
// same way every time.  When recording, every change of the screen becomes a frame.
#pragma once

#include "win16/host/ending.h"
#include "win16/host/headless/gif_recorder.h"
#include "win16/kernel/host.h"

namespace win16::host {

class HeadlessHost final : public Host {
 public:
  HeadlessHost(Ending& ending, GifRecorder* recorder) : ending_(ending), recorder_(recorder) {}

  // Records the screen, then moves the clock to `until`, or with nothing to wait for to the end
  // of the run.  A program that waits for input with no end in sight is asked to close.
  void Idle(std::optional<uint32_t> until) override;

 private:
  Ending& ending_;
  GifRecorder* recorder_;
};

}  // namespace win16::host
