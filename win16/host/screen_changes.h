// What is shown at each present: the emulated screen and what changed on it since the last one.
// A display shows it; sinks (the GIF recorder) take it too.
#pragma once

#include "win16/host_contract.h"

#include <win16/win16.h>

#include <cstdint>

namespace win16::host {

struct ScreenChanges {
  const gdi::Screen& screen;
  RECT changed;         // the pixels that changed (right and bottom exclusive); empty: none
  bool paletteChanged;  // the hardware palette changed: any pixel may show another colour
};

// What the screen records as changed since the host last cleared its changes.
inline ScreenChanges ChangesOf(const gdi::Screen& screen) {
  return ScreenChanges{screen, screen.dirty, screen.paletteChanged};
}

// Something besides the display that takes every presented frame.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // `ms`: milliseconds since the start of the run.
  virtual void Take(const ScreenChanges& frame, uint64_t ms) = 0;
};

}  // namespace win16::host
