// Reading and editing profiles.
#include "kernel_profile_fixture.h"

#include <win16/win16.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <vector>

namespace {

using KernelProfile = ProfileTest;

// The first three reads run before this test puts a file in place, and the later ones find the
// file but lack the section or the key. Both ways must end in the caller's default.
TEST_F(KernelProfile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "Gyrell"), "<default>");
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", 60, "control.ini"), 60);
  // The default goes in as a 16-bit signed -1 and comes back unsigned, so it reads as 65535
  // (0xFFFF).
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", -1, "control.ini"), 65535)
      << "the default comes back as a UINT";

  // The key stands in [Other] and is absent from the section asked for. A search that ran past a
  // section's border would return 5 here instead of the default.
  Put("control.ini", "[Other]\nGyrell=5\n[Screen Saver.Gyrell]\nScale=7\n");
  EXPECT_EQ(ReadString("Missing", "Gyrell"), "<default>");
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "Gyrell"), "<default>");
  // A null default counts as an empty text.
  EXPECT_EQ(ReadString("Screen Saver.Gyrell", "Gyrell", nullptr), "");

  // The buffer starts with a text, so the check below proves that the call stored a terminating
  // zero and did not just return 0.
  char buffer[8] = "keep";
  EXPECT_EQ(GetPrivateProfileString("Other", nullptr, "x", buffer, 8, "control.ini"), 0);
  EXPECT_STREQ(buffer, "") << "a NULL key gives an empty text";
}

TEST_F(KernelProfile, ReadingFollowsThePlatformsRules) {
  // One text holds the awkward forms together: mixed line endings, blanks around names and values,
  // repeated keys, a repeated section and a last line without an ending. The key lines are written
  // in other cases than some of the lookups below use.
  Put("control.ini",
      "; a comment=with an equals sign\n"
      "stray=line before any section\n"
      "[screen saver.GYRELL]\r\n"
      "  Gyrell  =  42  \r\n"
      "Password=\"quoted\"\r\n"
      "not a key line\r\n"
      ";Scale=1\r\n"
      "Scale=300\r\n"
      "scale=999\r\n"
      "Empty=\r\n"
      "Tab=\tx\t\r\n"
      "\xC4pfel=accented\r\n"
      "[ Screen Saver.Gyrell ]\n"
      "Duration=20\n"
      "[ScreenSaver]\n"
      "Password=last line without a line ending");
  // The three Scale lines show the order of the rules: ";Scale=1" is a comment, "Scale=300" is the
  // first real key and "scale=999" is a repeat that reading passes over. Duration stands under the
  // second heading of the same name, so it reads as missing.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Screen Saver.Gyrell", "Gyrell", "42"},
      {"Screen Saver.Gyrell", "GYRELL", "42"},
      {"Screen Saver.Gyrell", "Password", "\"quoted\""},  // quotes stay
      {"Screen Saver.Gyrell", "Scale", "300"},            // the first key wins
      {"Screen Saver.Gyrell", "Empty", ""},
      {"Screen Saver.Gyrell", "Tab", "x"},
      {"Screen Saver.Gyrell", "\xE4PFEL", "accented"},   // ANSI case folding
      {"Screen Saver.Gyrell", "Duration", "<default>"},  // the first section wins
      {"Screen Saver.Gyrell", ";Scale", "<default>"},
      {"Screen Saver.Gyrell", "not a key line", "<default>"},
      {"ScreenSaver", "Password", "last line without a line ending"},
      {"ScreenSaver", "stray", "<default>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadString(c.section, c.key), c.value) << c.section << " / " << c.key;
  }
}

TEST_F(KernelProfile, StringIsCutToRoomMinusOne) {
  Put("control.ini", "[s]\nk=abcdef\n");
  struct Case {
    // The room includes the terminating zero. "abcdef" needs 7 bytes, so room 6 leaves "abcde" and
    // room 1 leaves just the zero.
    INT room;
    const char* text;
  } cases[] = {{7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[16];
    // Filling the buffer first lets the check of buffer[c.room] below show that the call wrote
    // nothing past the room it was given.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, c.room, "control.ini"),
              static_cast<INT>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.room], 'x');
  }
  char buffer[16];
  // The default obeys the same limit as a stored value: room 9 keeps the 8 characters of
  // "defaults" and the zero.
  EXPECT_EQ(GetPrivateProfileString("s", "missing", "defaults cut too", buffer, 9, "control.ini"),
            8);
  EXPECT_STREQ(buffer, "defaults");
  // With no room there is no place even for the terminating zero, and the count is 0.
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 0, "control.ini"), 0);
}

TEST_F(KernelProfile, IntegerConversion) {
  // Conversion takes the leading decimal digits and keeps the low 16 bits: 70000 - 65536 = 4464,
  // and 65536 becomes 0. A value with a sign gives 0, as does one without digits. None of the
  // cases expects 99, the default passed below, because the key is present even when its value is
  // empty or no number.
  struct Case {
    const char* value;
    UINT expected;
  } cases[] = {
      {"12abc", 12}, {"abc", 0}, {"", 0},          {"0", 0},     {"007", 7},
      {" 42 ", 42},  {"4 2", 4}, {"65535", 65535}, {"65536", 0}, {"70000", 4464},
      {"-5", 0},     {"-0", 0},  {"-", 0},         {"+3", 0},    {"3.9", 3},
  };
  for (const Case& c : cases) {
    Put("control.ini", std::string("[s]\nk=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 99, "control.ini"), c.expected)
        << '"' << c.value << '"';
  }
}

TEST_F(KernelProfile, WritesCreateDirectorySectionsAndKeys) {
  // The directory lies two levels below root, so the modes of both levels can be checked after the
  // writes.
  std::string nested = root + "/config/gyrell";
  win16::kernel::SetProfileDirectory(nested);
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Gyrell", "Gyrell", "60", "control.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Gyrell", "Scale", "300", "control.ini"));
  EXPECT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "'x'", "control.ini"));
  // Section and key differ in case from the stored ones, yet this must change the existing line.
  // The expected text below has "Gyrell=2", so the file keeps the spelling it already had.
  EXPECT_TRUE(WritePrivateProfileString("screen saver.gyrell", "GYRELL", "2", "control.ini"));

  // A blank line goes before the second section, while the first section starts the file without
  // one.
  EXPECT_EQ(Get("config/gyrell/control.ini"),
            "[Screen Saver.Gyrell]\n"
            "Gyrell=2\n"
            "Scale=300\n"
            "\n"
            "[ScreenSaver]\n"
            "Password='x'\n");
  EXPECT_EQ(ModeOf(root + "/config"), 0700u);
  EXPECT_EQ(ModeOf(nested), 0700u);
  EXPECT_EQ(ModeOf(nested + "/control.ini"), 0600u) << "it can hold the password";
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "gyrell", 60, "control.ini"), 2u);
  EXPECT_EQ(ReadString("ScreenSaver", "Password"), "'x'");
}

TEST_F(KernelProfile, EditsKeepEverythingElseByteForByte) {
  // The last line has no ending on purpose: edits elsewhere must not add one, while an edit that
  // appends after it must.
  const std::string before =
      "; settings\n"
      "[Other]\n"
      "Gyrell = 1 ; not a comment\n"
      "\n"
      "[Screen Saver.Gyrell]\n"
      "  Gyrell = 10  \n"
      "odd line\n"
      "Scale=300\n"
      "; trailing comment\n"
      "\n"
      "[Last]\n"
      "x=1";
  // A changed line is rewritten whole, so "  Gyrell = 10  " becomes "Gyrell=60" without its
  // blanks. A new key goes right after the section's last key line, so Effect lands before the
  // trailing comment. Removing a section takes its odd lines, comments and blank line too, up to
  // the next heading. Appending to [Last] or adding [New] first ends the open line "x=1".
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"SCREEN SAVER.GYRELL", "gyrell", "60",
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Screen Saver.Gyrell]\n"
       "Gyrell=60\nodd line\nScale=300\n; trailing comment\n\n[Last]\nx=1"},
      {"Screen Saver.Gyrell", "Effect", "4",
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Screen Saver.Gyrell]\n"
       "  Gyrell = 10  \nodd line\nScale=300\nEffect=4\n; trailing comment\n\n[Last]\nx=1"},
      {"Last", "y", "2",
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Screen Saver.Gyrell]\n"
       "  Gyrell = 10  \nodd line\nScale=300\n; trailing comment\n\n[Last]\nx=1\ny=2\n"},
      {"New", "k", "v",
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Screen Saver.Gyrell]\n"
       "  Gyrell = 10  \nodd line\nScale=300\n; trailing comment\n\n[Last]\nx=1\n\n[New]\nk=v\n"},
      {"Screen Saver.Gyrell", "Scale", nullptr,
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Screen Saver.Gyrell]\n"
       "  Gyrell = 10  \nodd line\n; trailing comment\n\n[Last]\nx=1"},
      {"screen saver.gyrell", nullptr, nullptr,
       "; settings\n[Other]\nGyrell = 1 ; not a comment\n\n[Last]\nx=1"},
      {"Missing", "k", nullptr, before},
      {"Missing", nullptr, nullptr, before},
  };
  // The file is put back before each case, so the cases do not build on one another.
  for (const Case& c : cases) {
    Put("control.ini", before);
    // Removing a key or section that does not exist also reports success; the last two cases
    // expect the text unchanged.
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "control.ini"));
    EXPECT_EQ(Get("control.ini"), c.after)
        << c.section << " / " << (c.key ? c.key : "NULL") << " = " << (c.value ? c.value : "NULL");
  }
}

TEST_F(KernelProfile, DeletingMakesTheNameReadAsMissing) {
  // [s] and [S] are one name to the lookup. Removing k takes both of its lines from the first
  // section but leaves the heading, which still hides k=4 in [S]; that is why the read below gives
  // the default.
  Put("control.ini", "[s]\nk=1\nk=2\n[t]\nk=3\n[S]\nk=4\n");
  EXPECT_TRUE(WritePrivateProfileString("s", "k", nullptr, "control.ini"));
  EXPECT_EQ(ReadString("s", "k"), "<default>") << "no second line of the key takes its place";
  EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, "control.ini"));
  EXPECT_EQ(Get("control.ini"), "[t]\nk=3\n") << "every section of that name goes";

  EXPECT_TRUE(WritePrivateProfileString("s", "k", nullptr, "new.ini"));
  EXPECT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, "new.ini"));
  EXPECT_FALSE(Exists("new.ini")) << "deleting from a missing file creates nothing";
}

// Lines end at "\n", "\r\n" or a lone "\r"; new lines take the file's first line ending, and
// a byte-order mark stays where it is without hiding the first section.
TEST_F(KernelProfile, LineEndingsAndByteOrderMarkAreKept) {
  // The new lines follow the first ending in the file, while old lines keep their own. In "mixed"
  // the first ending is LF, so j=2 gets LF although the k line before it keeps CR LF. A file
  // without any line ending, such as the lone byte-order mark, gets LF.
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"CR LF", "[s]\r\nk=1\r\n", "[s]\r\nk=3\r\nj=2\r\n\r\n[t]\r\nx=4\r\n"},
      {"CR alone", "[s]\rk=1\r", "[s]\rk=3\rj=2\r\r[t]\rx=4\r"},
      {"CR alone, no last ending", "[s]\rk=1", "[s]\rk=3\rj=2\r\r[t]\rx=4\r"},
      {"a lone CR at the end", "[s]\nk=1\r", "[s]\nk=3\rj=2\n\n[t]\nx=4\n"},
      {"mixed", "[s]\nk=1\r\n; c\r", "[s]\nk=3\r\nj=2\n; c\r\n[t]\nx=4\n"},
      {"byte-order mark", "\xEF\xBB\xBF[s]\nk=1\n", "\xEF\xBB\xBF[s]\nk=3\nj=2\n\n[t]\nx=4\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF[s]\nj=2\nk=3\n\n[t]\nx=4\n"},
  };
  for (const Case& c : cases) {
    Put("control.ini", c.before);
    // The lone byte-order mark is 3 bytes long and has no key to read yet, so this check leaves it
    // out.
    if (c.before.size() > 3) {
      EXPECT_EQ(ReadString("s", "k"), "1") << c.name;
    }
    // j is written before k to tell adding from replacing. Where k exists it keeps its place and j
    // follows it; after the lone byte-order mark j creates the section, so k comes second.
    EXPECT_TRUE(WritePrivateProfileString("s", "j", "2", "control.ini"));
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "3", "control.ini"));
    EXPECT_TRUE(WritePrivateProfileString("t", "x", "4", "control.ini"));
    EXPECT_EQ(Get("control.ini"), c.after) << c.name;
    EXPECT_EQ(ReadString("s", "k"), "3") << c.name;
  }
}

// Several edits of one update: a new key goes after the section's last key that is left.
TEST_F(KernelProfile, NewKeysFollowTheLastKeyLeft) {
  // The anchor for new keys moves with the removals. Once c and b are gone, d goes after a, ahead
  // of the comment, and e after d. When a goes too, f still follows e. Then d=7 changes its line
  // in place, and A=8 is a new key at the end because the earlier a was removed.
  Put("control.ini", "[s]\na=1\n; about b\nb=2\nc=3\n\n[t]\nx=1\n");
  struct Edit {
    const char* key;
    const char* value;
  } edits[] = {{"c", nullptr}, {"b", nullptr}, {"d", "4"}, {"e", "5"},
               {"a", nullptr}, {"f", "6"},     {"d", "7"}, {"A", "8"}};
  for (const Edit& e : edits) {
    EXPECT_TRUE(WritePrivateProfileString("s", e.key, e.value, "control.ini"));
  }
  EXPECT_EQ(Get("control.ini"), "[s]\nd=7\ne=5\nf=6\nA=8\n; about b\n\n[t]\nx=1\n");
}

// Random edits of a few names in random case, committed now and then, read back as a plain
// model of the rules says: the first section of a name and its first key count, a removal takes
// every line of the key from that section, or every section of the name.
TEST_F(KernelProfile, RandomEditsReadAsTheRulesSay) {
  using Keys = std::vector<std::pair<std::string, std::string>>;
  // Sections and keys are kept in file order with repeats as separate entries, since which one
  // comes first decides what a read returns. A map would lose that.
  std::vector<std::pair<std::string, Keys>> model;
  // The model compares names with the same lstrcmpi the program calls, so this test checks the
  // editing rules and leaves case folding to the string tests.
  auto same = [](const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) == 0;
  };
  // The first entry of that name in a list of named entries.
  auto named = [&](auto& list, const std::string& name) {
    auto is = [&](const auto& e) { return same(e.first, name); };
    return std::find_if(list.begin(), list.end(), is);
  };
  // The result is an iterator into the model, so it must be looked up again after sections are
  // added or erased.
  auto section = [&](const std::string& name) { return named(model, name); };
  const char* sections[] = {"a", "Bb", "ccc"};
  // Enough keys to share slots of the key index.
  std::vector<std::string> keys = {"k", "Key", "x y", "z"};
  // These make 32 key names together with the four above.
  for (int n = 0; n < 28; ++n) keys.push_back("SAVED_" + std::to_string(n));
  auto randomCase = [](std::string name, std::mt19937& random) {
    for (char& c : name) c = (random() & 1) ? char(std::toupper(c)) : char(std::tolower(c));
    return name;
  };
  // The fixed seed makes a failing step come back on the next run.
  std::mt19937 random(12345);
  Put("control.ini", "; start\n[a]\nk=1\nk=2\n\n[A]\nz=9\n");
  // The model must match the text just put, including the repeated k and the second section [A],
  // or the first reads would already differ.
  model = {{"a", {{"k", "1"}, {"k", "2"}}}, {"A", {{"z", "9"}}}};
  for (int step = 0; step < 2000; ++step) {
    std::string s = randomCase(sections[random() % 3], random);
    std::string k = randomCase(keys[random() % keys.size()], random);
    std::string v = std::to_string(random() % 100);
    // Of ten values, 0 removes a section, 1 to 3 remove a key and 4 to 9 write one.
    unsigned what = random() % 10;
    auto it = section(s);
    if (what == 0) {
      ASSERT_TRUE(WritePrivateProfileString(s.c_str(), nullptr, nullptr, "control.ini"));
      std::erase_if(model, [&](const auto& e) { return same(e.first, s); });
    } else if (what < 4) {
      ASSERT_TRUE(WritePrivateProfileString(s.c_str(), k.c_str(), nullptr, "control.ini"));
      if (it != model.end()) {
        // This erases from the first section of the name alone, though every repeat of the key
        // there goes. A later section of that name keeps its keys and stays hidden.
        std::erase_if(it->second, [&](const auto& e) { return same(e.first, k); });
      }
    } else {
      ASSERT_TRUE(WritePrivateProfileString(s.c_str(), k.c_str(), v.c_str(), "control.ini"));
      if (it == model.end()) {
        model.push_back({s, {{k, v}}});
      } else {
        // Just the first entry of the key takes the new value. With k=1 and k=2 stored, writing 5
        // gives k=5 and k=2, and reads see 5.
        auto key = named(it->second, k);
        if (key == it->second.end())
          it->second.push_back({k, v});
        else
          key->second = v;
      }
    }
    // Commits at about one step in seven let the reads below meet both pending edits and a file
    // just written.
    if (random() % 7 == 0) win16::kernel::CommitProfiles();
    for (const char* rs : sections) {
      for (const std::string& rk : keys) {
        auto ms = section(rs);
        std::string expected = "<default>";
        if (ms != model.end()) {
          auto key = named(ms->second, rk);
          if (key != ms->second.end()) expected = key->second;
        }
        // A mismatch ends the test at once, because the later steps build on this state.
        ASSERT_EQ(ReadString(rs, rk.c_str()), expected)
            << "step " << step << ": " << rs << " / " << rk;
      }
    }
  }
}

TEST_F(KernelProfile, FileThatIsNoProfileReadsAsDefaultsAndKeepsItsBytes) {
  // The literal is split after \x7F because E and F would be read as more hex digits. The length
  // 22 is given because the text holds zero bytes, at which a plain C string would end.
  std::string binary(
      "\x7F"
      "ELF\x02\x01\x00\x00[x\x00]=\n\xFF\xFE\x00\x00=\x01\r\n",
      22);
  // The zeros form a last line without an ending.
  binary += std::string(300, '\0');
  Put("control.ini", binary);
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", 60, "control.ini"), 60u);
  EXPECT_EQ(ReadString("x", ""), "<default>");

  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Gyrell", "Gyrell", "7", "control.ini"));
  // The first added line feed ends the line of zeros and the second makes the blank line before
  // the new section. The original bytes stand unchanged in front.
  EXPECT_EQ(Get("control.ini"), binary + "\n\n[Screen Saver.Gyrell]\nGyrell=7\n");
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", 60, "control.ini"), 7u);
}

TEST_F(KernelProfile, ValueEndsAtAZeroByte) {
  // The length 12 covers the embedded zero and the "cd" after it, so the file really holds bytes
  // that the read must leave out.
  Put("control.ini", std::string("[s]\nk=ab\0cd\n", 12));
  EXPECT_EQ(ReadString("s", "k"), "ab");
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 16, "control.ini"), 2);
}

TEST_F(KernelProfile, NameWithSlashIsAPathOfItsOwn) {
  // This directory is made beforehand, because a write creates no directory for a name that has a
  // slash.
  std::string elsewhere = root + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::string file = elsewhere + "/settings.ini";
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", file.c_str()));
  EXPECT_EQ(Get("elsewhere/settings.ini"), "[s]\nk=v\n");
  EXPECT_EQ(ReadString("s", "k", "", file.c_str()), "v");
  EXPECT_FALSE(Exists("settings.ini"));

  std::string missingDirectory = root + "/nowhere/settings.ini";
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", missingDirectory.c_str()))
      << "only the profile directory is created";
  EXPECT_FALSE(Exists("nowhere"));
}

TEST_F(KernelProfile, ProfileDirectoryFollowsXdgRules) {
  // The optional keeps a variable that was not set apart from one set to an empty text, so it can
  // be restored exactly.
  struct Env {
    const char* name;
    std::optional<std::string> value;
  };
  // The value is copied into a string because a later setenv may invalidate the pointer that
  // getenv returned.
  auto saveEnv = [](const char* name) {
    const char* v = std::getenv(name);
    return Env{name, v ? std::optional<std::string>(v) : std::nullopt};
  };
  Env savedXdg = saveEnv("XDG_CONFIG_HOME"), savedHome = saveEnv("HOME");

  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  EXPECT_EQ(win16::kernel::DefaultProfileDirectory("gyrell"), "/xdg/config/gyrell");
  // A relative XDG_CONFIG_HOME is ignored, so the result is the same as when it is unset: .config
  // under HOME.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(win16::kernel::DefaultProfileDirectory("gyrell"), "/home/someone/.config/gyrell");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(win16::kernel::DefaultProfileDirectory("gyrell"), "/home/someone/.config/gyrell");
  EXPECT_EQ(win16::kernel::DefaultProfileDirectory("other"), "/home/someone/.config/other");
  EXPECT_EQ(win16::kernel::DefaultProfileDirectory(""), "");  // a program without a name has none

  // The variables belong to the whole process, so they are put back here. The checks above are
  // EXPECT, not ASSERT, so a failed one does not skip this loop.
  for (const Env& e : {savedXdg, savedHome}) {
    if (e.value)
      setenv(e.name, e.value->c_str(), 1);
    else
      unsetenv(e.name);
  }

  // The trailing slash must not be doubled when the file name is joined on.
  win16::kernel::SetProfileDirectory("/some/dir/");
  EXPECT_EQ(win16::kernel::ProfilePath("control.ini"), "/some/dir/control.ini");
  // The slash in "./control.ini" is enough to make the name a path, so the profile directory is
  // not put in front.
  EXPECT_EQ(win16::kernel::ProfilePath("./control.ini"), "./control.ini");
}

}  // namespace
