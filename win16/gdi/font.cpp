// Logical fonts, their metrics and the dialog base units derived from them.

#include "win16/gdi/font.h"
#include "win16/gdi/object_store.h"

#include <cstdlib>
#include <cstring>

namespace win16::gdi {

LOGFONT SystemLogFont() {
  LOGFONT font{};
  font.lfHeight = 16;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(font.lfFaceName, "System");
  return font;
}

// Gives nullptr both for a handle that is no font and for a font that cannot be realized.
const FontFace* FaceOfFont(HFONT font) {
  const Font* f = Find<Font>(font);
  return f ? RealizeFont(f->logFont) : nullptr;
}

SIZE DialogBaseUnits(HFONT font) {
  const FontFace* face = FaceOfFont(font);
  if (!face) return SIZE{8, 16};
  int total = 0;
  // Adds an upper and a lower case letter at each step, so total / 26 is twice the average width
  // and the (n + 1) / 2 below halves it with rounding. A total of 350 gives 13, then 7.
  for (int c = 'A'; c <= 'Z'; ++c) total += face->advances[c] + face->advances[c - 'A' + 'a'];
  return SIZE{INT((total / 26 + 1) / 2), face->metrics.tmHeight};
}

}  // namespace win16::gdi

using namespace win16::gdi;

// Rounds halves away from zero by working on magnitudes and restoring the sign last: MulDiv(-7, 3,
// 2) has the product -21, (21 + 1) / 2 = 11, and returns -11. A zero divisor and a result out of
// range both return -32768.
INT WINAPI MulDiv(INT nNumber, INT nNumerator, INT nDenominator) {
  if (nDenominator == 0) return -32768;
  const int32_t product = int32_t(nNumber) * nNumerator;
  const int32_t magnitude =
      (std::abs(product) + std::abs(nDenominator) / 2) / std::abs(nDenominator);
  const int32_t result = (product < 0) != (nDenominator < 0) ? -magnitude : magnitude;
  return result < -32768 || result > 32767 ? INT(-32768) : INT(result);
}

HFONT WINAPI CreateFontIndirect(const LOGFONT* lplf) {
  // Stores a copy of the LOGFONT. No face is looked up until one is needed, so an unknown face
  // name does not fail here.
  return lplf ? AddObject(Font{*lplf}) : NULL_HANDLE;
}

HFONT WINAPI CreateFont(INT nHeight, INT nWidth, INT nEscapement, INT nOrientation, INT fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace) {
  // The values follow the member order of LOGFONT, and the last {} zeroes the face name.
  LOGFONT font{
      nHeight,          nWidth,      nEscapement, nOrientation,      fnWeight,        fbItalic,
      fbUnderline,      fbStrikeOut, fbCharSet,   fbOutputPrecision, fbClipPrecision, fbQuality,
      fbPitchAndFamily, {}};
  // Copying at most LF_FACESIZE - 1 characters leaves the final zero in place; a longer name is
  // cut.
  if (lpszFace) std::strncpy(font.lfFaceName, lpszFace, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

BOOL WINAPI GetTextMetrics(HDC hDC, LPTEXTMETRIC lptm) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  const Font* font = dc ? Find<Font>(dc->font) : nullptr;
  const FontFace* face = font ? RealizeFont(font->logFont) : nullptr;
  if (!face || !lptm) return FALSE;
  *lptm = face->metrics;
  // These flags are set on the caller's copy, since fonts that differ only in underline or
  // strikeout share one realized face.
  lptm->tmItalic = font->logFont.lfItalic ? 1 : 0;
  lptm->tmUnderlined = font->logFont.lfUnderline ? 1 : 0;
  lptm->tmStruckOut = font->logFont.lfStrikeOut ? 1 : 0;
  return TRUE;
}

BOOL WINAPI GetCharWidth(HDC hDC, UINT uFirstChar, UINT uLastChar, LPINT lpBuffer) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  const FontFace* face = dc ? FaceOfFont(dc->font) : nullptr;
  // The advances cover character codes 0 to 0xFF, so a range beyond that is refused whole, before
  // anything is written. The buffer needs uLastChar - uFirstChar + 1 entries.
  if (!face || !lpBuffer || uFirstChar > uLastChar || uLastChar > 0xFF) return FALSE;
  for (UINT c = uFirstChar; c <= uLastChar; ++c) lpBuffer[c - uFirstChar] = INT(face->advances[c]);
  return TRUE;
}

DWORD WINAPI GetDialogBaseUnits() {
  const SIZE units = DialogBaseUnits(GetStockObject(SYSTEM_FONT));
  // The width is in the low word and the height in the high word: 8 x 16 packs to 0x00100008.
  return DWORD(MAKELONG(units.cx, units.cy));
}
