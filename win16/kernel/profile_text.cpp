/*
 * Parses a profile's text into a list of lines linked by index, answers lookups through hash
 * tables of names and applies edits without rebuilding the text. Line records hold offsets into
 * one of two buffers, the original text or the text added since, and names are read from those
 * bytes again when they are compared. Section names are indexed while parsing, a section's keys on
 * its first lookup or edit. Edits relink lines or point them at new bytes and keep the running
 * size in step; the whole text is put together from the list only on request.
 */
#include "win16/kernel/profile_text.h"

#include "win16/kernel/ansi.h"

#include <algorithm>
#include <cstring>

namespace win16::kernel {
namespace {

// A line stores its ending as an index into this table, so the order must match the numbers
// LineEnd gives.
constexpr std::string_view kEndings[] = {"", "\n", "\r\n", "\r"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Contains(const char* s, const char* any) { return std::strpbrk(s, any) != nullptr; }

struct Classified {
  uint8_t kind = 0;       // 0 other, 1 section, 2 key
  std::string_view name;  // the section's name or the key, trimmed
  std::string_view value;
};

// Takes one line without its ending. Text after the first ']' is ignored, so "[a] x=1" is section
// "a", while a '[' line with no ']' is kind 0 even if it holds '='. "=x" is a key with an empty
// name.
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
  if (i == size)
    ending = 0;
  else if (data[i] == '\n')
    ending = 1;
  else
    ending = i + 1 < size && data[i + 1] == '\n' ? 2 : 3;
  return i;
}

}  // namespace

// Folds with the same AnsiLowerByte as AnsiEqualNoCase, so names that compare equal also hash
// equal: "Color" and "COLOR" share a probe run.
uint32_t NameIndex::Hash(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a over the folded bytes
  for (char c : name) hash = (hash ^ AnsiLowerByte(static_cast<uint8_t>(c))) * 16777619u;
  return hash;
}

// Does not look for an existing entry of the same name; callers search first. 16 slots hold 12
// entries, and the 13th (52 > 48) doubles the table. The free slots that remain are what ends
// every probe loop.
void NameIndex::Insert(uint32_t hash, uint32_t id) {
  if ((count_ + 1) * 4 > slots_.size() * 3) {  // at most three quarters full
    std::vector<Slot> old = std::move(slots_);
    // The size starts at 16 and doubles, so it stays a power of two, as Mask() requires.
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.id != kNone) Insert(slot.hash, slot.id);
    }
  }
  size_t i = hash & Mask();
  while (slots_[i].id != kNone) i = (i + 1) & Mask();
  slots_[i] = Slot{hash, id};
  ++count_;
}

void NameIndex::Erase(uint32_t hash, uint32_t id) {
  if (slots_.empty()) return;
  size_t i = hash & Mask();
  while (slots_[i].id != id) {
    if (slots_[i].id == kNone) return;
    i = (i + 1) & Mask();
  }
  // Later entries of the same probe run move up into the hole, so that none is cut off.
  for (size_t j = (i + 1) & Mask(); slots_[j].id != kNone; j = (j + 1) & Mask()) {
    size_t home = slots_[j].hash & Mask();
    // Distances are taken modulo the table size, so runs that wrap round work too. With the hole
    // at 4, an entry at 5 whose home is 3 moves (2 >= 1); one whose home is 5 stays (0 < 1), since
    // a search for it starts past the hole.
    if (((j - home) & Mask()) >= ((j - i) & Mask())) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = Slot{};
  --count_;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A null key or value passes, as those ask for a removal; a null section does not.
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
      // The first ending found decides for added lines; a text without one keeps the default "\n".
      ending_ = ending;
      endingSeen = true;
    }
    Classified c = Classify(all.substr(pos, end - pos));
    size_t next = end + kEndings[ending].size();
    if (c.kind == 0 && last_ != kNone && lines_[last_].kind == Other &&
        end - lines_[last_].begin <= UINT32_MAX) {
      // Consecutive other lines are one run: a file of blank lines costs no record per line.
      lines_[last_].length = static_cast<uint32_t>(end - lines_[last_].begin);
      // The run's length takes in the endings between its lines and leaves out the last: "; a\n\n;
      // b\n" becomes one record of length 8 with ending 1.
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
        // A later section of the same name gets a record but no index entry: lookups go to the
        // first, while removal by name walks the records and finds them all.
        if (FirstSection(c.name) == nullptr) {
          uint32_t index = static_cast<uint32_t>(sections_.size() - 1);
          sectionIndex_.Insert(NameIndex::Hash(c.name), index);
        }
      } else if (line.kind == Key && !sections_.empty()) {
        // A key above the first header belongs to no section; it stays in the text, out of reach
        // of Find and Edit.
        sections_.back().lastKey = id;
      }
    }
    pos = next;
  }
  // Replaces the sum LinkAfter built up, which lacks the byte-order mark and the lines merged into
  // runs.
  size_ = all.size();
  lines_.shrink_to_fit();
}

// The view points into a buffer; one into added_ may dangle once NewLine or SetLine appends to it.
std::string_view ProfileDocument::Content(const Line& line) const {
  const std::string& buffer = line.added ? added_ : original_;
  return std::string_view(buffer).substr(line.begin, line.length);
}

std::string_view ProfileDocument::NameOf(const Line& line) const {
  return Classify(Content(line)).name;
}

// Records are never erased, so an id stays valid for the document's life, but a reference into
// lines_ may not outlive this call.
uint32_t ProfileDocument::Append(Line line) {
  lines_.push_back(line);
  return static_cast<uint32_t>(lines_.size() - 1);
}

// A line of `kind` holding `content`, with the file's line ending; it counts in the size once
// it is linked.
uint32_t ProfileDocument::NewLine(Kind kind, std::string_view content) {
  Line line;
  line.kind = kind;
  line.ending = ending_;
  line.begin = added_.size();
  line.length = static_cast<uint32_t>(content.size());
  line.added = true;
  added_ += content;
  return Append(line);
}

// Puts the unlinked line `id` after `at` (kNone: at the end of the file).
void ProfileDocument::LinkAfter(uint32_t at, uint32_t id) {
  Line& line = lines_[id];
  // In an empty list last_ is kNone as well, and the line becomes both first and last.
  if (at == kNone) at = last_;
  line.prev = at;
  line.next = at == kNone ? first_ : lines_[at].next;
  if (at == kNone)
    first_ = id;
  else
    lines_[at].next = id;
  if (line.next == kNone)
    last_ = id;
  else
    lines_[line.next].prev = id;
  size_ += line.length + kEndings[line.ending].size();
}

void ProfileDocument::Unlink(uint32_t id) {
  Line& line = lines_[id];
  if (line.prev == kNone)
    first_ = line.next;
  else
    lines_[line.prev].next = line.next;
  if (line.next == kNone)
    last_ = line.prev;
  else
    lines_[line.next].prev = line.prev;
  // The links are cleared here, so a caller walking the list must read prev or next beforehand.
  line.prev = line.next = kNone;
  size_ -= line.length + kEndings[line.ending].size();
}

// Replaces the content of the linked line `id`.
void ProfileDocument::SetLine(uint32_t id, std::string_view content) {
  Line& line = lines_[id];
  size_ -= line.length;
  // The old bytes stay in their buffer, no longer referred to; only the record moves to the new
  // ones.
  line.begin = added_.size();
  line.length = static_cast<uint32_t>(content.size());
  line.added = true;
  added_ += content;
  size_ += line.length;
}

// The pointer holds only until sections_ grows.
ProfileDocument::SectionRecord* ProfileDocument::FirstSection(std::string_view section) {
  section = TrimBlanks(section);
  uint32_t found = sectionIndex_.Find(NameIndex::Hash(section), [&](uint32_t id) {
    return AnsiEqualNoCase(NameOf(lines_[sections_[id].header]), section);
  });
  return found == NameIndex::kNone ? nullptr : &sections_[found];
}

// Runs once per section; after that, edits keep the index current themselves.
void ProfileDocument::IndexKeys(SectionRecord& s) {
  if (s.indexed) return;
  s.indexed = true;
  for (uint32_t id = lines_[s.header].next; id != kNone && lines_[id].kind != Section;
       id = lines_[id].next) {
    if (lines_[id].kind != Key) continue;
    std::string_view name = NameOf(lines_[id]);
    if (FindKey(s, name) == kNone)
      s.keys.Insert(NameIndex::Hash(name), id);
    else
      s.repeated.push_back(id);
  }
}

// Finds nothing in a section that IndexKeys has not yet gone through.
uint32_t ProfileDocument::FindKey(const SectionRecord& s, std::string_view name) const {
  return s.keys.Find(NameIndex::Hash(name),
                     [&](uint32_t id) { return AnsiEqualNoCase(NameOf(lines_[id]), name); });
}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) {
  SectionRecord* s = FirstSection(section);
  if (s == nullptr) return std::nullopt;
  IndexKeys(*s);
  uint32_t id = FindKey(*s, TrimBlanks(key));
  if (id == kNone) return std::nullopt;
  return std::string(Classify(Content(lines_[id])).value);
}

// A new section at the end of the file, after a blank line.
void ProfileDocument::AddSection(std::string_view section, std::string_view entry) {
  if (last_ != kNone) {
    Line& tail = lines_[last_];
    std::string_view content = Content(tail);
    size_t lastLine = content.find_last_of("\r\n");
    // The tail may be a run, and only its last line tells whether a blank line is there already:
    // for "; a\n\n" the content is "; a\n", what follows its last break is empty, and no blank
    // line is added.
    content = lastLine == std::string_view::npos ? content : content.substr(lastLine + 1);
    if (tail.ending == 0) {
      tail.ending = ending_;
      size_ += kEndings[ending_].size();
    }
    if (!TrimBlanks(content).empty()) LinkAfter(kNone, NewLine(Other, ""));
  }
  std::string text(1, '[');
  text.append(section).append(1, ']');
  uint32_t headerId = NewLine(Section, text);
  LinkAfter(kNone, headerId);
  SectionRecord& s = sections_.emplace_back();
  s.header = headerId;
  // The only key is entered by hand below, so IndexKeys has nothing to scan.
  s.indexed = true;
  sectionIndex_.Insert(NameIndex::Hash(section), static_cast<uint32_t>(sections_.size() - 1));

  uint32_t keyId = NewLine(Key, entry);
  LinkAfter(headerId, keyId);
  s.lastKey = keyId;
  s.keys.Insert(NameIndex::Hash(NameOf(lines_[keyId])), keyId);
}

bool ProfileDocument::RemoveKey(SectionRecord& s, std::string_view name) {
  IndexKeys(s);
  uint32_t first = FindKey(s, name);
  if (first == kNone) return false;
  s.keys.Erase(NameIndex::Hash(name), first);
  std::vector<uint32_t> doomed{first};
  std::erase_if(s.repeated, [&](uint32_t id) {
    if (!AnsiEqualNoCase(NameOf(lines_[id]), name)) return false;
    doomed.push_back(id);
    return true;
  });
  // The lines go in file order, so when lastKey itself is reached the earlier repeats are already
  // unlinked and the walk back cannot stop on one of them. It ends at the header at the latest.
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
bool ProfileDocument::RemoveSections(std::string_view section) {
  SectionRecord* first = FirstSection(section);
  if (first == nullptr) return false;
  sectionIndex_.Erase(NameIndex::Hash(section), static_cast<uint32_t>(first - sections_.data()));
  for (SectionRecord& s : sections_) {
    // A removed record keeps its place, since index entries are positions in sections_, and its
    // header still reads the same name. Without the live test, removing a section that was removed
    // and added again would unlink the old header twice and, its links being kNone, reset first_
    // and last_.
    if (!s.live || !AnsiEqualNoCase(NameOf(lines_[s.header]), section)) continue;
    s.live = false;
    s.keys.Clear();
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

// Expects arguments that pass IsWritableProfileEntry; line breaks are not checked for here.
bool ProfileDocument::Edit(std::string_view section, const char* key, const char* value) {
  section = TrimBlanks(section);
  if (key == nullptr) return RemoveSections(section);

  std::string_view name = TrimBlanks(key);
  SectionRecord* s = FirstSection(section);
  if (value == nullptr) return s != nullptr && RemoveKey(*s, name);

  if (s == nullptr) {
    AddSection(section, std::string(name) + "=" + value);
    return true;
  }
  IndexKeys(*s);
  if (uint32_t found = FindKey(*s, name); found != kNone) {
    // The key keeps the spelling it has in the file, but blanks around '=' go: setting COLOR to
    // "red" turns "Color = red" into "Color=red" and counts as a change.
    std::string entry = std::string(NameOf(lines_[found])) + "=" + value;
    if (Content(lines_[found]) == entry) return false;
    SetLine(found, entry);
    return true;
  }
  // This reference is done with before NewLine, which may move lines_.
  Line& after = lines_[s->lastKey];
  if (after.ending == 0) {  // the file's last line, without a line ending
    after.ending = ending_;
    size_ += kEndings[ending_].size();
  }
  uint32_t id = NewLine(Key, std::string(name) + "=" + value);
  LinkAfter(s->lastKey, id);
  s->lastKey = id;
  s->keys.Insert(NameIndex::Hash(name), id);
  return true;
}

// Unlinked lines remain in lines_ but are not on the chain, so they drop out here.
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
