// Fuzz target of the profile text (libFuzzer's entry point): the bytes are a file's text and a
// run of edits, and after every edit
//   - the document's size is the length of its text (an update reserves that much on the disk),
//   - its text parsed afresh prints back byte for byte, and
//   - the fresh parse answers every look-up (each section and key named in either text or in
//     the edits, in their own case and in another) as the edited document does.
//
// The bytes: two bytes (little-endian) give the length of the file's text, which follows; then
// each edit is an operation byte and three strings, the section, the key and the value, each a
// length byte and its bytes.  The operation's low two bits: 0 or 3 write the value, 1 removes
// the key, 2 removes the section.  A string ends at a zero byte, as a C string does, and an edit
// that the profile calls would refuse (one that could break out of its line) is left out, as
// they leave it out.  Whatever is missing at the end of the bytes is empty.
#include "win16/kernel/profile_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using win16::kernel::ProfileDocument;

// The fuzzer's bytes, taken from the front.
struct Bytes {
  const uint8_t* data;
  size_t size;

  size_t Take(size_t wanted) {
    size_t n = std::min(wanted, size);
    data += n;
    size -= n;
    return n;
  }
  uint8_t Byte() {
    uint8_t b = size > 0 ? *data : 0;
    Take(1);
    return b;
  }
  std::string String(size_t length) {
    const uint8_t* from = data;
    length = Take(length);
    return std::string(reinterpret_cast<const char*>(from), length);
  }
};

// A string as a C string carries it: up to its first zero byte.
std::string CString(std::string s) { return s.substr(0, s.find('\0')); }

struct Edit {
  uint8_t operation;
  std::string section, key, value;
};

// The names a text uses: the sections' and the keys' (the look-up names both to the document
// and to the fresh parse, so a name found here that the parser does not take only asks more).
void CollectNames(std::string_view text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      sections.emplace_back(trim(line.substr(1, line.find(']') - 1)));
    } else if (line.find('=') != std::string_view::npos) {
      keys.emplace_back(trim(line.substr(0, line.find('='))));
    }
    pos = end + 1;
  }
}

// The name with the case of its ASCII letters turned round.
std::string OtherCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

void Unique(std::vector<std::string>& names, size_t most) {
  std::vector<std::string> all = names;
  for (const std::string& name : names) all.push_back(OtherCase(name));
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  if (all.size() > most) all.resize(most);
  names = std::move(all);
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "profile text fuzz: %s\n--- text (%zu bytes) ---\n%s\n---\n", what,
               text.size(), text.c_str());
  std::abort();
}

std::string Shown(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "none"; }

void Check(ProfileDocument& doc, const std::vector<Edit>& edits) {
  const std::string text = doc.Text();
  if (doc.size() != text.size()) {
    Fail(("size " + std::to_string(doc.size()) + " is not the text's length " +
          std::to_string(text.size()))
             .c_str(),
         text);
  }
  ProfileDocument fresh(text);
  if (fresh.Text() != text) Fail("the text parsed afresh prints otherwise", text);

  std::vector<std::string> sections{""}, keys{""};
  CollectNames(text, sections, keys);
  for (const Edit& e : edits) {
    sections.push_back(e.section);
    keys.push_back(e.key);
  }
  Unique(sections, 64);
  Unique(keys, 128);
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      std::optional<std::string> edited = doc.Find(section, key);
      std::optional<std::string> parsed = fresh.Find(section, key);
      if (edited != parsed) {
        Fail(("[" + section + "] " + key + ": the edited text answers " + Shown(edited) +
              ", parsed afresh " + Shown(parsed))
                 .c_str(),
             text);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  size_t length = in.Byte();
  length |= size_t(in.Byte()) << 8;
  ProfileDocument doc(in.String(length));
  std::vector<Edit> edits;
  Check(doc, edits);
  while (in.size > 0) {
    Edit e;
    e.operation = in.Byte() & 3;
    e.section = CString(in.String(in.Byte()));
    e.key = CString(in.String(in.Byte()));
    e.value = CString(in.String(in.Byte()));
    const char* key = e.operation == 2 ? nullptr : e.key.c_str();
    const char* value = e.operation == 1 || e.operation == 2 ? nullptr : e.value.c_str();
    if (!win16::kernel::IsWritableProfileEntry(e.section.c_str(), key, value)) continue;
    doc.Edit(e.section, key, value);
    edits.push_back(e);
    Check(doc, edits);
  }
  return 0;
}
