// Logical palettes and the hardware palette.  The hardware palette holds the 20 static colours
// and 236 entries that logical palettes take when they are realized.  The palette realized last
// is the foreground palette: it takes over every entry that others held.  A PC_RESERVED entry
// gets a hardware entry of its own, so that AnimatePalette can recolour what was drawn with it.

#include "win16/gdi/palette.h"

#include "win16/gdi/colors.h"
#include "win16/gdi/screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win16::gdi {

namespace {

// Flags are left out of the comparison: a logical entry may carry PC_RESERVED, while the hardware
// entries taken below are written with flags 0.
bool SameColor(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// Measures against the fixed static table, not the screen, so no realized palette can change the
// answer. A tie keeps the earlier table row, and kStaticIndex turns that row into its hardware
// entry.
uint8_t NearestStatic(BYTE r, BYTE g, BYTE b) {
  int best = 0;
  int bestDistance = ColorDistance(kStaticColors[0], r, g, b);
  for (int i = 1; i < kStaticCount; ++i) {
    const int d = ColorDistance(kStaticColors[i], r, g, b);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return kStaticIndex[best];
}

// The mapping of one realization in progress.
class Realization {
 public:
  Realization(HPALETTE handle, Palette& palette)
      : gdi_(TheGdi()), screen_(TheScreen()), handle_(handle), palette_(palette) {}

  // Maps every entry; `previous` and `previousOwns` are the mapping the palette had, so that an
  // entry keeps its own hardware entry where it can and what was drawn with it stays as it is.
  void Run(const std::vector<uint8_t>& previous, const std::vector<bool>& previousOwns) {
    const size_t count = palette_.entries.size();
    // Entries are served in order, so early ones have first claim on hardware. With all 236
    // entries free, 256 distinct plain colours that match no static one give the first 236 an
    // entry each; the last 20 share the nearest.
    palette_.map.assign(count, 0);
    palette_.owns.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
      const PALETTEENTRY& e = palette_.entries[i];
      // `previous` is empty when the palette was not mapped before, hence the size check ahead of
      // reading previousOwns; -1 means no preference.
      const int preferred = i < previous.size() && previousOwns[i] ? previous[i] : -1;
      if (e.peFlags & PC_EXPLICIT) {
        palette_.map[i] = e.peRed;  // the low byte of the entry names the hardware entry
      } else if (e.peFlags & PC_RESERVED) {
        // A reserved entry never looks for an exact match, since sharing would let animation
        // recolour other entries' pixels. When nothing is free it falls back to a shared entry,
        // and owns stays false so that AnimatePalette leaves that one alone.
        const int h = TakeFree(preferred, e, true);
        palette_.owns[i] = h >= 0;
        palette_.map[i] = h >= 0 ? uint8_t(h) : Nearest(e, false);
      } else if (const int exact = (e.peFlags & PC_NOCOLLAPSE) ? -1 : Nearest(e, true);
                 exact >= 0) {
        palette_.map[i] = uint8_t(exact);
      } else {
        // The new entry is held by the palette but not marked as owned, so later entries of the
        // same colour can share it through Nearest.
        const int h = TakeFree(preferred, e, false);
        palette_.map[i] = h >= 0 ? uint8_t(h) : Nearest(e, false);
      }
    }
    palette_.mapped = true;
  }

 private:
  // Claims a free hardware entry and loads the colour of `e` into it, or returns -1 when none is
  // left. nextFree_ only moves forward, which is enough because nothing is released during a run.
  // The holder test also covers a preferred entry that an earlier logical entry has already taken.
  int TakeFree(int preferred, const PALETTEENTRY& e, bool animated) {
    int h = -1;
    if (preferred >= kFirstFree && preferred <= kLastFree && !gdi_.holder[preferred]) {
      h = preferred;
    } else {
      while (nextFree_ <= kLastFree && gdi_.holder[nextFree_]) ++nextFree_;
      if (nextFree_ > kLastFree) return -1;
      h = nextFree_;
    }
    gdi_.holder[h] = handle_;
    gdi_.animated[h] = animated;
    screen_.palette[h] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
    return h;
  }

  // Among the static entries and those this palette holds for colours it shares: the nearest
  // to `e`, or with `exactOnly` the first of exactly its colour (-1 when there is none).
  int Nearest(const PALETTEENTRY& e, bool exactOnly) const {
    int best = -1, bestDistance = 0;
    for (int h = 0; h < 256; ++h) {
      // Animated entries are skipped even when this palette holds them: their colour may change
      // under whoever shares them.
      if (!IsStaticEntry(h) && (gdi_.holder[h] != handle_ || gdi_.animated[h])) continue;
      const int d = ColorDistance(screen_.palette[h], e.peRed, e.peGreen, e.peBlue);
      // Without `exactOnly` the first candidate is accepted at any distance, so the static entries
      // guarantee a result.
      if (exactOnly ? d == 0 : (best < 0 || d < bestDistance)) {
        best = h, bestDistance = d;
        if (d == 0) break;
      }
    }
    return best;
  }

  Gdi& gdi_;
  Screen& screen_;
  HPALETTE handle_;
  Palette& palette_;
  int nextFree_ = kFirstFree;
};

}  // namespace

// Mapped from the start because RealizePalette passes stock palettes by and UnmapPalette refuses
// to clear them.
Palette MakeDefaultPalette() {
  Palette p;
  p.entries.assign(kStaticColors.begin(), kStaticColors.end());
  p.map.assign(kStaticIndex.begin(), kStaticIndex.end());
  p.owns.assign(kStaticCount, false);
  p.mapped = true;
  return p;
}

uint8_t ResolveColor(const DeviceContext& dc, COLORREF color) {
  const BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  // The high byte selects the kind: 0x01000005 has kind 1 and index 5, giving map[5] in a mapped
  // palette. Kind 2 searches by colour.
  const BYTE kind = BYTE(color >> 24);
  if (kind != 1 && kind != 2) return NearestStatic(r, g, b);
  const Palette* p = Find<Palette>(dc.palette);
  if (!p) return NearestStatic(r, g, b);
  if (kind == 1) {
    const WORD i = LOWORD(color);
    // An index past the palette's end paints with hardware entry 0.
    if (i >= p->entries.size()) return 0;
    if (p->mapped) return p->map[i];
    return i < kStaticCount ? kStaticIndex[i] : 0;
  }
  if (!p->mapped) return NearestStatic(r, g, b);
  const Screen& screen = TheScreen();
  // Reading map[0] relies on a mapped palette having at least one entry, which CreatePalette
  // ensures by refusing a count of zero. Distances use the current hardware colours, so animated
  // entries match by what they show now.
  uint8_t best = p->map[0];
  int bestDistance = ColorDistance(screen.palette[best], r, g, b);
  for (uint8_t h : p->map) {
    const int d = ColorDistance(screen.palette[h], r, g, b);
    if (d < bestDistance) best = h, bestDistance = d;
  }
  return best;
}

// Clears map and owns as well as the holdings, so a caller that needs the old mapping must copy it
// first.
void UnmapPalette(HPALETTE handle, Palette& palette) {
  if (IsStock(handle)) return;
  Gdi& gdi = TheGdi();
  for (int h = 0; h < 256; ++h) {
    if (gdi.holder[h] == handle) gdi.holder[h] = NULL_HANDLE, gdi.animated[h] = false;
  }
  palette.mapped = false;
  palette.map.clear();
  palette.owns.clear();
}

}  // namespace win16::gdi

using namespace win16::gdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* lplgpl) {
  // Accepts 1 to 256 entries; palPalEntry must really be followed by that many, as they are copied
  // from there.
  if (!lplgpl || lplgpl->palVersion != 0x300 || lplgpl->palNumEntries == 0 ||
      lplgpl->palNumEntries > 256) {
    return NULL_HANDLE;
  }
  const PALETTEENTRY* first = &lplgpl->palPalEntry[0];
  Palette p;
  p.entries.assign(first, first + lplgpl->palNumEntries);
  return AddObject(std::move(p));
}

HPALETTE WINAPI SelectPalette(HDC hDC, HPALETTE hPal, BOOL /*bForceBackground*/) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  if (!dc || !Find<Palette>(hPal)) return NULL_HANDLE;
  // Only the handle changes here; hardware entries are assigned when RealizePalette runs.
  return std::exchange(dc->palette, hPal);
}

UINT WINAPI RealizePalette(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  if (!dc) return 0;
  const HPALETTE handle = dc->palette;
  Palette* palette = Find<Palette>(handle);
  if (!palette || IsStock(handle)) return 0;  // the default palette is the static colours

  Gdi& gdi = TheGdi();
  Screen& screen = TheScreen();
  // Both snapshots are copies, taken before any entry is released, for the comparisons at the end.
  const auto colorsBefore = screen.palette;
  const auto holderBefore = gdi.holder;

  for (int h = kFirstFree; h <= kLastFree; ++h) {
    const HPALETTE other = gdi.holder[h];
    if (other && other != handle) {
      // Unmapping clears all of that palette's holdings at once, so the loop does not meet it
      // again.
      if (Palette* p = Find<Palette>(other)) UnmapPalette(other, *p);
    }
  }
  const std::vector<uint8_t> previous = palette->map;
  const std::vector<bool> previousOwns = palette->owns;
  // Its own entries must be released before the run, or TakeFree would see them as occupied and
  // could not give them back.
  UnmapPalette(handle, *palette);
  Realization(handle, *palette).Run(previous, previousOwns);

  // Counts entries newly held or recoloured: a palette that newly takes 10 returns 10, and 0 if
  // realized again unchanged. Shared and explicit entries do not count.
  UINT changed = 0;
  for (int h = 0; h < 256; ++h) {
    if (gdi.holder[h] == handle &&
        (holderBefore[h] != handle || !SameColor(colorsBefore[h], screen.palette[h]))) {
      ++changed;
    }
  }
  if (std::memcmp(colorsBefore.data(), screen.palette.data(), sizeof colorsBefore) != 0) {
    screen.paletteChanged = true;
  }
  return changed;
}

void WINAPI AnimatePalette(HPALETTE hPal, UINT iStartIndex, UINT cEntries,
                           const PALETTEENTRY* ppe) {
  Palette* p = Find<Palette>(hPal);
  if (!p || !ppe) return;
  Screen& screen = TheScreen();
  // Clips to the palette's end: start 250 and count 10 on 256 entries leaves 250 to 255.
  const size_t end = std::min(p->entries.size(), size_t(iStartIndex) + cEntries);
  bool changed = false;
  for (size_t i = iStartIndex; i < end; ++i) {
    PALETTEENTRY& e = p->entries[i];
    // A skipped entry still uses up its place in `ppe`, which is indexed by distance from the
    // start.
    if (!(e.peFlags & PC_RESERVED)) continue;
    const PALETTEENTRY& n = ppe[i - iStartIndex];
    // The logical colour changes even while unmapped, so the next realization picks it up; the
    // flags stay.
    e.peRed = n.peRed, e.peGreen = n.peGreen, e.peBlue = n.peBlue;
    if (p->mapped && p->owns[i]) {
      PALETTEENTRY& hw = screen.palette[p->map[i]];
      if (!SameColor(hw, e)) hw = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0}, changed = true;
    }
  }
  if (changed) screen.paletteChanged = true;
}

UINT WINAPI GetPaletteEntries(HPALETTE hPal, UINT iStartIndex, UINT nEntries, LPPALETTEENTRY lppe) {
  const Palette* p = Find<Palette>(hPal);
  if (!p) return 0;
  if (!lppe) return UINT(p->entries.size());
  const size_t end = std::min(p->entries.size(), size_t(iStartIndex) + nEntries);
  if (iStartIndex >= end) return 0;
  std::copy(p->entries.begin() + iStartIndex, p->entries.begin() + end, lppe);
  return UINT(end - iStartIndex);
}

// The new entries take effect at the palette's next realization.
UINT WINAPI SetPaletteEntries(HPALETTE hPal, UINT iStartIndex, UINT cEntries,
                              const PALETTEENTRY* lppe) {
  Palette* p = Find<Palette>(hPal);
  // Stock palettes are refused because they are never realized anew. The range is clipped, so the
  // palette never grows.
  if (!p || !lppe || IsStock(hPal)) return 0;
  const size_t end = std::min(p->entries.size(), size_t(iStartIndex) + cEntries);
  if (iStartIndex >= end) return 0;
  std::copy(lppe, lppe + (end - iStartIndex), p->entries.begin() + iStartIndex);
  return UINT(end - iStartIndex);
}

UINT WINAPI GetSystemPaletteEntries(HDC hDC, UINT iStartIndex, UINT nEntries, LPPALETTEENTRY lppe) {
  // The DC is only checked for existence; the hardware palette is the same for all of them.
  if (!Find<DeviceContext>(hDC)) return 0;
  if (!lppe) return 256;
  const Screen& screen = TheScreen();
  const size_t end = std::min<size_t>(256, size_t(iStartIndex) + nEntries);
  if (iStartIndex >= end) return 0;
  std::copy(screen.palette.begin() + iStartIndex, screen.palette.begin() + end, lppe);
  return UINT(end - iStartIndex);
}
