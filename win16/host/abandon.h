// The one place a run ends the process from inside itself, with the host-failure status: when
// the program does not end within its grace period after being asked to close, and when the
// display's connection is lost.  Both come while the program is still running on this thread
// (its message loop calls the host, Xlib's handler for a lost connection must not return), so
// there is no way back to main() short of the program's own cooperation, which is what failed.
#pragma once

#include <functional>
#include <string>

namespace win16::host {

// Says why, runs `lastWords` (finishing the recording, closing the display: what must not be
// lost), flushes every stream and exits with kHostFailure.
[[noreturn]] void AbandonRun(const std::string& why, const std::function<void()>& lastWords);

}  // namespace win16::host
