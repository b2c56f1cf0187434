// DrawText: text laid out in lines within a rectangle, as controls and message boxes draw it.

#include "win16/gdi/font.h"
#include "win16/gdi/state.h"
#include "win16/gdi/text_out.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace win16::gdi;

namespace {

// One line as it is drawn: the characters with their advances (tabs expanded) and underlines.
struct Line {
  std::string chars;
  std::vector<int> advances;
  std::vector<uint8_t> underlined;
  int width = 0;
};

// A paragraph's characters after the mnemonic rule: "&x" is x underlined, "&&" one "&", and a
// last lone "&" nothing.
struct Characters {
  std::string chars;
  std::vector<uint8_t> underlined;
};

Characters ApplyPrefixes(std::string_view text, bool prefixes) {
  Characters out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool underline = false;
    if (prefixes && text[i] == '&') {
      if (++i == text.size()) break;
      underline = text[i] != '&';
    }
    out.chars += text[i];
    out.underlined.push_back(underline ? 1 : 0);
  }
  return out;
}

class Layout {
 public:
  Layout(const FontFace& face, UINT format, int width)
      : face_(face),
        format_(format),
        width_(width),
        tabWidth_(std::max(1, 8 * int(face.metrics.tmAveCharWidth))) {}

  // Breaks one paragraph (text between line breaks) into lines.
  void AddParagraph(std::string_view text) {
    const Characters p = ApplyPrefixes(text, !(format_ & DT_NOPREFIX));
    const bool wrap = (format_ & DT_WORDBREAK) && !(format_ & DT_SINGLELINE);
    size_t start = 0;
    while (true) {
      const size_t end = wrap ? BreakAt(p, start) : p.chars.size();
      size_t lineEnd = end;
      if (end < p.chars.size()) {
        while (lineEnd > start && p.chars[lineEnd - 1] == ' ') --lineEnd;
      }
      lines_.push_back(MakeLine(p, start, lineEnd));
      if (end >= p.chars.size()) break;
      start = end;
      while (start < p.chars.size() && p.chars[start] == ' ') ++start;
      if (start == p.chars.size()) break;
    }
  }

  const std::vector<Line>& Lines() const { return lines_; }

 private:
  int Advance(char c, int x) const {
    if (c == '\t' && (format_ & DT_EXPANDTABS)) return (x / tabWidth_ + 1) * tabWidth_ - x;
    return face_.advances[uint8_t(c)];
  }

  // Where the line that begins at `start` ends: before the blanks ahead of the first word that
  // does not fit, or, when even its first word does not fit, before the first character that
  // does not (a line keeps at least one character).
  size_t BreakAt(const Characters& p, size_t start) const {
    int x = 0;
    size_t lastBlank = std::string::npos;  // a blank after some word of this line
    for (size_t i = start; i < p.chars.size(); ++i) {
      const char c = p.chars[i];
      const int step = Advance(c, x);
      if (c == ' ') {
        if (i > start && p.chars[i - 1] != ' ') lastBlank = i;
      } else if (x + step > width_ && i > start) {
        return lastBlank != std::string::npos ? lastBlank : i;
      }
      x += step;
    }
    return p.chars.size();
  }

  Line MakeLine(const Characters& p, size_t begin, size_t end) const {
    Line line;
    for (size_t i = begin; i < end; ++i) {
      const char c = p.chars[i];
      const int step = Advance(c, line.width);
      line.chars += c == '\t' && (format_ & DT_EXPANDTABS) ? ' ' : c;
      line.advances.push_back(step);
      line.underlined.push_back(p.underlined[i]);
      line.width += step;
    }
    return line;
  }

  const FontFace& face_;
  UINT format_;
  int width_;
  int tabWidth_;
  std::vector<Line> lines_;
};

// The paragraphs of `text`: split at "\r\n", "\n" and "\r"; a break at the very end starts no
// further line.
std::vector<std::string_view> Paragraphs(std::string_view text, bool singleLine) {
  std::vector<std::string_view> out;
  if (singleLine) {
    out.push_back(text);
    return out;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    out.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

// DT_CALCRECT draws nothing: it sets the rectangle's right and bottom to bound the text, its
// width taken for breaking lines with DT_WORDBREAK.  DT_VCENTER and DT_BOTTOM apply to a single
// line only.
INT WINAPI DrawText(HDC hDC, LPCSTR lpString, INT nCount, LPRECT lpRect, UINT uFormat) {
  const DeviceContext* dc = Find<DeviceContext>(hDC);
  const FontFace* face = dc ? FaceOfFont(dc->font) : nullptr;
  if (!face || !lpRect || (nCount != 0 && !lpString)) return 0;
  const std::string_view text(lpString ? lpString : "",
                              nCount < 0 ? std::strlen(lpString) : size_t(nCount));
  const bool singleLine = uFormat & DT_SINGLELINE;

  Layout layout(*face, uFormat, lpRect->right - lpRect->left);
  for (std::string_view paragraph : Paragraphs(text, singleLine)) layout.AddParagraph(paragraph);
  const std::vector<Line>& lines = layout.Lines();
  const TEXTMETRIC& tm = face->metrics;
  const int lineHeight = tm.tmHeight + ((uFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int height = lineHeight * int(lines.size());

  if (uFormat & DT_CALCRECT) {
    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    lpRect->right = INT(lpRect->left + width);
    lpRect->bottom = INT(lpRect->top + height);
    return INT(height);
  }

  int y = lpRect->top;
  if (singleLine && (uFormat & DT_VCENTER)) {
    y += (lpRect->bottom - lpRect->top - lineHeight) / 2;
  } else if (singleLine && (uFormat & DT_BOTTOM)) {
    y = lpRect->bottom - lineHeight;
  }
  const RECT* clip = (uFormat & DT_NOCLIP) ? nullptr : lpRect;
  for (const Line& line : lines) {
    int x = lpRect->left;
    if (uFormat & DT_CENTER) {
      x += (lpRect->right - lpRect->left - line.width) / 2;
    } else if (uFormat & DT_RIGHT) {
      x = lpRect->right - line.width;
    }
    const TextRun run{x, y, line.chars, line.advances.data(), line.underlined.data()};
    if (!line.chars.empty() && !PaintTextRun(hDC, run, clip)) return 0;
    y += lineHeight;
  }
  return INT(height);
}
