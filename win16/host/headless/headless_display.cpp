#include "win16/host/headless/headless_display.h"

#include "win16/host/messages.h"
#include "win16/host_contract.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace win16::host {

OpenedDisplay HeadlessDisplay::Open(const DisplayRequest& request) {
  return std::unique_ptr<DisplayDevice>(
      new HeadlessDisplay(request.window.value_or(WindowSize{640, 480})));
}

void HeadlessDisplay::Wait(std::optional<uint32_t> until) {
  Ending& ending = *ending_;
  // A program that keeps waiting after being asked to close would otherwise spin through virtual
  // time as fast as it can until it is given up on.
  if (ending.Closing()) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::optional<uint64_t> untilEnd = ending.MsUntilEnd();
  uint64_t step;
  if (until) {
    int32_t ahead = static_cast<int32_t>(*until - kernel::Now());
    if (ahead <= 0) return;
    step = std::min<uint64_t>(static_cast<uint64_t>(ahead), untilEnd.value_or(UINT64_MAX));
  } else if (untilEnd) {
    step = *untilEnd;
  } else if (!ending.Closing()) {
    Say("the program waits for input, which a run without a display cannot give; closing it");
    ending.Request();
    ending.Check();
    return;
  } else {
    ending.GiveUp("the program still waits for input, which a run without a display cannot give");
  }

  kernel::AdvanceVirtualClock(static_cast<uint32_t>(std::min<uint64_t>(step, INT32_MAX)));
  ending.Check();
}

}  // namespace win16::host
