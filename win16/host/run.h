// One run of a program on this host, once its options are read: the previous instance, the
// display (or none), the clock, the screen, the platform's settings, and the program's entry.
#pragma once

#include "win16/host/options.h"

#include <win16/win16.h>

namespace win16::host {

using ProgramEntry = INT (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, INT show);

// Returns the exit code: the entry's result, or kHostFailure when the host cannot do what the
// options ask (a recording that cannot be written).
int RunProgram(const Options& options, const MODULEDEFINITION& module, ProgramEntry entry);

}  // namespace win16::host
