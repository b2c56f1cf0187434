#include "win16/control_fixture.h"

namespace {

class ButtonTest : public ControlTest {
 protected:
  std::vector<WORD> Clicks(WORD id) const {
    std::vector<WORD> out;
    for (WORD n : Notices(id)) {
      if (n == BN_CLICKED) out.push_back(n);
    }
    return out;
  }
  // The result also carries check and focus bits, so callers mask it with kPushed and do not
  // compare it whole.
  static WORD State(HWND b) { return WORD(SendMessage(b, BM_GETSTATE, 0, 0)); }
};

constexpr WORD kPushed = 0x0004;

// Pressing takes the focus and the capture, after which the pushed look follows the mouse in and
// out of the button. Whether it is a click is decided by where the release happens.
TEST_F(ButtonTest, PushButtonClicksOnReleaseInsideOnly) {
  const HWND ok = Make("BUTTON", "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 1);
  MouseTo(40, 25);
  Button(true);
  EXPECT_TRUE(State(ok) & kPushed);
  EXPECT_EQ(GetFocus(), ok);
  MouseTo(200, 200);  // off the button: it springs back while held
  EXPECT_FALSE(State(ok) & kPushed);
  MouseTo(41, 25);
  EXPECT_TRUE(State(ok) & kPushed);
  EXPECT_TRUE(Clicks(1).empty());
  Button(false);
  EXPECT_EQ(Clicks(1).size(), 1u);
  EXPECT_FALSE(State(ok) & kPushed);

  // Released outside: no click.
  win16::kernel::AdvanceVirtualClock(1000);
  // A second has passed on the virtual clock, so this press does not pair with the earlier one as
  // a double click.
  MouseTo(40, 25);
  Button(true);
  MouseTo(200, 200);
  Button(false);
  EXPECT_EQ(Clicks(1).size(), 1u);
  // The capture must be given up on a release outside too, or later mouse input would still go to
  // this button.
  EXPECT_EQ(GetCapture(), NULL_HANDLE);

  // WM_COMMAND carries the id, the button and the notice.
  const std::vector<probe::Call> commands = probe::CallsOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // The low word of lParam is the button's window handle and the high word the notice.
  EXPECT_EQ(commands[0].lParam, MAKELONG(ok, BN_CLICKED));
}

TEST_F(ButtonTest, SpaceClicksOnRelease) {
  const HWND b = Make("BUTTON", "Go", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 1);
  SetFocus(b);
  win16::user::Key(VK_SPACE, true);
  Drain();
  EXPECT_TRUE(State(b) & kPushed);
  EXPECT_TRUE(Clicks(1).empty());
  win16::user::Key(VK_SPACE, false);
  Drain();
  EXPECT_EQ(Clicks(1).size(), 1u);
  // Losing the focus while Space holds it cancels the click.
  win16::user::Key(VK_SPACE, true);
  Drain();
  // The button drops its pushed state when it loses the focus. The key release then goes to the
  // parent, so the count stays at 1.
  SetFocus(parent);
  win16::user::Key(VK_SPACE, false);
  Drain();
  EXPECT_EQ(Clicks(1).size(), 1u);
  EXPECT_FALSE(State(b) & kPushed);
}

TEST_F(ButtonTest, CheckBoxesByKind) {
  struct Case {
    DWORD style;
    std::vector<WORD> checks;  // after each of three clicks
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_CHECKBOX, {0, 0, 0}},  // the parent sets the check itself
      {BS_AUTO3STATE, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    // The boxes share id 7, so without clearing, the second kind would be counted at 6 clicks and
    // not 3.
    probe::calls.clear();
    const HWND box = Make("BUTTON", "&Shifted", c.style, RECT{10, 10, 150, 30}, 7);
    for (size_t i = 0; i < c.checks.size(); ++i) {
      // Keeps the three clicks from being taken for double clicks.
      win16::kernel::AdvanceVirtualClock(1000);
      ClickAt(20, 20);
      EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), c.checks[i]) << c.style << " click " << i;
    }
    EXPECT_EQ(Clicks(7).size(), 3u) << c.style;
    // The next box is made in the same rectangle, where the old one would otherwise remain and
    // could receive its clicks.
    DestroyWindow(box);
  }
}

TEST_F(ButtonTest, SetCheckKeepsToWhatTheKindCanShow) {
  const HWND box = Make("BUTTON", "", BS_CHECKBOX, RECT{0, 0, 50, 20}, 1);
  const HWND three = Make("BUTTON", "", BS_3STATE, RECT{0, 20, 50, 40}, 2);
  const HWND radio = Make("BUTTON", "", BS_RADIOBUTTON, RECT{0, 40, 50, 60}, 3);
  const HWND push = Make("BUTTON", "", BS_PUSHBUTTON, RECT{0, 60, 50, 80}, 4);
  // The value 2 is the third state. Only the three-state box can hold it; the check box and the
  // radio button reduce it to 1, and the push button stays at 0.
  for (HWND b : {box, three, radio, push}) SendMessage(b, BM_SETCHECK, 2, 0);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);
  EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
  EXPECT_TRUE(Clicks(1).empty());  // setting the check is no click
}

// Checking an automatic radio button unchecks the other automatic ones of its group: the
// siblings from the group start up to the next one.
TEST_F(ButtonTest, AutoRadioButtonsCheckOneOfTheirGroup) {
  // Creation order and WS_GROUP form the groups: this button starts one that includes ramp, fade
  // and plain, and the label starts the next, to which other belongs.
  const HWND ok = Make("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_GROUP, RECT{300, 0, 380, 30}, 1);
  const HWND ramp = Make("BUTTON", "Ramp", BS_AUTORADIOBUTTON, RECT{10, 10, 100, 30}, 1012);
  const HWND fade = Make("BUTTON", "Fade", BS_AUTORADIOBUTTON, RECT{10, 40, 100, 60}, 1013);
  const HWND plain = Make("BUTTON", "Manual", BS_RADIOBUTTON, RECT{10, 70, 100, 90}, 1014);
  const HWND label = Make("STATIC", "Next group", SS_RIGHT | WS_GROUP, RECT{10, 100, 100, 120}, 5);
  const HWND other = Make("BUTTON", "Other", BS_AUTORADIOBUTTON, RECT{10, 130, 100, 150}, 1015);
  // Three buttons start checked, so the click on Fade shows which ones lose their check: only
  // ramp, which is automatic and in the same group.
  for (HWND b : {ramp, plain, other}) SendMessage(b, BM_SETCHECK, 1, 0);

  ClickAt(20, 50);  // Fade
  EXPECT_EQ(SendMessage(fade, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(ramp, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 1);  // not automatic: left alone
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // another group
  EXPECT_EQ(Clicks(1013).size(), 1u);
  EXPECT_EQ(SendMessage(fade, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  (void)ok;
  (void)label;
}

TEST_F(ButtonTest, SetStyleSwitchesTheDefaultLookAndDialogCode) {
  const HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 1);
  Drain();
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // The button's top edge is at y = 10, so row 11 is the second row of its outline: black only
  // when the outline is two pixels thick.
  EXPECT_NE(Pixel(40, 11), kBlack);  // a one-pixel outline
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  Drain();
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(Pixel(40, 11), kBlack);  // the default one's is two pixels thick
  EXPECT_EQ(Pixel(11, 25), kBlack);
  SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  Drain();
  EXPECT_NE(Pixel(40, 11), kBlack);
}

TEST_F(ButtonTest, DisabledButtonsTakeNoInputAndGreyTheirText) {
  const HWND push =
      Make("BUTTON", "&Set Password...", BS_PUSHBUTTON | WS_DISABLED, RECT{10, 10, 150, 40}, 109);
  const HWND box = Make("BUTTON", "Box", BS_AUTOCHECKBOX | WS_DISABLED, RECT{10, 50, 150, 70}, 108);
  ClickAt(50, 25);
  ClickAt(20, 60);
  SendMessage(push, WM_KEYDOWN, VK_SPACE, 0);
  SendMessage(push, WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(Clicks(109).empty());
  EXPECT_TRUE(Clicks(108).empty());
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
  EXPECT_NE(GetFocus(), push);

  Drain();
  const std::vector<uint8_t> grey = Pixels(RECT{12, 12, 148, 38});
  EnableWindow(push, TRUE);
  Drain();
  const std::vector<uint8_t> enabled = Pixels(RECT{12, 12, 148, 38});
  EXPECT_LT(std::count(grey.begin(), grey.end(), kBlack),
            std::count(enabled.begin(), enabled.end(), kBlack));
  ClickAt(50, 25);
  EXPECT_EQ(Clicks(109).size(), 1u);
}

TEST_F(ButtonTest, GroupBoxIsLookedThroughAndPaintsNoInside) {
  const HWND group = Make("BUTTON", "Effects", BS_GROUPBOX, RECT{0, 0, 200, 150}, 0xFFFF);
  const HWND inside = Make("BUTTON", "Fade", BS_AUTORADIOBUTTON, RECT{20, 40, 120, 60}, 1013);
  // With the group box on top, the point (30, 50) lies in both windows. The click reaches the
  // radio button only if the group box lets the hit test pass through it.
  SetWindowPos(inside, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // under the box
  Drain();
  ClickAt(30, 50);
  EXPECT_EQ(SendMessage(inside, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(Pixel(0, 100), kBlack);  // its frame
}

}  // namespace
