#include "win16/kernel/profile_text.h"

#include "win16/kernel/ansi.h"

#include <cstring>

namespace win16::kernel {
namespace {

constexpr std::string_view kEndings[] = {"", "\n", "\r\n", "\r"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Contains(const char* s, const char* any) { return std::strpbrk(s, any) != nullptr; }

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(AnsiLowerByte(static_cast<uint8_t>(c)));
  return folded;
}

struct Classified {
  uint8_t kind = 0;       // 0 other, 1 section, 2 key
  std::string_view name;  // the section's name or the key, trimmed
  std::string_view value;
};

Classified Classify(std::string_view content) {
  Classified c;
  std::string_view t = TrimBlanks(content);
  if (t.empty() || t.front() == ';') return c;
  if (t.front() == '[') {
    size_t close = t.find(']');
    if (close == std::string_view::npos) return c;
    c.kind = 1;
    c.name = TrimBlanks(t.substr(1, close - 1));
    return c;
  }
  size_t equals = t.find('=');
  if (equals == std::string_view::npos) return c;
  c.kind = 2;
  c.name = TrimBlanks(t.substr(0, equals));
  std::string_view value = t.substr(equals + 1);
  value = value.substr(0, value.find('\0'));  // a value is a C string: it ends at a zero byte
  c.value = TrimBlanks(value);
  return c;
}

// The end of the line's content from `pos` and the kind of its line ending.
size_t LineEnd(std::string_view text, size_t pos, uint8_t& ending) {
  const char* data = text.data();
  size_t size = text.size();
  size_t i = pos;
  while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
  if (i == size) ending = 0;
  else if (data[i] == '\n') ending = 1;
  else ending = i + 1 < size && data[i + 1] == '\n' ? 2 : 3;
  return i;
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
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

ProfileDocument::ProfileDocument(std::string text) : original_(std::move(text)) {
  std::string_view all = original_;
  size_t pos = 0;
  if (all.starts_with(kByteOrderMark)) {
    prefix_ = kByteOrderMark;
    pos = kByteOrderMark.size();
  }
  bool endingSeen = false;
  while (pos < all.size()) {
    uint8_t ending = 0;
    size_t end = LineEnd(all, pos, ending);
    if (!endingSeen && ending != 0) {
      ending_ = ending;
      endingSeen = true;
    }
    Classified c = Classify(all.substr(pos, end - pos));
    size_t next = end + kEndings[ending].size();
    if (c.kind == 0 && last_ != kNone && lines_[last_].kind == Other &&
        end - lines_[last_].begin <= UINT32_MAX) {
      // Consecutive other lines are one run: a file of blank lines costs no record per line.
      lines_[last_].length = static_cast<uint32_t>(end - lines_[last_].begin);
      lines_[last_].ending = ending;
    } else {
      Line line;
      line.begin = pos;
      line.length = static_cast<uint32_t>(end - pos);
      line.ending = ending;
      line.kind = c.kind == 1 ? Section : c.kind == 2 ? Key : Other;
      uint32_t id = Append(line);
      LinkAfter(kNone, id);
      if (line.kind == Section) {
        SectionRecord& s = sections_.emplace_back();
        s.header = s.lastKey = id;
        sectionIndex_.try_emplace(Folded(c.name), static_cast<uint32_t>(sections_.size() - 1));
      } else if (line.kind == Key && !sections_.empty()) {
        sections_.back().lastKey = id;
      }
    }
    pos = next;
  }
  size_ = all.size();
}

std::string_view ProfileDocument::Content(const Line& line) const {
  const std::string& buffer = line.added ? added_ : original_;
  return std::string_view(buffer).substr(line.begin, line.length);
}

std::string_view ProfileDocument::NameOf(const Line& line) const {
  return Classify(Content(line)).name;
}

uint32_t ProfileDocument::Append(Line line) {
  lines_.push_back(line);
  return static_cast<uint32_t>(lines_.size() - 1);
}

// Puts the unlinked line `id` after `at` (kNone: at the end of the file).
void ProfileDocument::LinkAfter(uint32_t at, uint32_t id) {
  Line& line = lines_[id];
  if (at == kNone) at = last_;
  line.prev = at;
  line.next = at == kNone ? first_ : lines_[at].next;
  if (at == kNone) first_ = id;
  else lines_[at].next = id;
  if (line.next == kNone) last_ = id;
  else lines_[line.next].prev = id;
  size_ += line.length + kEndings[line.ending].size();
}

void ProfileDocument::Unlink(uint32_t id) {
  Line& line = lines_[id];
  if (line.prev == kNone) first_ = line.next;
  else lines_[line.prev].next = line.next;
  if (line.next == kNone) last_ = line.prev;
  else lines_[line.next].prev = line.prev;
  line.prev = line.next = kNone;
  size_ -= line.length + kEndings[line.ending].size();
}

void ProfileDocument::SetLine(uint32_t id, std::string_view content) {
  Line& line = lines_[id];
  size_ -= line.length;
  line.begin = added_.size();
  line.length = static_cast<uint32_t>(content.size());
  line.added = true;
  added_ += content;
  size_ += line.length;
}

ProfileDocument::SectionRecord* ProfileDocument::FirstSection(std::string_view section) {
  auto it = sectionIndex_.find(Folded(TrimBlanks(section)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

void ProfileDocument::IndexKeys(SectionRecord& s) {
  if (s.indexed) return;
  s.indexed = true;
  for (uint32_t id = lines_[s.header].next; id != kNone && lines_[id].kind != Section;
       id = lines_[id].next) {
    if (lines_[id].kind != Key) continue;
    if (!s.keys.try_emplace(Folded(NameOf(lines_[id])), id).second) s.repeated.push_back(id);
  }
}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) {
  SectionRecord* s = FirstSection(section);
  if (s == nullptr) return std::nullopt;
  IndexKeys(*s);
  auto it = s->keys.find(Folded(TrimBlanks(key)));
  if (it == s->keys.end()) return std::nullopt;
  return std::string(Classify(Content(lines_[it->second])).value);
}

// A new section at the end of the file, after a blank line.
void ProfileDocument::AddSection(std::string_view section, std::string_view entry) {
  if (last_ != kNone) {
    Line& tail = lines_[last_];
    std::string_view content = Content(tail);
    size_t lastLine = content.find_last_of("\r\n");
    content = lastLine == std::string_view::npos ? content : content.substr(lastLine + 1);
    if (tail.ending == 0) {
      tail.ending = ending_;
      size_ += kEndings[ending_].size();
    }
    if (!TrimBlanks(content).empty()) {
      Line blank;
      blank.ending = ending_;
      LinkAfter(kNone, Append(blank));
    }
  }
  Line header;
  header.kind = Section;
  header.ending = ending_;
  uint32_t headerId = Append(header);
  SetLine(headerId, "[" + std::string(section) + "]");
  LinkAfter(kNone, headerId);
  SectionRecord& s = sections_.emplace_back();
  s.header = headerId;
  s.indexed = true;
  sectionIndex_[Folded(section)] = static_cast<uint32_t>(sections_.size() - 1);

  Line key;
  key.kind = Key;
  key.ending = ending_;
  uint32_t keyId = Append(key);
  SetLine(keyId, entry);
  LinkAfter(headerId, keyId);
  s.lastKey = keyId;
  s.keys.emplace(Folded(NameOf(lines_[keyId])), keyId);
}

bool ProfileDocument::RemoveKey(SectionRecord& s, const std::string& folded) {
  IndexKeys(s);
  std::vector<uint32_t> doomed;
  if (auto it = s.keys.find(folded); it != s.keys.end()) {
    doomed.push_back(it->second);
    s.keys.erase(it);
  }
  if (doomed.empty()) return false;
  std::erase_if(s.repeated, [&](uint32_t id) {
    if (Folded(NameOf(lines_[id])) != folded) return false;
    doomed.push_back(id);
    return true;
  });
  for (uint32_t id : doomed) {
    if (s.lastKey == id) {
      // The key before it, or the header, takes new keys now.
      uint32_t before = lines_[id].prev;
      while (lines_[before].kind == Other) before = lines_[before].prev;
      s.lastKey = before;
    }
    Unlink(id);
  }
  return true;
}

// Every section of that name goes, so none can take the removed one's place.
bool ProfileDocument::RemoveSections(const std::string& folded) {
  if (sectionIndex_.erase(folded) == 0) return false;
  for (SectionRecord& s : sections_) {
    if (!s.live || Folded(NameOf(lines_[s.header])) != folded) continue;
    s.live = false;
    s.keys.clear();
    s.repeated.clear();
    uint32_t id = s.header;
    do {
      uint32_t next = lines_[id].next;
      Unlink(id);
      id = next;
    } while (id != kNone && lines_[id].kind != Section);
  }
  return true;
}

bool ProfileDocument::Edit(std::string_view section, const char* key, const char* value) {
  section = TrimBlanks(section);
  if (key == nullptr) return RemoveSections(Folded(section));

  std::string_view name = TrimBlanks(key);
  std::string folded = Folded(name);
  SectionRecord* s = FirstSection(section);
  if (value == nullptr) return s != nullptr && RemoveKey(*s, folded);

  if (s == nullptr) {
    AddSection(section, std::string(name) + "=" + value);
    return true;
  }
  IndexKeys(*s);
  if (auto it = s->keys.find(folded); it != s->keys.end()) {
    Line& line = lines_[it->second];
    std::string entry = std::string(NameOf(line)) + "=" + value;
    if (Content(line) == entry) return false;
    SetLine(it->second, entry);
    return true;
  }
  Line& after = lines_[s->lastKey];
  if (after.ending == 0) {  // the file's last line, without a line ending
    after.ending = ending_;
    size_ += kEndings[ending_].size();
  }
  Line line;
  line.kind = Key;
  line.ending = ending_;
  uint32_t id = Append(line);
  SetLine(id, std::string(name) + "=" + value);
  LinkAfter(s->lastKey, id);
  s->lastKey = id;
  s->keys.emplace(std::move(folded), id);
  return true;
}

std::string ProfileDocument::Text() const {
  std::string out;
  out.reserve(size_);
  out += prefix_;
  for (uint32_t id = first_; id != kNone; id = lines_[id].next) {
    const Line& line = lines_[id];
    out += Content(line);
    out += kEndings[line.ending];
  }
  return out;
}

}  // namespace win16::kernel
