// Text colours, background mode and alignment of a DC, text extents, and the output calls that
// paint a line of text.

#include "win16/gdi/text_out.h"

#include "win16/gdi/font.h"
#include "win16/gdi/palette.h"
#include "win16/gdi/raster.h"
#include "win16/gdi/screen.h"
#include "win16/gdi/state.h"
#include "win16/gdi/target.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace win16::gdi {

namespace {

INT ToInt16(int v) { return INT(std::clamp(v, -32768, 32767)); }

RECT ToScreenRect(const Target& t, const RECT& r) {
  return RECT{ToInt16(r.left + t.originX), ToInt16(r.top + t.originY), ToInt16(r.right + t.originX),
              ToInt16(r.bottom + t.originY)};
}

// The union of what glyphs painted on the screen, marked dirty once at the end.
struct PaintedBounds {
  // The inverted start lets the first Add take over all four sides, and keeps left < right false
  // in Mark when no glyph touched the clip.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  void Add(int l, int t, int r, int b) {
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
  }
  // Coordinates are gathered in plain int and only narrowed here, since text may begin or end
  // outside the 16-bit range.
  void Mark() const {
    if (left < right) MarkDirty(RECT{ToInt16(left), ToInt16(top), ToInt16(right), ToInt16(bottom)});
  }
};

// Sets the glyph's pixels that lie within `clip`, the pen at `penX` on the baseline row `baseline`
// (screen coordinates).
void PaintGlyph(const Surface& surface, const Region& clip, const Glyph& g, int penX, int baseline,
                uint8_t index, PaintedBounds& painted) {
  // The bitmap's top row lies g.top rows above the baseline: with the baseline at 20 and g.top 9
  // it lands on row 11.
  const int gx = penX + g.left, gy = baseline - g.top;
  for (const RECT& r : clip.rects) {
    const int x0 = std::max(gx, int(r.left)), x1 = std::min(gx + g.width, int(r.right));
    const int y0 = std::max(gy, int(r.top)), y1 = std::min(gy + g.rows, int(r.bottom));
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y) {
      // `row` begins at the clipped column x0, while the glyph's own columns count from gx. The
      // two differ as soon as the clip cuts off the glyph's left side, hence the two offsets
      // below.
      uint8_t* row = surface.At(x0, y);
      for (int x = x0; x < x1; ++x) {
        if (g.Set(x - gx, y - gy)) row[x - x0] = index;
      }
    }
    painted.Add(x0, y0, x1, y1);
  }
}

}  // namespace

// Paints one run whose (x, y) is the top left of its cell in logical coordinates; alignment is the
// caller's business. Every layer gets the same steps in the same order: background, glyphs with
// their underlines, then the strike-out.
bool PaintTextRun(HDC hdc, const TextRun& run, const RECT* clipRect) {
  Target t;
  if (!GetTarget(hdc, t, clipRect)) return false;
  const Font* font = Find<Font>(t.dc->font);
  const FontFace* face = font ? RealizeFont(font->logFont) : nullptr;
  if (!face) return false;

  const TEXTMETRIC& tm = face->metrics;
  // Used for both the total width and the pen steps, so background and strike-out end exactly
  // where the last advance does.
  auto advance = [&](size_t i) {
    return run.advances ? run.advances[i] : face->advances[uint8_t(run.chars[i])];
  };
  const int left = run.x + t.originX, top = run.y + t.originY, baseline = top + tm.tmAscent;
  int width = 0;
  for (size_t i = 0; i < run.chars.size(); ++i) width += advance(i);

  const Ink background{ResolveColor(*t.dc, t.dc->bkColor), false};
  const uint8_t index = ResolveColor(*t.dc, t.dc->textColor);
  const Ink ink{index, false};
  const bool underlineAll = font->logFont.lfUnderline != 0;
  for (const Layer& layer : t.layers) {
    const Surface& surface = layer.surface;
    const Region& clip = *layer.clip;
    // The whole run's background goes down before the first glyph; filling cell by cell would
    // erase whatever part of a glyph reaches into the next cell.
    if (t.dc->bkMode == OPAQUE) {
      PaintRect(surface, clip, left, top, left + width, top + tm.tmHeight, background);
    }
    PaintedBounds painted;
    int penX = left;
    for (size_t i = 0; i < run.chars.size(); ++i) {
      const int step = advance(i);
      PaintGlyph(surface, clip, GlyphOf(*face, uint8_t(run.chars[i])), penX, baseline, index,
                 painted);
      // The underline covers the advance rather than the glyph's pixels, so blanks are underlined
      // too and neighbouring underlines join without a gap.
      if (underlineAll || (run.underlined && run.underlined[i])) {
        PaintRect(surface, clip, penX, baseline + 1, penX + step, baseline + 2, ink);
      }
      penX += step;
    }
    // Covers the glyphs alone, as PaintRect marks its own pixels. Saved pixels are not on the
    // screen and mark nothing.
    if (surface.marksDirty) painted.Mark();
    if (font->logFont.lfStrikeOut) {
      const int row = baseline - face->strikeOutRise;
      PaintRect(surface, clip, left, row, left + width, row + 1, ink);
    }
  }
  return true;
}

}  // namespace win16::gdi

using namespace win16::gdi;

COLORREF WINAPI SetTextColor(HDC hDC, COLORREF crColor) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  // The colour is stored as given and resolved only when text is painted, so a PALETTEINDEX
  // follows the palette the DC has at that time.
  return dc ? std::exchange(dc->textColor, crColor) : CLR_INVALID;
}

COLORREF WINAPI GetTextColor(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hDC, COLORREF crColor) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? std::exchange(dc->bkColor, crColor) : CLR_INVALID;
}

COLORREF WINAPI GetBkColor(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? dc->bkColor : CLR_INVALID;
}

INT WINAPI SetBkMode(HDC hDC, INT nBkMode) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  // An unknown mode leaves the DC unchanged; the returned 0 means failure here, not a previous
  // mode.
  if (!dc || (nBkMode != TRANSPARENT && nBkMode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, nBkMode);
}

INT WINAPI GetBkMode(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? dc->bkMode : 0;
}

UINT WINAPI SetTextAlign(HDC hDC, UINT fMode) {
  DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? std::exchange(dc->textAlign, fMode) : 0;
}

UINT WINAPI GetTextAlign(HDC hDC) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  return dc ? dc->textAlign : 0;
}

DWORD WINAPI GetTextExtent(HDC hDC, LPCSTR lpString, INT nCount) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  const FontFace* face = dc ? FaceOfFont(dc->font) : nullptr;
  if (!face || (nCount > 0 && !lpString)) return 0;
  int width = 0;
  for (INT i = 0; i < nCount; ++i) width += face->advances[uint8_t(lpString[i])];
  // The width goes into the low word, so it is capped: 70000 gives 65535, where plain truncation
  // would give 4464.
  return DWORD(MAKELONG(std::min(width, 0xFFFF), face->metrics.tmHeight));
}

BOOL WINAPI TextOut(HDC hDC, INT x, INT y, LPCSTR lpString, INT nCount) {
  // A negative count is refused before the cast, which would turn -1 into 65535 characters.
  return nCount >= 0 && ExtTextOut(hDC, x, y, 0, nullptr, lpString, UINT(nCount), nullptr);
}

// The DC's alignment places the text's cell relative to (x, y).
BOOL WINAPI ExtTextOut(HDC hDC, INT x, INT y, UINT fuOptions, LPCRECT lprc, LPCSTR lpString,
                       UINT cbCount, const INT* lpDx) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  const FontFace* face = dc ? FaceOfFont(dc->font) : nullptr;
  Target t;
  if (!face || (cbCount > 0 && !lpString) || !GetTarget(hDC, t)) return FALSE;
  // The fill comes before the check for an empty string, so a call without characters still paints
  // the rectangle.
  if ((fuOptions & ETO_OPAQUE) && lprc) {
    const RECT r = ToScreenRect(t, *lprc);
    const Ink background{ResolveColor(*t.dc, t.dc->bkColor), false};
    for (const Layer& layer : t.layers) {
      PaintRect(layer.surface, *layer.clip, r.left, r.top, r.right, r.bottom, background);
    }
  }
  if (cbCount == 0) return TRUE;

  // Keeps its room between calls. The run only points into it, so it must stay untouched until
  // PaintTextRun returns.
  static std::vector<int> advances;
  advances.resize(cbCount);
  int width = 0;
  for (UINT i = 0; i < cbCount; ++i) {
    advances[i] = lpDx ? lpDx[i] : face->advances[uint8_t(lpString[i])];
    width += advances[i];
  }
  TextRun run{x, y, std::string_view(lpString, cbCount), advances.data(), nullptr};
  // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal field and
  // the cases compare whole values. A width of 51 centred on x = 100 starts at 75.
  switch (dc->textAlign & TA_CENTER) {
    case TA_RIGHT: run.x -= width; break;
    case TA_CENTER: run.x -= width / 2; break;
    default: break;
  }
  // TA_BASELINE likewise masks the vertical field. The run wants the cell's top: y = 40 on the
  // baseline with an ascent of 13 gives 27, and PaintTextRun adds the 13 again.
  switch (dc->textAlign & TA_BASELINE) {
    case TA_BOTTOM: run.y -= face->metrics.tmHeight; break;
    case TA_BASELINE: run.y -= face->metrics.tmAscent; break;
    default: break;
  }
  // The rectangle is passed in logical coordinates because PaintTextRun has GetTarget add the
  // origin. That second GetTarget call also reuses the storage behind `t`, so `t` must not be used
  // after this.
  return PaintTextRun(hDC, run, (fuOptions & ETO_CLIPPED) && lprc ? lprc : nullptr);
}
