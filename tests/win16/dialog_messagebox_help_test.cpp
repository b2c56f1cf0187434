// MessageBox and WinHelp's viewer.

#include "dialog_fixture.h"

#include "common/temp_dir.h"

#include "win16/user/dialogs/winhelp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace dlgtest;

namespace {
HWND BoxWindow() { return GetActiveWindow(); }
}  // namespace

TEST_F(DialogTest, MessageBoxAnswersEnterWithOkAndShowsItsIcon) {
  const HWND owner = Popup(RECT{100, 100, 400, 300});
  HICON shown = NULL_HANDLE;
  char caption[16] = "";
  bool ownerEnabled = true;
  host.steps.push_back([&] {
    const HWND box = BoxWindow();
    GetWindowText(box, caption, sizeof caption);
    ownerEnabled = IsWindowEnabled(owner);
    shown = HICON(SendDlgItemMessage(box, INT(int16_t(0xFFFE)), STM_GETICON, 0, 0));
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_NEAR((r.left + r.right) / 2, 250, 1) << "centred on the owner";
    Press(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner, "Something went wrong.", nullptr, MB_OK | MB_ICONHAND), IDOK);
  EXPECT_STREQ(caption, "Error");
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(shown, LoadIcon(NULL_HANDLE, IDI_HAND));
}

TEST_F(DialogTest, MessageBoxButtonsAndKeys) {
  struct Case {
    UINT type;
    std::function<void()> keys;
    INT result;
  };
  const Case cases[] = {
      {MB_OK, [] { Press(VK_ESCAPE); }, IDOK},
      {MB_OKCANCEL, [] { Press(VK_ESCAPE); }, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, [] { Press('N'); }, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, [] { Press(VK_RETURN); }, IDNO},
  };
  for (const Case& c : cases) {
    host.steps.push_back(c.keys);
    EXPECT_EQ(MessageBox(NULL_HANDLE, "Text", "Caption", c.type), c.result) << c.type;
  }
}

// A box over a dialog that is itself owned by a dialog: when the box goes, the dialog under it is
// active again and its whole caption shows it, also the part the box hid while the caption
// turned inactive.
TEST_F(DialogTest, TheCaptionUnderABoxShowsTheActivationAfterIt) {
  HWND inner = NULL_HANDLE;
  Run(NULL_HANDLE, {[&] {
                      DialogBox(module, MAKEINTRESOURCE(100), Dialog(), dlgtest::Proc);
                    },
                    [&] {
                      inner = GetActiveWindow();
                      EXPECT_NE(inner, Dialog());
                      MessageBox(inner, "Text", "Box", MB_OK | MB_ICONHAND);
                    },
                    [&] { Press(VK_RETURN); },
                    [&] {
                      EXPECT_EQ(GetActiveWindow(), inner);
                      RECT r;
                      GetWindowRect(inner, &r);
                      const HDC screen = GetDC(NULL_HANDLE);
                      int wrong = 0;
                      for (INT x = INT(r.left + 30); x < r.right - 10; x += 10) {
                        wrong += GetPixel(screen, x, INT(r.top + 6)) != GetSysColor(COLOR_ACTIVECAPTION);
                      }
                      ReleaseDC(NULL_HANDLE, screen);
                      EXPECT_EQ(wrong, 0);
                      EndDialog(inner, 0);
                    },
                    [&] { EndDialog(Dialog(), 0); }});
}

class HelpTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::ofstream(dir.File("test.hlp")) << "# comment\n[1] First\nOne.\n\n[42] Answer\nLine one\nline two.\n\nNext.\n";
    win16::user::SetHelpDirectory(dir.Path());
  }
  const gyrell::test::TempDir dir{"gyrell-dialog-help"};
};

TEST_F(HelpTest, ShowsTopicsAndQuits) {
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 42));
  const HWND viewer = win16::user::HelpViewerWindow();
  ASSERT_NE(viewer, NULL_HANDLE);
  char title[32];
  GetWindowText(viewer, title, sizeof title);
  EXPECT_STREQ(title, "Answer");
  EXPECT_EQ(win16::user::HelpViewerText(), "Line one line two.\n\nNext.");
  EXPECT_TRUE(WinHelp(NULL_HANDLE, "TEST.HLP", HELP_INDEX, 0));
  EXPECT_EQ(win16::user::HelpViewerWindow(), viewer);
  GetWindowText(viewer, title, sizeof title);
  EXPECT_STREQ(title, "First");
  EXPECT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_QUIT, 0));
  EXPECT_FALSE(IsWindow(viewer));
}

TEST_F(HelpTest, RefusesWhatItCannotShow) {
  for (const char* name : {"missing.hlp", "../test.hlp", "/etc/passwd", "sub/test.hlp", ""}) {
    EXPECT_FALSE(WinHelp(NULL_HANDLE, name, HELP_CONTEXT, 1)) << name;
  }
  EXPECT_FALSE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 9000));
  EXPECT_EQ(win16::user::HelpViewerWindow(), NULL_HANDLE);
}

TEST_F(HelpTest, TheShippedFileExplainsThePassword) {
  win16::user::SetHelpDirectory((std::filesystem::path(__FILE__).parent_path() / "../../help").string());
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "control.hlp", HELP_CONTEXT, 9000));
  const std::string text = win16::user::HelpViewerText();
  EXPECT_NE(text.find("20 characters"), std::string::npos);
  EXPECT_NE(text.find("remove"), std::string::npos);
}

// A long topic makes a taller viewer with all of its text above the Close button; one longer
// than the screen gets the screen's height.  Escape closes the viewer.
TEST_F(HelpTest, TheViewerGrowsToHoldTheTopic) {
  std::ofstream file(dir.File("long.hlp"));
  file << "[1] Long\n";
  for (int i = 0; i < 12; ++i) file << "Paragraph " << i << " has a few words in it.\n\n";
  file << "[2] Endless\n";
  for (int i = 0; i < 200; ++i) file << "Paragraph " << i << ".\n\n";
  file.close();

  ASSERT_TRUE(WinHelp(NULL_HANDLE, "long.hlp", HELP_CONTEXT, 1));
  const HWND viewer = win16::user::HelpViewerWindow();
  Drain();
  RECT window, client, button;
  GetWindowRect(viewer, &window);
  GetClientRect(viewer, &client);
  GetWindowRect(GetDlgItem(viewer, IDCANCEL), &button);
  EXPECT_GT(window.bottom - window.top, 300);
  EXPECT_LE(window.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_LT(button.bottom, window.bottom);
  EXPECT_GT(button.top, window.bottom - 50) << "the button sits at the bottom";
  // The last paragraph is drawn, above the button.
  INT lowestText = -1;
  const HDC screen = GetDC(NULL_HANDLE);
  for (INT y = window.top; y < window.bottom; ++y) {
    for (INT x = INT(window.left + 12); x < INT(window.left + 200); ++x) {
      if (GetPixel(screen, x, y) == GetSysColor(COLOR_WINDOWTEXT) && y < button.top - 2) lowestText = y;
    }
  }
  ReleaseDC(NULL_HANDLE, screen);
  EXPECT_GT(lowestText, button.top - 40) << "text reaches down to the button";

  ASSERT_TRUE(WinHelp(NULL_HANDLE, "long.hlp", HELP_CONTEXT, 2));
  GetWindowRect(viewer, &window);
  EXPECT_EQ(window.top, 0);
  EXPECT_EQ(window.bottom, GetSystemMetrics(SM_CYSCREEN));

  SendMessage(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(IsWindow(viewer));
}
