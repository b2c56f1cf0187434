/*
 * Drives EDIT controls through messages, keys and the mouse, then checks their text, selection,
 * notices to the parent and pixels on the screen. Type sends WM_CHAR straight to a window and
 * needs no focus, while Press goes through the keyboard to the focused window, so SetFocus or a
 * click comes first. Painting is settled by Drain before pixels are read. The parent's record of
 * calls grows through a test, so it is cleared where earlier notices would spoil a comparison.
 */
#include "win16/control_fixture.h"

namespace {

// Further fields in a test take ids 101 and 102, so Notices(kId) hears the first one alone.
constexpr WORD kId = 100;

class EditTest : public ControlTest {
 protected:
  HWND Field(DWORD style = WS_BORDER | ES_AUTOHSCROLL, RECT r = {10, 10, 170, 32}) {
    return Make("EDIT", "", style, r, kId);
  }
  // Keeps the order but drops other notices, such as those for focus, so an edit can be compared
  // with an exact sequence.
  std::vector<WORD> Changes() {
    std::vector<WORD> out;
    for (WORD n : Notices(kId)) {
      if (n == EN_UPDATE || n == EN_CHANGE || n == EN_MAXTEXT) out.push_back(n);
    }
    return out;
  }
};

// Comparing the whole vector checks the order and also that neither notice comes twice.
const std::vector<WORD> kOneChange = {EN_UPDATE, EN_CHANGE};

// Each edit the user makes, and WM_SETTEXT, tells the parent once.
TEST_F(EditTest, EveryEditSendsUpdateThenChange) {
  const HWND edit = Field();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* text;
  };
  // The steps depend on their order, since each edits the text the last one left: "x", "hello",
  // "hell", "ell", "Al", then empty.
  const std::vector<Step> steps = {
      {"type", [&] { Type(edit, "x"); }, "x"},
      {"set text", [&] { SetWindowText(edit, "hello"); }, "hello"},
      {"backspace at the end",
       [&] {
         SendMessage(edit, EM_SETSEL, 0, MAKELONG(5, 5));
         Type(edit, "\b");
       },
       "hell"},
      {"delete at the start",
       [&] {
         SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0));
         SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
       },
       "ell"},
      {"type over a selection",
       [&] {
         // Selects "el" of "ell", so the typed "A" leaves "Al".
         SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 2));
         Type(edit, "A");
       },
       "Al"},
      {"backspace over a selection",
       [&] {
         SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
         Type(edit, "\b");
       },
       ""},
  };
  for (const Step& step : steps) {
    probe::calls.clear();
    step.act();
    EXPECT_EQ(Changes(), kOneChange) << step.what;
    EXPECT_EQ(Text(edit), step.text) << step.what;
  }
  // Edits with nothing to do change nothing and say nothing.
  probe::calls.clear();
  Type(edit, "\b");
  SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
  // Return, Tab and Escape arrive as characters too, but a single-line field must not insert them.
  Type(edit, "\r\t\x1b");
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(Text(edit), "");
}

TEST_F(EditTest, LimitStopsTypingWithMaxTextAndCutsNothing) {
  const HWND edit = Field();
  SendMessage(edit, EM_LIMITTEXT, 20, 0);
  Type(edit, std::string(20, 'a'));
  probe::calls.clear();
  Type(edit, "b");
  EXPECT_EQ(Text(edit), std::string(20, 'a'));
  // A refused character sends EN_MAXTEXT alone, without the update and change pair.
  EXPECT_EQ(Changes(), std::vector<WORD>{EN_MAXTEXT});

  // Typing over a selection keeps within the limit, so it is taken.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 1));
  // One "a" goes and one "c" comes, so the length stays at 20.
  Type(edit, "c");
  EXPECT_EQ(Text(edit), "c" + std::string(19, 'a'));

  // A text set longer than the limit stays whole; it can shrink but not grow.
  SetWindowText(edit, std::string(25, 'z').c_str());
  EXPECT_EQ(GetWindowTextLength(edit), 25);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(25, 25));
  Type(edit, "y");
  EXPECT_EQ(GetWindowTextLength(edit), 25);
  // Backspace takes 25 to 24, which is still over the limit of 20: shrinking is allowed at any
  // length.
  Type(edit, "\b");
  EXPECT_EQ(GetWindowTextLength(edit), 24);

  // 0 lifts the limit.
  SendMessage(edit, EM_LIMITTEXT, 0, 0);
  Type(edit, "yy");
  // 24 plus the two typed letters is 26, past the old limit of 20.
  EXPECT_EQ(GetWindowTextLength(edit), 26);
}

// Without ES_AUTOHSCROLL a field takes only what it can show; with it, the text scrolls.
TEST_F(EditTest, FieldWithoutAutoScrollRefusesWhatDoesNotFit) {
  const HWND fixed = Field(WS_BORDER, RECT{10, 10, 60, 32});
  // Its own id keeps this field's notices out of the count of refusals below.
  const HWND scrolling = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 40, 60, 62}, 101);
  const std::string many(30, 'W');
  Type(fixed, many);
  Type(scrolling, many);
  const INT taken = GetWindowTextLength(fixed);
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, 30);
  EXPECT_EQ(Text(scrolling), many);
  const std::vector<WORD> notices = Changes();
  // Each refused letter brings one notice: if 4 of the 30 were taken, 26 would be expected.
  EXPECT_EQ(std::count(notices.begin(), notices.end(), EN_MAXTEXT), 30 - taken);

  // What was taken fits the field: its text ends left of the border, away from the right edge.
  Drain();
  bool inkNearRightEdge = false;
  // The field spans x 10 to 59, so column 57 lies just inside the right border, and rows 12 to 29
  // keep clear of the top and bottom ones.
  for (INT y = 12; y < 30; ++y) inkNearRightEdge |= Pixel(57, y) != kWhite;
  EXPECT_FALSE(inkNearRightEdge);
}

// The screen shows one placeholder per character and never the text itself.
TEST_F(EditTest, PasswordFieldShowsOnlyPlaceholders) {
  const HWND password = Field(WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, RECT{10, 10, 170, 32});
  // Same size and style apart from ES_PASSWORD, and six asterisks for the six letters of "secret",
  // so the two rectangles must match pixel for pixel. Neither field is given the focus, which
  // could make them differ.
  const HWND plain = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 40, 170, 62}, 101);
  Type(password, "secret");
  SetWindowText(plain, "******");
  Drain();
  EXPECT_EQ(Text(password), "secret");
  EXPECT_EQ(Pixels(RECT{10, 10, 170, 32}), Pixels(RECT{10, 40, 170, 62}));

  SendMessage(password, EM_SETPASSWORDCHAR, '#', 0);
  SetWindowText(plain, "######");
  Drain();
  EXPECT_EQ(Pixels(RECT{10, 10, 170, 32}), Pixels(RECT{10, 40, 170, 62}));

  // A double click selects everything: a password has no words to give away.
  SetWindowText(password, "two words");
  SendMessage(password, WM_LBUTTONDBLCLK, 0, MAKELONG(8, 5));
  // All nine characters are selected, blank included, where an ordinary field would take one word.
  EXPECT_EQ(Selection(password), DWORD(MAKELONG(0, 9)));
}

TEST_F(EditTest, KeyboardMovesAndSelects) {
  const HWND edit = Field();
  SetFocus(edit);
  SetWindowText(edit, "hello world");
  struct Case {
    UINT modifier;  // 0: none
    UINT vk;
    WORD start, end;
  };
  // Each case starts from the selection the one before it left. Left collapses 0 to 11 onto its
  // start; Control with Right then goes to 6, the start of "world"; Shift with Home keeps 6 as the
  // anchor and gives 0 to 6. The lower end is reported first whichever way the selection grew.
  const Case cases[] = {
      {0, VK_END, 11, 11},          {0, VK_HOME, 0, 0},        {VK_SHIFT, VK_RIGHT, 0, 1},
      {VK_SHIFT, VK_RIGHT, 0, 2},   {VK_SHIFT, VK_END, 0, 11}, {0, VK_LEFT, 0, 0},
      {VK_CONTROL, VK_RIGHT, 6, 6}, {VK_SHIFT, VK_HOME, 0, 6}, {0, VK_END, 11, 11},
      {VK_CONTROL, VK_LEFT, 6, 6},  {VK_SHIFT, VK_LEFT, 5, 6},
  };
  for (const Case& c : cases) {
    if (c.modifier) {
      PressWith(c.modifier, c.vk);
    } else {
      Press(c.vk);
    }
    EXPECT_EQ(Selection(edit), DWORD(MAKELONG(c.start, c.end))) << "key " << c.vk;
  }
  // Typed through the keyboard, a character replaces the selection.
  Press('X');
  EXPECT_EQ(Text(edit), "helloxworld");
  Press(VK_BACK);
  EXPECT_EQ(Text(edit), "helloworld");
}

TEST_F(EditTest, MouseClickPlacesCaretDragSelectsDoubleClickTakesAWord) {
  const HWND edit = Field();
  SetWindowText(edit, "alpha beta");
  ClickAt(14, 20);  // at the very start
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(0, 0)));

  win16::kernel::AdvanceVirtualClock(1000);  // no double click
  // The pointer still rests where the click left it, so the drag starts at the beginning of the
  // text.
  Button(true);
  MouseTo(160, 20);  // past the end of the text
  Button(false);
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(0, 10)));
  EXPECT_EQ(GetCapture(), NULL_HANDLE);

  win16::kernel::AdvanceVirtualClock(1000);
  ClickAt(16, 20);
  // The virtual clock does not move between these two clicks, so they count as a double click and
  // select "alpha", 0 to 5.
  ClickAt(16, 20);
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(0, 5)));
  // Shift with a click extends the selection from its anchor.
  win16::kernel::AdvanceVirtualClock(1000);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(2, 2));
  // Sent straight to the field, so the point is in its client area; it lies past the text, which
  // takes the selection from anchor 2 to the end at 10.
  SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELONG(160, 10));
  SendMessage(edit, WM_LBUTTONUP, MK_SHIFT, MAKELONG(160, 10));
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(2, 10)));
}

TEST_F(EditTest, SelectionIsShownInvertedOnlyWhileFocused) {
  const HWND edit = Field();
  SetWindowText(edit, "MMMM");
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 4));
  Drain();
  // The rectangle starts inside the left border and covers only the first part of the text, so the
  // selected background outweighs the letters in the count.
  const std::vector<uint8_t> unfocused = Pixels(RECT{13, 12, 30, 30});
  SetFocus(edit);
  Drain();
  const std::vector<uint8_t> focused = Pixels(RECT{13, 12, 30, 30});
  EXPECT_NE(focused, unfocused);
  EXPECT_GT(std::count(focused.begin(), focused.end(), kBlack),
            std::count(focused.begin(), focused.end(), kWhite));
}

TEST_F(EditTest, SelectionMessagesAndCase) {
  const HWND upper = Field(ES_UPPERCASE | ES_AUTOHSCROLL);
  // The accented letter checks that case is mapped beyond ASCII as well.
  Type(upper, "abc\xe9");
  EXPECT_EQ(Text(upper), "ABC\xc9");
  const HWND lower = Make("EDIT", "", ES_LOWERCASE | ES_AUTOHSCROLL, RECT{10, 40, 170, 62}, 101);
  Type(lower, "AbC");
  EXPECT_EQ(Text(lower), "abc");

  const HWND edit = Make("EDIT", "0123456789", ES_AUTOHSCROLL, RECT{10, 70, 170, 92}, 102);
  // The ends are given in reverse and must come back in ascending order.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(7, 3));
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(3, 7)));
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(0, 10)));
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(2, 4));
  // Replaces "23" and leaves the caret behind the inserted "ab", at 4.
  SendMessage(edit, EM_REPLACESEL, 0, PtrToLParam("ab"));
  EXPECT_EQ(Text(edit), "01ab456789");
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(4, 4)));
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  SendMessage(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), "0123456789");
  SendMessage(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, ReadOnlyAndDisabledFieldsTakeNoInput) {
  const HWND readOnly =
      Make("EDIT", "fixed", ES_READONLY | ES_AUTOHSCROLL, RECT{10, 10, 170, 32}, 101);
  const HWND disabled =
      Make("EDIT", "off", WS_DISABLED | ES_AUTOHSCROLL, RECT{10, 40, 170, 62}, 102);
  for (HWND edit : {readOnly, disabled}) {
    // With the whole text selected, any accepted key would visibly change it.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    Type(edit, "zz\b");
    SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
  }
  EXPECT_EQ(Text(readOnly), "fixed");
  EXPECT_EQ(Text(disabled), "off");
  // A click on a disabled field goes to its parent and gives it no focus.
  ClickAt(20, 50);
  EXPECT_NE(GetFocus(), disabled);
  // Disabled text is grey; enabled it is black.
  Drain();
  const std::vector<uint8_t> grey = Pixels(RECT{10, 40, 60, 62});
  EnableWindow(disabled, TRUE);
  Drain();
  const std::vector<uint8_t> black = Pixels(RECT{10, 40, 60, 62});
  // The same rectangle is read before and after enabling, so the colour of the text accounts for
  // the difference.
  EXPECT_LT(std::count(grey.begin(), grey.end(), kBlack),
            std::count(black.begin(), black.end(), kBlack));
}

TEST_F(EditTest, FocusNoticesAndDialogCode) {
  const HWND edit = Field();
  SetFocus(edit);
  SetFocus(parent);
  const std::vector<WORD> focus = {EN_SETFOCUS, EN_KILLFOCUS};
  // The record is not cleared first, so this also shows that making the field sends no notice of
  // its own.
  EXPECT_EQ(Notices(kId), focus);
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, MultilineNoteWrapsIntoLines) {
  const HWND note =
      Make("EDIT", "", ES_MULTILINE | ES_READONLY | WS_BORDER, RECT{10, 10, 280, 70}, kId);
  SetWindowText(note,
                "You are running in a 16 color video mode.  Some animation features are "
                "available only in 256 color video modes.  Please consult the docs for more info.");
  const LRESULT lines = SendMessage(note, EM_GETLINECOUNT, 0, 0);
  // The exact number of lines depends on the font, hence a range.
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 8);
  SetWindowText(note, "one\r\ntwo\nthree");
  // A bare line feed ends a line just as a carriage return and line feed do.
  EXPECT_EQ(SendMessage(note, EM_GETLINECOUNT, 0, 0), 3);
  SetWindowText(note, "");
  // An empty text still counts as one line.
  EXPECT_EQ(SendMessage(note, EM_GETLINECOUNT, 0, 0), 1);
  // A word wider than the box breaks between its characters.
  SetWindowText(note, std::string(200, 'W').c_str());
  EXPECT_GT(SendMessage(note, EM_GETLINECOUNT, 0, 0), 1);
}

}  // namespace

// Though it stands after the unnamed namespace, the test can use EditTest, which stays visible to
// the end of this source file.
TEST_F(EditTest, TheCursorIsAnIBeamOverTheField) {
  Make("EDIT", "", WS_BORDER, RECT{10, 10, 110, 30});
  win16::user::MouseMoved(50, 20);
  Drain();
  EXPECT_EQ(win16::user::CursorKind(), IDC_IBEAM);
  win16::user::MouseMoved(500, 400);  // the desktop, beside the parent
  Drain();
  EXPECT_EQ(win16::user::CursorKind(), IDC_ARROW);
}
