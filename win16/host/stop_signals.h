// The signals that ask a run to end: SIGINT, SIGTERM and SIGHUP.  Their handler only sets a flag,
// from main's first statement on, so that one that comes before the run (or the program) has
// started still ends it the same way; the run's ending reads the flag.
#pragma once

namespace win16::host::stop_signals {

// Sets the handler, and lets through what a previous image of the process held across its exec.
void Install();
// Blocks them: one that comes stays pending until Release, or across an exec until the new
// image's Install.
void Hold();
void Release();
// Whether one has come.
bool Came();

}  // namespace win16::host::stop_signals
