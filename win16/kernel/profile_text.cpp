#include "win16/kernel/profile_text.h"

#include "win16/kernel/ansi.h"

#include <cstring>
#include <vector>

namespace win16::kernel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Line {
  enum Kind { Other, Section, Key };
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its content, before the line ending
  size_t next = 0;   // first byte of the following line
  Kind kind = Other;
  std::string_view name;   // the section's name or the key, trimmed
  std::string_view value;  // the key's value, trimmed
};

void Classify(std::string_view content, Line& line) {
  std::string_view t = TrimBlanks(content);
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    size_t close = t.find(']');
    if (close == std::string_view::npos) return;
    line.kind = Line::Section;
    line.name = TrimBlanks(t.substr(1, close - 1));
    return;
  }
  size_t equals = t.find('=');
  if (equals == std::string_view::npos) return;
  line.kind = Line::Key;
  line.name = TrimBlanks(t.substr(0, equals));
  std::string_view value = t.substr(equals + 1);
  value = value.substr(0, value.find('\0'));  // a value is a C string: it ends at a zero byte
  line.value = TrimBlanks(value);
}

// Lines end at "\n"; a "\r" before it belongs to the line ending.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = newline > pos && text[newline - 1] == '\r' ? newline - 1 : newline;
      line.next = newline + 1;
    }
    Classify(text.substr(line.begin, line.end - line.begin), line);
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

// New lines take the file's own line ending: that of its first line.
std::string_view LineEnding(std::string_view text) {
  size_t newline = text.find('\n');
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
}

bool IsSection(const Line& line, std::string_view section) {
  return line.kind == Line::Section && AnsiEqualNoCase(line.name, section);
}

bool IsKey(const Line& line, std::string_view key) {
  return line.kind == Line::Key && AnsiEqualNoCase(line.name, key);
}

// The index of the first line of `section`'s header, or lines.size().
size_t FindSection(const std::vector<Line>& lines, std::string_view section, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (IsSection(lines[i], section)) return i;
  }
  return lines.size();
}

// One past the last line of the section whose header is at `header`.
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != Line::Section) ++i;
  return i;
}

bool Contains(const char* s, const char* any) { return std::strpbrk(s, any) != nullptr; }

// The text without the lines whose flag is set.
std::string WithoutLines(std::string_view text, const std::vector<Line>& lines,
                         const std::vector<bool>& removed) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!removed[i]) out.append(text.substr(lines[i].begin, lines[i].next - lines[i].begin));
  }
  return out;
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
  std::vector<Line> lines = SplitLines(text);
  size_t header = FindSection(lines, TrimBlanks(section));
  if (header == lines.size()) return std::nullopt;
  size_t end = SectionEnd(lines, header);
  key = TrimBlanks(key);
  for (size_t i = header + 1; i < end; ++i) {
    if (IsKey(lines[i], key)) return std::string(lines[i].value);
  }
  return std::nullopt;
}

bool IsWritableProfileEntry(const char* section, const char* key, const char* value) {
  if (section == nullptr || Contains(section, "\r\n]")) return false;
  if (key != nullptr) {
    if (Contains(key, "\r\n=")) return false;
    // A key read back as a section header or a comment would be lost.
    std::string_view trimmed = TrimBlanks(key);
    if (!trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == ';')) return false;
  }
  return value == nullptr || !Contains(value, "\r\n");
}

std::string EditProfile(std::string_view text, std::string_view section, const char* key,
                        const char* value) {
  std::vector<Line> lines = SplitLines(text);
  std::vector<bool> removed(lines.size(), false);
  section = TrimBlanks(section);
  std::string_view eol = LineEnding(text);

  if (key == nullptr) {
    // Every section of that name goes, so none can take the removed one's place.
    for (size_t h = FindSection(lines, section); h < lines.size();
         h = FindSection(lines, section, h + 1)) {
      for (size_t i = h; i < SectionEnd(lines, h); ++i) removed[i] = true;
    }
    return WithoutLines(text, lines, removed);
  }

  std::string_view name = TrimBlanks(key);
  size_t header = FindSection(lines, section);

  if (value == nullptr) {
    // Every line of the key in the section goes, so the key reads as missing afterwards.
    if (header == lines.size()) return std::string(text);
    for (size_t i = header + 1; i < SectionEnd(lines, header); ++i) {
      if (IsKey(lines[i], name)) removed[i] = true;
    }
    return WithoutLines(text, lines, removed);
  }

  std::string entry = std::string(name) + "=" + value;
  std::string out(text);

  if (header == lines.size()) {
    if (!out.empty()) {
      if (out.back() != '\n') out += eol;
      if (!TrimBlanks(text.substr(lines.back().begin, lines.back().end - lines.back().begin))
               .empty()) {
        out += eol;
      }
    }
    out += '[';
    out += section;
    out += ']';
    out += eol;
    out += entry;
    out += eol;
    return out;
  }

  size_t end = SectionEnd(lines, header);
  size_t last = header;  // the line after which a new key goes
  for (size_t i = header + 1; i < end; ++i) {
    if (IsKey(lines[i], name)) {
      out.replace(lines[i].begin, lines[i].end - lines[i].begin,
                  std::string(lines[i].name) + "=" + value);
      return out;
    }
    if (lines[i].kind == Line::Key) last = i;
  }
  const Line& after = lines[last];
  std::string insert;
  if (after.end == after.next) insert += eol;  // the file's last line, without a line ending
  insert += entry;
  insert += eol;
  out.insert(after.next, insert);
  return out;
}

}  // namespace win16::kernel
