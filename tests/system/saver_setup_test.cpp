// The setup dialog: its start, the sliders, the password options, OK and Cancel, the note.
#include "saver_setup_fixture.h"

#include "win16/gdi/dc.h"

namespace gyrell::test {
namespace {

// The numbers stand in the order of setupSliders, which Boxes and Positions follow too. The
// built-in preset [60,300,20,20,15,1,4] begins with the same five.
const std::vector<std::string> defaultBoxes = {"60", "300", "20", "20", "15"};

TEST_F(SetupTest, StartsFromAnEmptyProfileWithTheDefaults) {
  // Then only queues the step. The checks run inside RunSetup below, on the window that is active
  // at that time.
  Then([this](HWND dialog) {
    EXPECT_EQ(Text(dialog), "Gyrell Setup");
    EXPECT_EQ(Boxes(dialog), defaultBoxes);
    EXPECT_EQ(Positions(dialog), (std::vector<INT>{60, 300, 20, 20, 15}));
    // Minimum and maximum per slider, in the same order as the boxes, so index i names one slider
    // in both arrays.
    const INT ranges[][2] = {{2, 100}, {1, 300}, {1, 200}, {0, 600}, {1, 1000}};
    for (INT i = 0; i < sliderCount; i++) {
      // No range contains -1, so a GetScrollRange that left its outputs untouched would fail both
      // comparisons.
      INT minimum = -1, maximum = -1;
      GetScrollRange(Item(dialog, setupSliders[i].bar), SB_CTL, &minimum, &maximum);
      EXPECT_EQ(minimum, ranges[i][0]) << i;
      EXPECT_EQ(maximum, ranges[i][1]) << i;
    }
    EXPECT_EQ(CheckedEffects(dialog), std::vector<INT>{IDC_RANDOM});
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_SHIFTED));
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_PROTECTED));
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_SETPASSWORD)));
    EXPECT_EQ(GetFocus(), Item(dialog, IDOK));
    EXPECT_EQ(Text(dialog, IDC_VIDEONOTE),
              "All screen saver features are fully functional in this video mode.");
    // Configure mode shows the dialog without creating the saver's own window.
    EXPECT_EQ(mainWindow, NULL_HANDLE);
    // A test's last step has to close the dialog, because RunSetup returns only when configure
    // mode ends.
    Press(VK_ESCAPE);
  });
  // The exit code is 1 however the dialog is left: Escape here, Cancel and OK in later tests.
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText(), "");  // nothing is written by looking
}

// The setup dialog has the size and place its template gives (289 x 187 dialog units at 34,32),
// on a screen that holds it and on one that does not, where it is not moved to fit.
TEST_F(SetupTest, LiesWhereItsTemplateSaysOnAnyScreen) {
  for (const SIZE screen : {SIZE{640, 480}, SIZE{320, 200}}) {
    ResetPlatform(screen.cx, screen.cy, StartTick);
    Then([](HWND dialog) {
      RECT client;
      GetClientRect(dialog, &client);
      POINT origin{0, 0};
      ClientToScreen(dialog, &origin);
      // The expected pixels follow from base units of 6 by 13: 34 * 6 / 4 = 51 and 32 * 13 / 8 =
      // 52 for the place, 289 * 6 / 4 = 433.5, rounded to 434, and 187 * 13 / 8 = 303.9, rounded
      // to 304, for the client area. On the 320 x 200 screen the dialog therefore runs past the
      // right and bottom edges.
      EXPECT_EQ((std::vector<INT>{origin.x, origin.y, client.right, client.bottom}),
                (std::vector<INT>{51, 52, 434, 304}));
      Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunSetup(), 1) << screen.cx << " x " << screen.cy;
  }
}

// Loading puts the stored number into the box unchanged, while the slider limits it to its range.
// The two can differ until OK, which reads the controls and not the loaded settings.
TEST_F(SetupTest, ShowsStoredSettingsAsLoadedAndStoresWhatTheControlsHold) {
  WriteSetting("Gyrell", "150");  // beyond the slider's range
  WriteSetting("Scale", "7");
  WriteSetting("Effect", "9");  // no effect button
  WriteSetting("Shifted", "0");
  WriteSetting("PWProtected", "1");
  Then([this](HWND dialog) {
    // The box shows 150 although the slider ends at 100.
    EXPECT_EQ(Text(dialog, IDC_POINTSBOX), "150");
    EXPECT_EQ(Text(dialog, IDC_SPASTICITYBOX), "7");
    // Effect 9 matches none of the five buttons, so none is checked, and the dialog does not fall
    // back to IDC_RANDOM on the screen.
    EXPECT_EQ(CheckedEffects(dialog), std::vector<INT>{});
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_SHIFTED));
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_PROTECTED));
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_SETPASSWORD)));
    Press(VK_RETURN);
  });
  EXPECT_EQ(RunSetup(), 1);
  // The slider holds an out-of-range value at its end; OK stores what the slider reports.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Gyrell", 0, "control.ini"), 100u);
  // The default passed to GetPrivateProfileInt is 0, which no check here expects, so a key that
  // was not written would fail.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Scale", 0, "control.ini"), 7u);
  // With no button checked the 9 is not kept: OK stores 4, the place of IDC_RANDOM when the five
  // effects are counted from 0. In the same count IDC_FADE is 1.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "Effect", 0, "control.ini"), 4u);
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Gyrell", "PWProtected", 0, "control.ini"), 1u);
}

TEST_F(SetupTest, EveryScrollCodeMovesTheSliderAndRefreshesAllFiveBoxes) {
  const struct {
    INT bar;
    INT start;
    UINT code;
    INT thumb;
    INT after;
  } cases[] = {
      {IDC_PALETTEDURATIONBAR, 15, SB_LINEUP, 0, 14},
      {IDC_PALETTEDURATIONBAR, 15, SB_LINEDOWN, 0, 16},
      {IDC_PALETTEDURATIONBAR, 15, SB_PAGEUP, 0, 14},  // a page is one step
      {IDC_PALETTEDURATIONBAR, 15, SB_PAGEDOWN, 0, 16},
      {IDC_PALETTEDURATIONBAR, 15, SB_THUMBPOSITION, 500, 500},
      {IDC_PALETTEDURATIONBAR, 15, SB_THUMBTRACK, 500, 15},
      {IDC_PALETTEDURATIONBAR, 15, SB_TOP, 0, 1000},  // the maximum
      {IDC_PALETTEDURATIONBAR, 15, SB_BOTTOM, 0, 1},  // the minimum
      {IDC_PALETTEDURATIONBAR, 15, SB_ENDSCROLL, 0, 15},
      {IDC_PALETTEDURATIONBAR, 15, 9, 0, 15},
      {IDC_PALETTEDURATIONBAR, 15, SB_THUMBPOSITION, 2000, 1000},
      {IDC_POINTSBAR, 2, SB_LINEUP, 0, 2},
      {IDC_POINTSBAR, 2, SB_PAGEUP, 0, 2},
      {IDC_POINTSBAR, 100, SB_LINEDOWN, 0, 100},
      {IDC_POINTSBAR, 100, SB_PAGEDOWN, 0, 100},
      {IDC_IMAGEDURATIONBAR, 0, SB_LINEUP, 0, 0},
      {IDC_IMAGEDURATIONBAR, 20, SB_THUMBPOSITION, 0, 0},
      {IDC_SPASTICITYBAR, 300, SB_THUMBTRACK, 150, 300},     // dragging from 300 to 150 ...
      {IDC_SPASTICITYBAR, 300, SB_THUMBPOSITION, 150, 150},  // ... and releasing
  };
  Then([&](HWND dialog) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "bar " << c.bar << " code " << c.code);
      SetScrollPos(Item(dialog, c.bar), SB_CTL, c.start, TRUE);
      for (const SetupSlider& slider : setupSliders) SetDlgItemText(dialog, slider.box, "?");
      Scroll(dialog, c.bar, c.code, c.thumb);
      EXPECT_EQ(GetScrollPos(Item(dialog, c.bar), SB_CTL), c.after);
      std::vector<INT> positions = Positions(dialog);
      std::vector<std::string> boxes = Boxes(dialog);
      for (INT i = 0; i < sliderCount; i++) EXPECT_EQ(boxes[i], std::to_string(positions[i]));
    }
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

TEST_F(SetupTest, AClickInTheTroughOrOnTheArrowMovesTheSliderByOne) {
  // At 60 in the range 2 to 100 the thumb stands about 59% along its way, so a click at 90% of the
  // width falls in the trough and counts as a page, which is one step. Click only hands the input
  // to the platform; its effect can be checked in the next step at the earliest.
  Then([](HWND dialog) { Click(Item(dialog, IDC_POINTSBAR), 0.9); });  // right of the thumb
  Then([this](HWND dialog) {
    EXPECT_EQ(Text(dialog, IDC_POINTSBOX), "61");
    Click(Item(dialog, IDC_POINTSBAR), 0.02);  // the left arrow
  });
  Then([this](HWND dialog) {
    EXPECT_EQ(Text(dialog, IDC_POINTSBOX), "60");
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

// The check box acts at once on the settings in memory and on the password button, whereas the
// profile waits for OK. Both directions are checked, so that a second click leaves no trace of the
// first.
TEST_F(SetupTest, TogglingPasswordProtectionTwiceRestoresEverything) {
  Then([](HWND dialog) { Click(Item(dialog, IDC_PROTECTED)); });
  Then([this](HWND dialog) {
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_PROTECTED));
    EXPECT_EQ(SaverSettings.passwordProtected, 1);
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_SETPASSWORD)));
    Click(Item(dialog, IDC_PROTECTED));
  });
  Then([this](HWND dialog) {
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_PROTECTED));
    EXPECT_EQ(SaverSettings.passwordProtected, 0);
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_SETPASSWORD)));
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(ProfileText(), "");  // nothing is stored before OK
}

TEST_F(SetupTest, TheFocusReturnsToOkAfterTheChangePasswordDialog) {
  // The password button is disabled while protection is off, so the click below needs a profile
  // that already has it on.
  ProtectWithPassword();
  // Outlives the steps, which share it by reference: the first one records the setup dialog so
  // that the later ones can tell it from the dialog it opens.
  HWND setup = NULL_HANDLE;
  Then([&](HWND dialog) {
    setup = dialog;
    Click(Item(dialog, IDC_SETPASSWORD));
  });
  Then([&](HWND dialog) {
    EXPECT_NE(dialog, setup);
    EXPECT_EQ(Text(dialog), "Change Password");
    EXPECT_EQ(GetParent(dialog), setup);  // owned by the setup dialog
    Click(Item(dialog, IDCANCEL));
  });
  Then([&](HWND dialog) {
    EXPECT_EQ(dialog, setup);
    EXPECT_EQ(GetFocus(), Item(setup, IDOK));
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunSetup(), 1);
}

TEST_F(SetupTest, OkStoresTheEightSettingsInOrder) {
  // Each slider gets a different kind of movement: 42 directly, 300 - 1 = 299, the maximum 200,
  // the minimum 0, and 1000 directly. The scrolls take effect immediately, but a click is handled
  // after the step ends, so the step has only one, at its end.
  Then([](HWND dialog) {
    Scroll(dialog, IDC_POINTSBAR, SB_THUMBPOSITION, 42);
    Scroll(dialog, IDC_SPASTICITYBAR, SB_LINEUP);
    Scroll(dialog, IDC_AMPLITUDEBAR, SB_TOP);
    Scroll(dialog, IDC_IMAGEDURATIONBAR, SB_BOTTOM);
    Scroll(dialog, IDC_PALETTEDURATIONBAR, SB_THUMBPOSITION, 1000);
    Click(Item(dialog, IDC_FADE));
  });
  Then([](HWND dialog) { Click(Item(dialog, IDC_SHIFTED)); });
  Then([](HWND dialog) { Click(Item(dialog, IDC_PROTECTED)); });
  Then([](HWND dialog) { Click(Item(dialog, IDOK)); });
  EXPECT_EQ(RunSetup(), 1);
  // Comparing the whole file fixes the order of the keys and also shows that OK writes no preset
  // entries.
  EXPECT_EQ(ProfileText(),
            "[Screen Saver.Gyrell]\n"
            "Gyrell=42\n"
            "Scale=299\n"
            "Amplitude=200\n"
            "Duration=0\n"
            "Effect=1\n"
            "Tweak=1000\n"
            "PWProtected=1\n"
            "Shifted=0\n");
}

// Saving a preset writes to the profile immediately and independently of OK, so Cancel cannot take
// it back.
TEST_F(SetupTest, CancelAfterSavingAPresetKeepsThePresetAndStoresNoSetting) {
  Then([](HWND dialog) {
    Scroll(dialog, IDC_POINTSBAR, SB_THUMBPOSITION, 42);
    SetWindowText(Item(dialog, IDC_PRESETS), "Mine");
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  Then([](HWND dialog) { Click(Item(dialog, IDCANCEL)); });
  EXPECT_EQ(RunSetup(), 1);
  std::string profile = ProfileText();
  EXPECT_NE(profile.find("SAVED_0=Default ..... [60,300,20,20,15,1,4]\n"), std::string::npos);
  // The preset takes 42 from the slider, although that value was never stored as a setting. Its
  // SAVED_ number is left open by starting the search at the equals sign.
  EXPECT_NE(profile.find("=Mine ..... [42,300,20,20,15,1,4]\n"), std::string::npos);
  // The equals sign belongs to the search: "Gyrell" alone would be found in the section name
  // [Screen Saver.Gyrell].
  for (const char* key : {"Gyrell=", "Scale=", "Amplitude=", "Duration=", "Effect=", "Tweak=",
                          "PWProtected=", "Shifted="})
    EXPECT_EQ(profile.find(key), std::string::npos) << key;
}

// A profile that cannot be written: OK says so with a stop sign and keeps the dialog open, so
// that nothing looks stored that is not; the next OK stores all eight.  A preset that cannot be
// stored is said so too, and stays in the list.
TEST_F(SetupTest, WritesThatFailAreToldAndOkStaysOpen) {
  Then([](HWND dialog) {
    Scroll(dialog, IDC_POINTSBAR, SB_THUMBPOSITION, 42);
    win16::kernel::InterruptNextProfileWrite(0);  // the write fails as a full disk would
    Click(Item(dialog, IDOK));
  });
  Then([](HWND box) {
    EXPECT_EQ(Text(box), "Gyrell Setup");
    Press(VK_RETURN);
  });
  Then([](HWND dialog) {
    EXPECT_EQ(Text(dialog), "Gyrell Setup") << "the setup dialog is still open";
    SetWindowText(Item(dialog, IDC_PRESETS), "Mine");
    // The interruption applies to one write only, so it is armed again for the preset. The last OK
    // has none armed and goes through.
    win16::kernel::InterruptNextProfileWrite(0);
    Click(Item(dialog, IDC_SAVEPRESET));
  });
  Then([](HWND box) {
    EXPECT_EQ(Text(box), "Gyrell Setup");
    Press(VK_RETURN);
  });
  Then([this](HWND dialog) {
    const std::vector<std::string> presets = Presets(dialog);
    EXPECT_NE(std::find(presets.begin(), presets.end(), "Mine ..... [42,300,20,20,15,1,4]"),
              presets.end());
    Click(Item(dialog, IDOK));
  });
  EXPECT_EQ(RunSetup(), 1);
  const std::string profile = ProfileText();
  // Gyrell is the first and Shifted the last of the eight keys in the order OK writes them, so
  // finding both shows that the writing ran from start to end.
  EXPECT_NE(profile.find("Gyrell=42\n"), std::string::npos);
  EXPECT_NE(profile.find("Shifted=1\n"), std::string::npos);
}

// Needs no dialog: ShowVideoModeNote is called directly with a window made for the purpose.
class VideoModeNoteTest : public SaverTest {};

TEST_F(VideoModeNoteTest, NamesTheNumberOfColours) {
  const std::string partial =
      " color video mode.  Some animation features are available only in 256 color video "
      "modes.  Please consult the docs for more info.";
  // The number of colours is 2 to the power of bits times planes: 1 * 4 and 4 * 1 both give 16,
  // and 15 gives 32768. At 32, reached as 32 * 1 or 8 * 4, the text stops giving an exact number.
  // Only 256 colours get the message without a restriction.
  const struct {
    INT bits;
    INT planes;
    std::string note;
  } cases[] = {
      {1, 4, "You are running in a 16" + partial},
      {4, 1, "You are running in a 16" + partial},
      {8, 1, "All screen saver features are fully functional in this video mode."},
      {15, 1, "You are running in a 32768" + partial},
      {16, 1, "You are running in a 65536" + partial},
      {24, 1, "You are running in a 16777216" + partial},
      {32, 1,
       "You are running in a video mode with more than 16777216 colors.  Some animation "
       "features are available only in 256 color video modes.  Please consult the docs for "
       "more info."},
      {8, 4,
       "You are running in a video mode with more than 16777216 colors.  Some animation "
       "features are available only in 256 color video modes.  Please consult the docs for "
       "more info."},
  };
  HWND note = CreateWindow("EDIT", "", WS_POPUP | ES_MULTILINE | ES_READONLY, 0, 0, 200, 60,
                           NULL_HANDLE, NULL_HANDLE, instance, nullptr);
  ASSERT_NE(note, NULL_HANDLE);
  // The same window serves all cases, so each note must also replace the one before it completely.
  for (const auto& c : cases) {
    win16::gdi::SetDisplayDepth(c.bits, c.planes);
    ShowVideoModeNote(note);
    char text[512] = {};
    GetWindowText(note, text, sizeof text);
    EXPECT_EQ(text, c.note) << c.bits << " bits, " << c.planes << " planes";
  }
  DestroyWindow(note);
}

}  // namespace
}  // namespace gyrell::test
