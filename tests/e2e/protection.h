// Password protection as the saver keeps it in its profile, and its prompt as it shows on a
// desktop of 800 x 600.
#pragma once

#include "desktop.h"

#include <functional>

namespace e2e {

struct Area {
  int left, top, right, bottom;
  bool Meets(const Area& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Where the password prompt stands on a desktop of 800 x 600.
inline constexpr Area PromptArea{230, 210, 570, 390};

// The fraction of the area's pixels for which `is` holds.
double Fraction(const Area& area, const std::function<bool(int, int)>& is);
// The fraction of the area's pixels that differ between two screenshots.
double Changed(const Image& a, const Image& b, const Area& area);
// The prompt (or the wrong-password box over it) shows on an 800 x 600 screenshot.
bool PromptShows(const Image& shot);

// Writes the profile with protection on and the scramble of `password` stored, unless it is null
// (then any password, the empty one too, ends the saver).
void Protect(const TempDir& profile, const char* password);

}  // namespace e2e
