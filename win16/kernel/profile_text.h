// The text of a profile file: sections "[name]" and lines "key=value", names compared without
// regard to case.  Lines that are neither (comments, blank lines, anything else) are skipped on
// reading and kept byte for byte when the text is edited.  Lines end at "\n", "\r\n" or a lone
// "\r"; a UTF-8 byte-order mark at the start is kept and is no part of the first line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::kernel {

// Names (of sections, of keys) by the number of their entry, in an open-addressed table of
// hashes of the folded name: at most 16 bytes a name, and no name is copied.  `equal(id)` tells
// whether entry `id` has the name looked for.
class NameIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  static uint32_t Hash(std::string_view name);

  template <typename Equal>
  uint32_t Find(uint32_t hash, Equal equal) const {
    if (slots_.empty()) return kNone;
    for (size_t i = hash & Mask(); slots_[i].id != kNone; i = (i + 1) & Mask()) {
      if (slots_[i].hash == hash && equal(slots_[i].id)) return slots_[i].id;
    }
    return kNone;
  }
  void Insert(uint32_t hash, uint32_t id);
  // Removes the entry `id`, which the table holds under `hash`.
  void Erase(uint32_t hash, uint32_t id);
  void Clear() { *this = NameIndex(); }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t id = kNone;
  };
  size_t Mask() const { return slots_.size() - 1; }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// Blanks around a name or a value do not count.
std::string_view TrimBlanks(std::string_view s);

// True when the section, key (when given) and value (when given) can be written without
// breaking out of their line or turning into another kind of line.
bool IsWritableProfileEntry(const char* section, const char* key, const char* value);

// A profile's text, parsed once: its sections are indexed by name, and the keys of a section
// when it is first looked in, so that reading or editing one entry does not rescan the file.
// Edits are kept as lines of their own; Text() gives the whole file as it now reads.
class ProfileDocument {
 public:
  ProfileDocument() : ProfileDocument(std::string()) {}
  explicit ProfileDocument(std::string text);

  // The value of `key` in the first section of that name, trimmed; the first such key wins.
  std::optional<std::string> Find(std::string_view section, std::string_view key);

  // A value replaces the key's value or adds the key (and the section); a null value removes
  // every line of the key from the section, a null key every section of that name.  True when
  // the text changed.
  bool Edit(std::string_view section, const char* key, const char* value);

  std::string Text() const;
  // The length of Text(), kept as the text is edited.
  size_t size() const { return size_; }

 private:
  enum Kind : uint8_t { Other, Section, Key };
  static constexpr uint32_t kNone = UINT32_MAX;

  // One line, or a run of consecutive Other lines; linked in file order.
  struct Line {
    uint64_t begin = 0;   // in original_ or, when added, in added_
    uint32_t length = 0;  // bytes up to its (last) line ending
    uint32_t prev = kNone;
    uint32_t next = kNone;
    uint8_t ending = 0;  // index into the line endings: none, "\n", "\r\n", "\r"
    Kind kind = Other;
    bool added = false;
  };

  struct SectionRecord {
    uint32_t header = kNone;
    uint32_t lastKey = kNone;  // the line after which a new key goes: the last key, or the header
    bool live = true;
    bool indexed = false;
    NameIndex keys;                  // name -> its first line
    std::vector<uint32_t> repeated;  // key lines whose name came before
  };

  std::string_view Content(const Line& line) const;
  std::string_view NameOf(const Line& line) const;
  uint32_t Append(Line line);
  uint32_t NewLine(Kind kind, std::string_view content);
  void LinkAfter(uint32_t at, uint32_t id);
  void Unlink(uint32_t id);
  void SetLine(uint32_t id, std::string_view content);
  SectionRecord* FirstSection(std::string_view section);
  void IndexKeys(SectionRecord& s);
  uint32_t FindKey(const SectionRecord& s, std::string_view name) const;
  void AddSection(std::string_view section, std::string_view entry);
  bool RemoveKey(SectionRecord& s, std::string_view name);
  bool RemoveSections(std::string_view section);

  std::string original_;
  std::string added_;
  std::string prefix_;  // the byte-order mark, when there is one
  std::vector<Line> lines_;
  uint32_t first_ = kNone;
  uint32_t last_ = kNone;
  uint8_t ending_ = 1;  // new lines take the file's first line ending
  size_t size_ = 0;
  std::vector<SectionRecord> sections_;
  NameIndex sectionIndex_;  // name -> its first live section
};

}  // namespace win16::kernel
