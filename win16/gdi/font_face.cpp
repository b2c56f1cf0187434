// Realizing logical fonts: the platform's sans-serif faces at the sizes of X11's bitmap Helvetica
// come from its files; anything else is an outline face that fontconfig finds, which FreeType
// loads at the pixel size the LOGFONT asks for.  Characters are rendered for one-bit output, so
// that text shows no grey levels on the palette screen.

#include "win16/gdi/font_face.h"

#include "win16/kernel/ansi.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace win16::gdi {

namespace {

// The installed family that the platform's own sans-serif faces map to: of the free sans-serif
// fonts it keeps the most even stems and spacing at dialog sizes in monochrome.
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kFallbackFamily = "sans-serif";

// X11's bitmap Helvetica of 100 and 75 dpi (Debian's xfonts-100dpi and xfonts-75dpi), drawn for
// the pixel grid.  At 8 points of 100 dpi, 11 pixels, its cell and its letters' average width give
// the dialog base units of the platform's own 8-point dialog font, 6 x 13; its bold at 12 points of
// 75 dpi, 12 pixels in a cell of 15 rows, put in the System font's 16-row cell, gives that font's
// metrics: a cell of 16, 'x' 7 pixels wide, base units 8 x 16.  The files are looked for by name in
// the directories that fontconfig scans, as Debian's configuration keeps bitmap fonts out of
// fontconfig's matches; where both have a size, the 100 dpi one is taken.
constexpr const char* kBitmapSansDirs[] = {"100dpi", "75dpi"};
constexpr int kBitmapSansPoints[] = {8, 10, 12, 14, 18, 24};

// The System font's cell height, also the size of a LOGFONT of height 0.
constexpr int kSystemCellHeight = 16;
// Larger character heights get this one: a bitmap per character must stay affordable.
constexpr int kMaxCharHeight = 1024;

// Face names that programs of the platform ask for and that mean its sans-serif faces.
bool IsPlatformSansName(std::string_view name) {
  for (std::string_view known : {"", "MS Sans Serif", "Helv", "System"}) {
    if (kernel::AnsiEqualNoCase(name, known)) return true;
  }
  return false;
}

void ReportOnce(const std::string& why) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "win16: %s; text is not drawn\n", why.c_str());
}

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;  // the file's own weight is bold
};

// The file fontconfig matches for `family`; with `exact`, only when the match is of that family.
std::optional<FontFile> MatchFamily(FcConfig* config, const std::string& family, bool bold,
                                    bool italic, bool exact) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  bool familyMatches = !exact;
  FcChar8* name = nullptr;
  for (int i = 0; !familyMatches && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
       ++i) {
    familyMatches = kernel::AnsiEqualNoCase(reinterpret_cast<const char*>(name), family);
  }
  if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = FontFile{reinterpret_cast<const char*>(path), 0, false};
    FcPatternGetInteger(match, FC_INDEX, 0, &file->index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    file->bold = weight >= FC_WEIGHT_DEMIBOLD;
  }
  FcPatternDestroy(match);
  return file;
}

// Loads the outline of `c`, hinted for one-bit output, into the face's glyph slot.  A character
// the face lacks gets its missing-character glyph.
bool LoadGlyph(const FontFace& face, uint8_t c) {
  FT_Face ft = face.face;
  const FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(kernel::UnicodeOfAnsi(c)));
  if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO)) return false;
  if (face.embolden) FT_GlyphSlot_Embolden(ft->glyph);
  return true;
}

// What a realized face is made from.
struct FaceKey {
  std::string family;  // as the LOGFONT names it
  int height;          // lfHeight
  bool bold;
  bool italic;
  auto operator<=>(const FaceKey&) const = default;
};

// One installed strike of the bitmap Helvetica: its file, character height and cell height.
struct Strike {
  std::string path;
  int em;
  int cell;
};

// The FreeType library, a fontconfig configuration of its own, and every face realized so far
// (nullptr: that font cannot be loaded).
class Fonts {
 public:
  Fonts() {
    if (FT_Error error = FT_Init_FreeType(&library_)) {
      library_ = nullptr;
      ReportOnce("FreeType cannot start (error " + std::to_string(error) + ")");
    } else if (!(config_ = FcInitLoadConfigAndFonts())) {
      ReportOnce("fontconfig cannot start");
    }
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts() {
    for (auto& [key, face] : faces_) {
      if (face) FT_Done_Face(face->face);
    }
    if (library_) FT_Done_FreeType(library_);
    // Only the configuration goes, not fontconfig itself: that is the whole process's, and other
    // libraries in it (the window decorations under Wayland) may hold its fonts until exit,
    // which FcFini would not survive.
    if (config_) FcConfigDestroy(config_);
  }

  const FontFace* Realize(const FaceKey& key) {
    auto it = faces_.find(key);
    if (it == faces_.end()) it = faces_.emplace(key, config_ ? Load(key) : nullptr).first;
    return it->second.get();
  }

 private:
  std::unique_ptr<FontFace> Load(const FaceKey& key) {
    if (IsPlatformSansName(key.family) && !key.italic) {
      if (auto face = OpenBitmapSans(key)) return face;
    }
    const std::string family = IsPlatformSansName(key.family) ? kSansFamily : key.family;
    for (const bool fallback : {false, true}) {
      const std::optional<FontFile> file = MatchFamily(config_, fallback ? kFallbackFamily : family,
                                                       key.bold, key.italic, !fallback);
      if (!file) continue;
      if (auto face = Open(*file, key)) return face;
    }
    ReportOnce("no font can be loaded for \"" + family + "\" nor for " + kFallbackFamily);
    return nullptr;
  }

  std::unique_ptr<FontFace> Open(const FontFile& file, const FaceKey& key) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library_, file.path.c_str(), file.index, &ft)) return nullptr;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
      FT_Done_Face(ft);
      return nullptr;
    }
    auto face = std::make_unique<FontFace>();
    face->face = ft;
    face->embolden = key.bold && !file.bold;
    if (!Measure(*face, key)) {
      FT_Done_Face(ft);
      return nullptr;
    }
    return face;
  }

  // The bitmap Helvetica strike that `key` asks for, if installed: for a character height the
  // strike of that height; for a cell height the tallest strike whose cell is that height or a
  // row less (an outline face's cell also comes out a row short at some sizes), which then has
  // the cell asked for, the spare row above its accents.
  std::unique_ptr<FontFace> OpenBitmapSans(const FaceKey& key) {
    const int cell = key.height > 0 ? key.height : kSystemCellHeight;
    const Strike* chosen = nullptr;
    for (const Strike& strike : BitmapStrikes(key.bold)) {
      if (key.height < 0) {
        if (strike.em != -key.height) continue;
      } else if (strike.cell > cell || strike.cell < cell - 1 ||
                 (chosen && strike.cell <= chosen->cell)) {
        continue;
      }
      chosen = &strike;
      if (key.height < 0) break;
    }
    if (!chosen) return nullptr;
    auto face = OpenStrike(chosen->path);
    if (face && MeasureBitmap(*face, key.bold, key.height < 0 ? 0 : cell)) return face;
    if (face) FT_Done_Face(face->face);
    return nullptr;
  }

  // A bitmap font file of one strike, selected; nullptr when it is not there or not of one size.
  std::unique_ptr<FontFace> OpenStrike(const std::string& path) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &ft)) return nullptr;
    if (ft->num_fixed_sizes != 1 || FT_Select_Size(ft, 0)) {
      FT_Done_Face(ft);
      return nullptr;
    }
    auto face = std::make_unique<FontFace>();
    face->face = ft;
    return face;
  }

  // The installed strikes of the bitmap Helvetica of one weight, with their character heights and
  // cells, measured at first use.
  const std::vector<Strike>& BitmapStrikes(bool bold) {
    std::optional<std::vector<Strike>>& strikes = strikes_[bold];
    if (strikes) return *strikes;
    strikes.emplace();
    for (const std::string& dir : BitmapSansDirs()) {
      for (const int points : kBitmapSansPoints) {
        char name[32];
        std::snprintf(name, sizeof name, "/helv%c%02d.pcf.gz", bold ? 'B' : 'R', points);
        const std::string path = dir + name;
        auto face = OpenStrike(path);
        if (!face) continue;
        if (MeasureBitmap(*face, bold, 0)) {
          strikes->push_back(Strike{path, int(face->face->available_sizes[0].y_ppem >> 6),
                                    int(face->metrics.tmHeight)});
        }
        FT_Done_Face(face->face);
      }
    }
    return *strikes;
  }

  // The first of fontconfig's font directories of each name of kBitmapSansDirs, in that order.
  std::vector<std::string> BitmapSansDirs() {
    std::vector<std::string> found;
    for (const std::string_view name : kBitmapSansDirs) {
      FcStrList* dirs = config_ ? FcConfigGetFontDirs(config_) : nullptr;
      if (!dirs) break;
      while (FcChar8* dir = FcStrListNext(dirs)) {
        const std::string_view path(reinterpret_cast<const char*>(dir));
        const size_t slash = path.find_last_of('/');
        if (path.substr(slash == std::string_view::npos ? 0 : slash + 1) == name) {
          found.emplace_back(path);
          break;
        }
      }
      FcStrListDone(dirs);
    }
    return found;
  }

  // The metrics of a bitmap strike as the platform reports a bitmap font's: the cell holds every
  // character of the ANSI set, accented capitals too, so that the room above the character
  // height is its internal leading.  A `cell` taller than that (0: none) adds its spare rows on
  // top, to the ascent and the internal leading.
  static bool MeasureBitmap(FontFace& face, bool bold, int cell) {
    FT_Face ft = face.face;
    const int em = int(ft->available_sizes[0].y_ppem >> 6);
    int ascent = 0, descent = 0, widest = 0;
    for (int c = 0; c < 256; ++c) {
      if (!LoadGlyph(face, uint8_t(c))) return false;
      face.advances[c] = int((ft->glyph->advance.x + 32) >> 6);
      widest = std::max(widest, face.advances[c]);
      if (c < 0x20 || ft->glyph->format != FT_GLYPH_FORMAT_BITMAP) continue;
      ascent = std::max(ascent, ft->glyph->bitmap_top);
      descent = std::max(descent, int(ft->glyph->bitmap.rows) - ft->glyph->bitmap_top);
    }
    face.strikeOutRise = int(std::lround(ascent / 3.0));
    ascent = std::max(ascent, cell - descent);
    TEXTMETRIC& tm = face.metrics;
    tm.tmAscent = INT(ascent);
    tm.tmDescent = INT(descent);
    tm.tmHeight = INT(ascent + descent);
    tm.tmInternalLeading = INT(std::max(0, ascent + descent - em));
    tm.tmExternalLeading = 0;
    tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = BYTE(FF_SWISS | TMPF_FIXED_PITCH);  // the bit means variable pitch
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmMaxCharWidth = INT(widest);
    tm.tmAveCharWidth = INT(face.advances['x']);
    return true;
  }

  // Sets the pixel size and works out the metrics as the platform reports them: the cell is the
  // face's Windows ascent and descent, the character height its em square.
  static bool Measure(FontFace& face, const FaceKey& key) {
    FT_Face ft = face.face;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const double units = ft->units_per_EM;
    const double ascent = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
    const double descent = os2 && os2->usWinAscent ? os2->usWinDescent : -ft->descender;
    auto cellOf = [&](int em) { return int(std::lround((ascent + descent) * em / units)); };

    int em;
    if (key.height < 0) {
      em = -key.height;
    } else {
      const int cell = key.height > 0 ? key.height : kSystemCellHeight;
      em = std::max(1, int(cell * units / (ascent + descent)));
      while (em > 1 && cellOf(em) > cell) --em;
      while (cellOf(em + 1) <= cell) ++em;
    }
    em = std::clamp(em, 1, kMaxCharHeight);
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(em))) return false;

    TEXTMETRIC& tm = face.metrics;
    tm.tmHeight = INT(cellOf(em));
    tm.tmAscent = INT(std::lround(ascent * em / units));
    tm.tmDescent = INT(tm.tmHeight - tm.tmAscent);
    tm.tmInternalLeading = INT(std::max(0, tm.tmHeight - em));
    const double lineGap = ft->height - (ft->ascender - ft->descender);
    const double extra = lineGap - ((ascent + descent) - (ft->ascender - ft->descender));
    tm.tmExternalLeading = INT(std::max(0L, std::lround(extra * em / units)));
    tm.tmWeight = key.bold ? FW_BOLD : FW_NORMAL;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = BYTE(FF_SWISS | TMPF_VECTOR | TMPF_TRUETYPE |
                               (FT_IS_FIXED_WIDTH(ft) ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;

    int widest = 0;
    for (int c = 0; c < 256; ++c) {
      if (!LoadGlyph(face, uint8_t(c))) return false;
      face.advances[c] = int((ft->glyph->advance.x + 32) >> 6);
      widest = std::max(widest, face.advances[c]);
    }
    tm.tmMaxCharWidth = INT(widest);
    tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0
                            ? INT(std::lround(os2->xAvgCharWidth * em / units))
                            : INT(face.advances['x']);
    const double strikeOut =
        os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : ascent / 3;
    face.strikeOutRise = int(std::lround(strikeOut * em / units));
    return true;
  }

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;                                  // only when FreeType started
  std::map<bool, std::optional<std::vector<Strike>>> strikes_;  // by weight; empty: not looked for
  std::map<FaceKey, std::unique_ptr<FontFace>> faces_;
};

Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}

}  // namespace

const FontFace* RealizeFont(const LOGFONT& font) {
  const std::string family(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  return TheFonts().Realize(
      FaceKey{family, font.lfHeight, font.lfWeight >= FW_SEMIBOLD, font.lfItalic != 0});
}

// A character that cannot be rendered draws nothing.
const Glyph& GlyphOf(const FontFace& face, uint8_t c) {
  std::optional<Glyph>& slot = face.glyphs[c];
  if (slot) return *slot;
  slot.emplace();
  FT_Face ft = face.face;
  if (!LoadGlyph(face, c) || FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_MONO)) return *slot;
  const FT_Bitmap& bitmap = ft->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return *slot;
  Glyph& g = *slot;
  g.left = ft->glyph->bitmap_left;
  g.top = ft->glyph->bitmap_top;
  g.width = int(bitmap.width);
  g.rows = int(bitmap.rows);
  g.pitch = (g.width + 7) / 8;
  g.bits.resize(size_t(g.pitch) * size_t(g.rows));
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* row = bitmap.pitch >= 0
                                   ? bitmap.buffer + ptrdiff_t(y) * bitmap.pitch
                                   : bitmap.buffer + ptrdiff_t(g.rows - 1 - y) * -bitmap.pitch;
    std::memcpy(g.bits.data() + size_t(y) * size_t(g.pitch), row, size_t(g.pitch));
  }
  return g;
}

}  // namespace win16::gdi
