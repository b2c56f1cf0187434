// Password protection as the saver keeps it in its profile, and its prompt as it shows.
#pragma once

#include "desktop.h"

#include <functional>
#include <string>

namespace e2e {

struct Area {
  int left, top, right, bottom;
  bool Meets(const Area& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Where the password prompt stands: in the middle of the screen.
constexpr Area PromptAreaOn(int width, int height) {
  return Area{width / 2 - 170, height / 2 - 90, width / 2 + 170, height / 2 + 90};
}
// On a desktop of 800 x 600.
inline constexpr Area PromptArea = PromptAreaOn(800, 600);

// The fraction of the area's pixels for which `is` holds.
double Fraction(const Area& area, const std::function<bool(int, int)>& is);
// The fraction of the area's pixels that differ between two screenshots.
double Changed(const Image& a, const Image& b, const Area& area);
// The prompt (or the wrong-password box over it) shows on the screenshot.
bool PromptShows(const Image& shot);

// The scramble that the saver stores of a password already in capitals (Windows-1252 bytes).
std::string Scrambled(std::string upperCased);
// Writes the profile with protection on and the scramble of `password`, in capitals, stored,
// unless it is null (then any password, the empty one too, ends the saver).
void Protect(const TempDir& profile, const char* password);

}  // namespace e2e
