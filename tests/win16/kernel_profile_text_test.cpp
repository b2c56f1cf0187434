// The profile's text as it is edited: its size, which the update reserves on the disk, is the
// length of the text after every kind of edit.
#include "win16/kernel/profile_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win16::kernel::ProfileDocument;

struct Edit {
  const char* section;
  const char* key;    // nullptr: the whole section goes
  const char* value;  // nullptr: the key goes
};

TEST(KernelProfileText, SizeIsTheLengthOfTheTextAfterEveryKindOfEdit) {
  const char* starts[] = {
      "",
      "[s]\nk=1\n",
      "[s]\nk=1",  // the last line has no line ending
      "\xEF\xBB\xBF[s]\r\nk=1\r\n; note\r\n",
      "; only a comment",
      "[s]\nk=1\nk=2\n\n[t]\nx=1\n\n\n",
  };
  const std::vector<Edit> edits = {
      {"s", "k", "a longer value"},  // a value replaced, longer
      {"s", "k", "v"},               // and shorter
      {"s", "new", "1"},             // a key added after the last key
      {"u", "k", "1"},               // a section added at the end
      {"s", "k", nullptr},           // a key removed, with its repeats
      {"s", "k", "back"},            // added after the key before it, or the header
      {"u", "k", nullptr},           // the last line removed
      {"t", nullptr, nullptr},       // a section removed
      {"v", "a", "1"},
      {"v", "b", "2"},
      {"s", nullptr, nullptr},
      {"s", "again", "1"},  // a section of a removed one's name
  };
  for (const char* start : starts) {
    SCOPED_TRACE(testing::PrintToString(std::string(start)));
    ProfileDocument doc{std::string(start)};
    EXPECT_EQ(doc.size(), doc.Text().size());
    for (const Edit& e : edits) {
      doc.Edit(e.section, e.key, e.value);
      ASSERT_EQ(doc.size(), doc.Text().size())
          << "after [" << e.section << "] " << (e.key ? e.key : "(section)") << " = "
          << (e.value ? e.value : "(removed)") << ":\n"
          << doc.Text();
    }
  }
}

}  // namespace
