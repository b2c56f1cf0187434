// Password protection as the saver keeps it in its profile.
#pragma once

#include "desktop.h"

namespace e2e {

// Writes the profile with protection on and the scramble of `password` stored, unless it is null
// (then any password, the empty one too, ends the saver).
void Protect(const TempDir& profile, const char* password);

}  // namespace e2e
