// The presets of the setup dialog: the built-in ones, saving, deleting, choosing, storing.
#include "saver_setup_fixture.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace gyrell::test {
namespace {

const std::vector<std::string> builtIn = {
    "Default ..... [60,300,20,20,15,1,4]",
    "Rose ..... [35,300,20,20,15,0,1]",
    "Sparkler ..... [100,300,20,20,15,0,0]",
    "Spiral ..... [35,120,20,20,15,0,2]",
};

class PresetsTest : public SetupTest {
 protected:
  // Types into the presets list's field, as the user does after clicking it.
  void TypeName(const std::string& name) {
    Then([](HWND dialog) { Click(Item(dialog, IDC_PRESETS), 0.3); });
    Then([name](HWND) { Type(name); });
  }

  // Preset n of a long stored list; their names sort in the order of their numbers.
  static std::string Name(int n) {
    std::string number = std::to_string(n);
    return "P " + std::string(5 - number.size(), '0') + number;
  }
  static std::vector<std::string> Made(int count) {
    std::vector<std::string> presets;
    for (int n = 0; n < count; n++) presets.push_back(Name(n) + " ..... [2,3,4,5,6,1,3]");
    return presets;
  }
  // A profile that holds `count` presets, SAVED_0 on.
  void PutPresets(int count) const {
    std::string text = "[Screen Saver.Gyrell]\n";
    int n = 0;
    for (const std::string& preset : Made(count))
      text += "SAVED_" + std::to_string(n++) + "=" + preset + "\n";
    std::ofstream(profile.File("control.ini"), std::ios::binary) << text;
  }

  // The box of a full list, under the setup's caption, over the dialog; Enter closes it.
  void ExpectListFullBox(const char* text) {
    Then([text](HWND box) {
      EXPECT_EQ(Text(box), "Gyrell Setup");
      EXPECT_EQ(Item(box, IDC_PRESETS), NULL_HANDLE) << "a box, not the setup dialog";
      EXPECT_EQ(Text(box, 0xFFFF), text);
      EXPECT_TRUE(IsWindowVisible(GetParent(setupDialog.okButton))) << "over the setup dialog";
      Press(VK_RETURN);
    });
  }
  static constexpr const char* saveText =
      "The presets list is full, so this preset cannot be added to it.\n\nDelete a preset you "
      "no longer need, and then try again.";
  static constexpr const char* startText =
      "The presets list is full, so it does not show all the presets stored in control.ini; "
      "those it does not show are kept.\n\nTo see them, delete presets you no longer need, and "
      "then open the setup again.";
  static constexpr INT full = 32767;  // the most items a list holds
  std::string storedBefore;

  // Selects item n as the list does and tells the dialog, as the list tells it.
  static void Choose(HWND dialog, INT n) {
    HWND list = Item(dialog, IDC_PRESETS);
    SendMessage(list, CB_SETCURSEL, n, 0);
    SendMessage(dialog, WM_COMMAND, IDC_PRESETS, MAKELONG(list, CBN_SELCHANGE));
  }
};

TEST_F(PresetsTest, AnEmptyProfileShowsTheBuiltInPresetsAndStoresNone) {
  Then([this](HWND dialog) {
    EXPECT_EQ(Presets(dialog), builtIn);
    Press(VK_RETURN);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText().find("SAVED_"), std::string::npos);
}

TEST_F(PresetsTest, StoredPresetsAreShownUpToTheFirstGap) {
  WriteSetting("SAVED_0", "Zed ..... [1,2,3,4,5,0,0]");
  WriteSetting("SAVED_1", "alpha ..... [6,7,8,9,10,1,1]");
  WriteSetting("SAVED_3", "Hidden ..... [1,1,1,1,1,1,1]");
  Then([this](HWND dialog) {
    EXPECT_EQ(Presets(dialog), (std::vector<std::string>{"alpha ..... [6,7,8,9,10,1,1]",
                                                         "Zed ..... [1,2,3,4,5,0,0]"}));
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

TEST_F(PresetsTest, SavingCalmPutsItFirstAndStoresTheWholeList) {
  TypeName("Calm");
  Then([](HWND dialog) { Click(Item(dialog, IDC_SAVEPRESET)); });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
  std::vector<std::string> expected = builtIn;
  expected.insert(expected.begin(), "Calm ..... [60,300,20,20,15,1,4]");
  EXPECT_EQ(StoredPresets(), expected);  // SAVED_0 to SAVED_4, and no SAVED_5
}

TEST_F(PresetsTest, DeletingTheLetterSRemovesSparkler) {
  TypeName("s");
  Then([](HWND dialog) { Click(Item(dialog, IDC_DELETEPRESET)); });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(StoredPresets(), (std::vector<std::string>{builtIn[0], builtIn[1], builtIn[3]}));
}

TEST_F(PresetsTest, DeletingATextThatBeginsNoItemStillStoresTheList) {
  TypeName("x");
  Then([](HWND dialog) { Click(Item(dialog, IDC_DELETEPRESET)); });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(StoredPresets(), builtIn);
}

TEST_F(PresetsTest, ChoosingSpiralWithTheKeyboardSetsItsValues) {
  Then([](HWND dialog) {
    Scroll(dialog, IDC_POINTSBAR, SB_THUMBPOSITION, 99);
    Click(Item(dialog, IDC_PRESETS), 0.3);
  });
  Then([](HWND) {
    for (int i = 0; i < 4; i++) Press(VK_DOWN);  // from no selection to the fourth item
  });
  Then([this](HWND dialog) {
    EXPECT_EQ(Text(dialog, IDC_PRESETS), builtIn[3]);
    EXPECT_EQ(Boxes(dialog), (std::vector<std::string>{"35", "120", "20", "20", "15"}));
    EXPECT_EQ(Positions(dialog), (std::vector<INT>{35, 120, 20, 20, 15}));
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_SHIFTED));
    EXPECT_EQ(CheckedEffects(dialog), std::vector<INT>{IDC_SMOOTH});
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText(), "");  // choosing stores nothing
}

TEST_F(PresetsTest, SavingOverAChosenRoseNamesTheNewPresetAfterRose) {
  const std::string resaved = builtIn[1] + " ..... [36,300,20,20,15,0,1]";
  Then([](HWND dialog) {
    Choose(dialog, 1);
    Scroll(dialog, IDC_POINTSBAR, SB_LINEDOWN);
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  Then([&](HWND dialog) {
    EXPECT_EQ(Presets(dialog),
              (std::vector<std::string>{builtIn[0], builtIn[1], resaved, builtIn[2], builtIn[3]}));
    Choose(dialog, 0);  // Default
    Choose(dialog, 2);  // the new one: the values of its first bracket, Rose's
    EXPECT_EQ(Boxes(dialog), (std::vector<std::string>{"35", "300", "20", "20", "15"}));
    EXPECT_EQ(CheckedEffects(dialog), std::vector<INT>{IDC_FADE});
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(Preset(2), resaved);
}

TEST_F(PresetsTest, ANameThatWouldMakeTheTextTooLongIsCut) {
  const std::string stored = std::string(233, 'L') + " ..... [2,3,4,5,6,1,3]";  // 255 characters
  WriteSetting("SAVED_0", stored.c_str());
  Then([](HWND dialog) {
    Choose(dialog, 0);  // the field now holds the whole text as its name
    Scroll(dialog, IDC_PALETTEDURATIONBAR, SB_TOP);
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(StoredPresets(), (std::vector<std::string>{
                                 std::string(230, 'L') + " ..... [2,3,4,5,1000,1,3]", stored}));
}

TEST_F(PresetsTest, ChoosingReadsTheNumbersAsTheTextSplitsThem) {
  const struct {
    std::string preset;
    std::vector<std::string> boxes;
    UINT shifted;
    std::vector<INT> effects;
  } cases[] = {
      // No bracket: the whole text is the name and every number is 0.
      {"Bare name", {"0", "0", "0", "0", "0"}, 0, {IDC_RAMP}},
      // A name with "[" ends there; the numbers are read from what follows.
      {"A[b ..... [1,2,3,4,5,1,3]", {"0", "2", "3", "4", "5"}, 1, {IDC_COARSE}},
      // Blanks and tabs before a number, signs, letters after digits, empty fields skipped.
      {"C [ 7,\t-1,abc,,12x]", {"7", "65535", "0", "12", "0"}, 0, {IDC_RAMP}},
      // An effect outside 0..4 checks no button.
      {"D ..... [10,20,30,40,50,0,9]", {"10", "20", "30", "40", "50"}, 0, {}},
      // A text that starts with the bracket is all name.
      {"[1,2,3,4,5,1,1]", {"0", "0", "0", "0", "0"}, 0, {IDC_RAMP}},
  };
  INT n = 0;
  for (const auto& c : cases)
    WriteSetting(("SAVED_" + std::to_string(n++)).c_str(), c.preset.c_str());
  Then([&](HWND dialog) {
    std::vector<std::string> items = Presets(dialog);
    for (INT i = 0; i < (INT)items.size(); i++) {
      SCOPED_TRACE(items[i]);
      Choose(dialog, i);
      for (const auto& c : cases) {
        if (c.preset != items[i]) continue;
        EXPECT_EQ(Boxes(dialog), c.boxes);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SHIFTED), c.shifted);
        EXPECT_EQ(CheckedEffects(dialog), c.effects);
      }
    }
    // A selection change with nothing selected changes nothing.
    std::vector<std::string> before = Boxes(dialog);
    Choose(dialog, -1);
    EXPECT_EQ(Boxes(dialog), before);
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

TEST_F(PresetsTest, DeletingEverythingBringsBackTheBuiltInPresets) {
  Then([](HWND dialog) {
    for (const char* name : {"Default", "Rose", "Sparkler", "Spiral"}) {
      SetWindowText(Item(dialog, IDC_PRESETS), name);
      SendMessage(dialog, WM_COMMAND, IDC_DELETEPRESET,
                  MAKELONG(Item(dialog, IDC_DELETEPRESET), BN_CLICKED));
    }
  });
  Then([this](HWND dialog) {
    EXPECT_EQ(Presets(dialog), std::vector<std::string>{});
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText().find("SAVED_"), std::string::npos);

  Then([this](HWND dialog) {
    EXPECT_EQ(Presets(dialog), builtIn);
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

// The list holds at most 32767 presets: "Save Selection" into a full list says so and stores
// nothing, and a store with 32767 items writes them all.
TEST_F(PresetsTest, SavingIntoAFullListSaysSoAndStoresNothing) {
  PutPresets(full - 1);
  Then([](HWND dialog) {
    EXPECT_NE(Item(dialog, IDC_PRESETS), NULL_HANDLE) << "no box at the start";
    SetWindowText(Item(dialog, IDC_PRESETS), "Calm");
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  Then([](HWND dialog) {
    EXPECT_EQ(SendMessage(Item(dialog, IDC_PRESETS), CB_GETCOUNT, 0, 0), full);
    SetWindowText(Item(dialog, IDC_PRESETS), "Calmer");
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  ExpectListFullBox(saveText);
  Then([this](HWND dialog) {
    EXPECT_EQ(SendMessage(Item(dialog, IDC_PRESETS), CB_GETCOUNT, 0, 0), full);
    EXPECT_EQ(
        SendMessage(Item(dialog, IDC_PRESETS), CB_FINDSTRING, (WPARAM)-1, PtrToLParam("Calmer")),
        CB_ERR);
    storedBefore = ProfileText();
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText(), storedBefore) << "the refused save stored nothing";
  std::vector<std::string> expected = Made(full - 1);
  expected.insert(expected.begin(), "Calm ..... [60,300,20,20,15,1,4]");
  EXPECT_EQ(StoredPresets(), expected);
}

// Presets stored beyond the list's 32767 are said to be left out, and stay stored through every
// save and delete, also after a store that failed; deleting makes room for them.
TEST_F(PresetsTest, PresetsTheFullListCannotShowStayStored) {
  PutPresets(full + 3);
  ExpectListFullBox(startText);
  Then([](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetFocus(), Item(dialog, IDOK)) << "the dialog starts as it does without the box";
    EXPECT_EQ(SendMessage(Item(dialog, IDC_PRESETS), CB_GETCOUNT, 0, 0), full);
    SetWindowText(Item(dialog, IDC_PRESETS), Name(10).c_str());
    win16::kernel::InterruptNextProfileWrite(0);  // this store fails as on a full disk
    Click(Item(dialog, IDC_DELETEPRESET));
  });
  Then([](HWND box) {
    EXPECT_EQ(Text(box, 0xFFFF).rfind("The presets could not be stored", 0), 0u);
    Press(VK_RETURN);
  });
  Then([](HWND dialog) {
    SetWindowText(Item(dialog, IDC_PRESETS), Name(20).c_str());
    Click(Item(dialog, IDC_DELETEPRESET));
  });
  for (const char* name : {"Calm", "Calmer", "Calmest"}) {
    Then([name](HWND dialog) {
      SetWindowText(Item(dialog, IDC_PRESETS), name);
      Click(Item(dialog, IDC_SAVEPRESET));
    });
  }
  ExpectListFullBox(saveText);  // the third
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);

  std::vector<std::string> expected = Made(full + 3);
  std::erase(expected, Made(21)[20]);
  std::erase(expected, Made(11)[10]);
  expected.push_back("Calm ..... [60,300,20,20,15,1,4]");
  expected.push_back("Calmer ..... [60,300,20,20,15,1,4]");
  std::vector<std::string> stored = StoredPresets();
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored.size(), expected.size());
  EXPECT_TRUE(stored == expected) << "every preset stored once, none lost";

  // Three are still left out; once one is deleted, one of them shows at the next start.
  ExpectListFullBox(startText);
  Then([](HWND dialog) {
    SetWindowText(Item(dialog, IDC_PRESETS), "Calm");
    Click(Item(dialog, IDC_DELETEPRESET));
  });
  Then([](HWND) { Press(VK_ESCAPE); });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(StoredPresets().size(), expected.size() - 1);
  ExpectListFullBox(startText);
  Then([](HWND dialog) {
    EXPECT_EQ(SendMessage(Item(dialog, IDC_PRESETS), CB_GETCOUNT, 0, 0), full);
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

}  // namespace
}  // namespace gyrell::test
