// MessageBox and WinHelp's viewer.

#include "dialog_fixture.h"

#include "common/temp_dir.h"

#include "win16/user/dialogs/menu.h"
#include "win16/user/dialogs/winhelp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace dlgtest;

namespace {
// Drives message boxes and the help viewer and checks what they show and return. MessageBox does
// not return until it is answered, so its keys and checks are queued beforehand in host.steps or
// come as later steps of Run, and act while the box waits. The help tests write small .hlp files
// to a temporary directory, open them with WinHelp and look at the viewer's window, buttons and
// text, calling Drain so that input takes effect before the next check. BoxWindow relies on the
// box being the active window when a step runs.
HWND BoxWindow() { return GetActiveWindow(); }
}  // namespace

TEST_F(DialogTest, MessageBoxAnswersEnterWithOkAndShowsItsIcon) {
  const HWND owner = Popup(RECT{100, 100, 400, 300});
  HICON shown = NULL_HANDLE;
  char caption[16] = "";
  // Starts as true, the opposite of what is expected, so the check fails if the step never runs.
  bool ownerEnabled = true;
  host.steps.push_back([&] {
    const HWND box = BoxWindow();
    GetWindowText(box, caption, sizeof caption);
    ownerEnabled = IsWindowEnabled(owner);
    // The int16_t cast makes the id of the icon's control -2, not 65534.
    shown = HICON(SendDlgItemMessage(box, INT(int16_t(0xFFFE)), STM_GETICON, 0, 0));
    RECT r;
    GetWindowRect(box, &r);
    // The owner spans 100 to 400, so its middle is 250; the tolerance of 1 allows for rounding in
    // the halved widths.
    EXPECT_NEAR((r.left + r.right) / 2, 250, 1) << "centred on the owner";
    Press(VK_RETURN);
  });
  // The null caption is what makes the box call itself "Error".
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
  // Escape answers a box that has just OK with IDOK, but gives IDCANCEL where there is a Cancel
  // button. MB_DEFBUTTON2 makes No the button that Enter presses.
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
  // DialogBox blocks inside this first step, so the following steps run in the inner dialog's
  // loop, and the third in that of the message box. Each window has to be closed before the step
  // that opened it can return.
  Run(NULL_HANDLE, {[&] { DialogBox(module, MAKEINTRESOURCE(100), Dialog(), dlgtest::Proc); },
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
                      // Samples the caption every 10 pixels, starting 30 in from the left to pass
                      // the system-menu box, and counts the points that are not in the active
                      // colour.
                      for (INT x = INT(r.left + 30); x < r.right - 10; x += 10) {
                        wrong +=
                            GetPixel(screen, x, INT(r.top + 6)) != GetSysColor(COLOR_ACTIVECAPTION);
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
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // WinHelp reads it. A topic starts with its number in brackets and its title; single line
    // breaks in the text become spaces and a blank line separates paragraphs.
    std::ofstream(dir.File("test.hlp"))
        << "# comment\n[1] First\nOne.\n\n[42] Answer\nLine one\nline two.\n\nNext.\n";
    win16::user::SetHelpDirectory(dir.Path());
  }
  // A member, so that the directory lasts for the whole test body.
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
  // The name is matched without regard to case, and HELP_INDEX shows the file's first topic in the
  // viewer that is already open.
  EXPECT_TRUE(WinHelp(NULL_HANDLE, "TEST.HLP", HELP_INDEX, 0));
  EXPECT_EQ(win16::user::HelpViewerWindow(), viewer);
  GetWindowText(viewer, title, sizeof title);
  EXPECT_STREQ(title, "First");
  EXPECT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_QUIT, 0));
  EXPECT_FALSE(IsWindow(viewer));
}

TEST_F(HelpTest, RefusesWhatItCannotShow) {
  // Besides a missing file, these are names with a path in them, relative or absolute, and the
  // empty name.
  for (const char* name : {"missing.hlp", "../test.hlp", "/etc/passwd", "sub/test.hlp", ""}) {
    EXPECT_FALSE(WinHelp(NULL_HANDLE, name, HELP_CONTEXT, 1)) << name;
  }
  // Here the file exists but has no topic 9000; after a refusal no viewer may be left open.
  EXPECT_FALSE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 9000));
  EXPECT_EQ(win16::user::HelpViewerWindow(), NULL_HANDLE);
}

TEST_F(HelpTest, TheShippedFileExplainsThePassword) {
  // Replaces the directory from SetUp with the source tree's own help directory, found from this
  // file's path.
  win16::user::SetHelpDirectory(
      (std::filesystem::path(__FILE__).parent_path() / "../../help").string());
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "control.hlp", HELP_CONTEXT, 9000));
  const std::string text = win16::user::HelpViewerText();
  EXPECT_NE(text.find("20 characters"), std::string::npos);
  EXPECT_NE(text.find("remove"), std::string::npos);
}

// The viewer as the period had it: a menu bar with File and Help, a row of buttons of which
// Search and History mean nothing here, and the topic below them.  A click on a menu title or
// Alt and its letter open its menu; File's Exit closes the viewer.
TEST_F(HelpTest, TheViewerHasAMenuBarAButtonRowAndTheTopic) {
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 42));
  const HWND viewer = win16::user::HelpViewerWindow();
  Drain();
  struct Case {
    WORD id;
    const char* text;
    bool enabled;
  };
  RECT first{};
  GetWindowRect(GetDlgItem(viewer, win16::user::kHelpContents), &first);
  // The viewer's menu bar lies inside its client area, so the buttons must start more than
  // SM_CYMENU below the client origin.
  POINT client{0, 0};
  ClientToScreen(viewer, &client);
  EXPECT_GT(first.top, client.y + GetSystemMetrics(SM_CYMENU)) << "below the menu bar";
  // Back is disabled because topic 42 is the first one shown and there is nothing to go back to.
  for (const Case& c : {Case{win16::user::kHelpContents, "&Contents", true},
                        Case{win16::user::kHelpSearch, "&Search", false},
                        Case{win16::user::kHelpBack, "&Back", false},
                        Case{win16::user::kHelpHistory, "His&tory", false}}) {
    SCOPED_TRACE(c.text);
    const HWND button = GetDlgItem(viewer, c.id);
    ASSERT_NE(button, NULL_HANDLE);
    char text[32];
    GetWindowText(button, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(IsWindowEnabled(button) != FALSE, c.enabled);
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_EQ(r.top, first.top) << "in one row";
  }
  RECT topic;
  GetWindowRect(GetDlgItem(viewer, win16::user::kHelpTopic), &topic);
  EXPECT_GT(topic.top, first.bottom);

  // The File menu by a click on its title, the Help menu by Alt+H; Escape closes each.
  int opened = 0;
  // Must be queued before the menu is opened, as it runs while the menu waits for input. Escape
  // here closes just the menu; the viewer has to survive it.
  auto closeMenu = [&] {
    opened += win16::user::OpenMenuWindow() != NULL_HANDLE;
    Press(VK_ESCAPE);
  };
  host.steps.push_back(closeMenu);
  win16::user::MouseMoved(INT(client.x + 8), INT(client.y + GetSystemMetrics(SM_CYMENU) / 2));
  win16::user::MouseButton(VK_LBUTTON, true);
  win16::user::MouseButton(VK_LBUTTON, false);
  Drain();
  host.steps.push_back(closeMenu);
  WithKey(VK_MENU, 'H');
  Drain();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(IsWindow(viewer));

  host.steps.push_back([] { Press('X'); });
  WithKey(VK_MENU, 'F');
  Drain();
  EXPECT_FALSE(IsWindow(viewer));
}

// Contents shows the file's first topic; Back goes to the topics shown before, in turn.
TEST_F(HelpTest, ContentsAndBackGoBetweenTopics) {
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 42));
  const HWND viewer = win16::user::HelpViewerWindow();
  Drain();
  auto title = [&] {
    char text[32];
    GetWindowText(viewer, text, sizeof text);
    return std::string(text);
  };
  // Clicks the button's middle and drains, so the new topic is showing when the caller reads the
  // title.
  auto click = [&](WORD id) {
    RECT r;
    GetWindowRect(GetDlgItem(viewer, id), &r);
    win16::user::MouseMoved(INT((r.left + r.right) / 2), INT((r.top + r.bottom) / 2));
    win16::user::MouseButton(VK_LBUTTON, true);
    win16::user::MouseButton(VK_LBUTTON, false);
    Drain();
  };
  const HWND back = GetDlgItem(viewer, win16::user::kHelpBack);
  click(win16::user::kHelpContents);
  EXPECT_EQ(title(), "First");
  EXPECT_TRUE(IsWindowEnabled(back));
  // The topics shown are now Answer, First, Answer. The first Back returns to First and the second
  // to the opening Answer, which leaves nothing before it and disables Back.
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "test.hlp", HELP_CONTEXT, 42));  // the program asks again
  click(win16::user::kHelpBack);
  EXPECT_EQ(title(), "First");
  click(win16::user::kHelpBack);
  EXPECT_EQ(title(), "Answer");
  EXPECT_EQ(win16::user::HelpViewerText(), "Line one line two.\n\nNext.");
  EXPECT_FALSE(IsWindowEnabled(back));
}

// A topic longer than the area scrolls by lines, with the keys and the scroll bar; a short one
// leaves the scroll bar disabled.  Escape closes the viewer.
TEST_F(HelpTest, ALongTopicScrollsInItsArea) {
  std::ofstream file(dir.File("long.hlp"));
  file << "[1] Long\n";
  for (int i = 0; i < 60; ++i) file << "Paragraph " << i << " has a few words in it.\n\n";
  file << "[2] Short\nOne line.\n";
  // Closed by hand because the named stream would otherwise live to the end of the test, with text
  // perhaps still in its buffer when WinHelp reads the file.
  file.close();

  ASSERT_TRUE(WinHelp(NULL_HANDLE, "long.hlp", HELP_CONTEXT, 1));
  const HWND viewer = win16::user::HelpViewerWindow();
  Drain();
  const HWND bar = GetDlgItem(viewer, win16::user::kHelpTopicScrollBar);
  const HWND area = GetDlgItem(viewer, win16::user::kHelpTopic);
  RECT window, topic;
  GetWindowRect(viewer, &window);
  GetWindowRect(area, &topic);
  EXPECT_LE(window.bottom - window.top, GetSystemMetrics(SM_CYSCREEN))
      << "the viewer keeps its size";
  INT low = 0, high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  // The 60 paragraphs with blank lines between them make at least 119 lines, so more than 60
  // positions remain after taking off the lines that fit in the area.
  EXPECT_GT(high, 60);
  EXPECT_TRUE(IsWindowEnabled(bar));
  // Copies the topic area's pixels, so that two scroll positions can be compared as pictures.
  auto shown = [&] {
    std::vector<uint8_t> pixels;
    for (INT y = topic.top; y < topic.bottom; ++y) {
      for (INT x = topic.left; x < topic.right; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  };
  const std::vector<uint8_t> top = shown();
  EXPECT_GT(std::count(top.begin(), top.end(), kBlack), 100) << "the text shows";

  Press(VK_NEXT);
  Drain();
  const INT page = GetScrollPos(bar, SB_CTL);
  EXPECT_GT(page, 5);
  EXPECT_NE(shown(), top);
  // Sent straight to the viewer, with the scroll bar's handle in the high word of lParam as Win16
  // has it; one line up is one position.
  SendMessage(viewer, WM_VSCROLL, SB_LINEUP, MAKELONG(0, bar));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), page - 1);
  Press(VK_END);
  Drain();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), high);
  Press(VK_HOME);
  Drain();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  // Back at the top, the area must be redrawn exactly as it was first shown.
  EXPECT_EQ(shown(), top);

  // The viewer was last at the top, and the short topic must also start at 0, with nothing to
  // scroll.
  ASSERT_TRUE(WinHelp(NULL_HANDLE, "long.hlp", HELP_CONTEXT, 2));
  Drain();
  EXPECT_FALSE(IsWindowEnabled(bar));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  Press(VK_ESCAPE);
  Drain();
  EXPECT_FALSE(IsWindow(viewer));
}
