/*
 * Holds the one emulated display and gathers what changed on it between two presents. StartScreen
 * builds it and flags all of it as changed; after that MarkDirty widens a single bounding
 * rectangle, and ClearChanges empties it again once the host has presented.
 */
#include "win16/gdi/screen.h"

#include "win16/gdi/colors.h"
#include "win16/kernel/booted.h"

#include <algorithm>

namespace win16::gdi {

namespace {

kernel::Booted<Screen> theScreen("the screen");

}  // namespace

Screen& TheScreen() { return *theScreen; }

void StartScreen(INT width, INT height) {
  Screen& screen = theScreen.Start();
  screen.width = std::max<INT>(width, 1);
  screen.height = std::max<INT>(height, 1);
  screen.pixels.assign(size_t(screen.width) * size_t(screen.height), 0);
  screen.palette.fill(PALETTEENTRY{0, 0, 0, 0});
  for (int i = 0; i < kStaticCount; ++i) screen.palette[kStaticIndex[i]] = kStaticColors[i];
  screen.dirty = RECT{0, 0, screen.width, screen.height};
  screen.paletteChanged = true;
}

void StopScreen() { theScreen.Stop(); }

void MarkDirty(const RECT& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  RECT& d = TheScreen().dirty;
  // An empty rectangle is replaced, not merged: a union of RECT{} with {100, 100, 110, 110} would
  // give {0, 0, 110, 110} and report far too much.
  if (d.left >= d.right || d.top >= d.bottom) {
    d = r;
    return;
  }
  d.left = std::min(d.left, r.left);
  d.top = std::min(d.top, r.top);
  d.right = std::max(d.right, r.right);
  d.bottom = std::max(d.bottom, r.bottom);
}

void ClearChanges() {
  Screen& screen = TheScreen();
  screen.dirty = RECT{};
  screen.paletteChanged = false;
}

}  // namespace win16::gdi
