// The sorted drop-down combo box: its list calls, opening and choosing by mouse and keys, and its
// editable field.

#include "control_combo_fixture.h"
#include "win16/controls/listbox.h"

#include <string>

namespace {

// SetUp adds four items out of order to a sorted combo, so tests start from 0 Default, 1 Rose, 2
// Sparkler, 3 Spiral and rely on those indexes. Helpers that take a window fall back to this combo
// when given none.
class ComboBoxTest : public ScrollComboTest {
 protected:
  // Combos made by one test may share this id, because Notices tells controls apart by window
  // handle, not by id.
  static constexpr WORD kId = 1019;

  void SetUp() override {
    ScrollComboTest::SetUp();
    combo = Make(CBS_DROPDOWN | CBS_SORT | CBS_HASSTRINGS);
    ASSERT_NE(combo, NULL_HANDLE);
    for (const char* item :
         {"Spiral ..... [35,120,20,20,15,0,2]", "Default ..... [60,300,20,20,15,1,4]",
          "Sparkler ..... [100,300,20,20,15,0,0]", "Rose ..... [35,300,20,20,15,0,1]"}) {
      Add(item);
    }
    // Messages still queued from creation are dispatched before the record is cleared, so a test
    // counts none of the setup's notices.
    Drain();
    probe::calls.clear();
  }

  // The height covers the closed control plus the list it may drop, not the field alone. A second
  // combo lands on the same rectangle as the first, so tests with two reach them by keys and
  // messages, not by mouse.
  HWND Make(DWORD style, INT height = 200) {
    return Control("COMBOBOX", style | WS_VSCROLL | WS_TABSTOP, RECT{10, 10, 180, INT(10 + height)},
                   kId);
  }
  LRESULT Add(const char* text, HWND c = NULL_HANDLE) {
    return SendMessage(c ? c : combo, CB_ADDSTRING, 0, PtrToLParam(text));
  }
  // CB_GETLBTEXT is given no buffer size, so an item read here must fit 512 bytes with its
  // terminator.
  std::string Item(INT i) {
    char buffer[512] = "";
    SendMessage(combo, CB_GETLBTEXT, WPARAM(i), PtrToLParam(buffer));
    return buffer;
  }
  std::string Text(HWND c = NULL_HANDLE) {
    char buffer[512] = "";
    GetWindowText(c ? c : combo, buffer, sizeof buffer);
    return buffer;
  }
  // The search starts at the item following `after`; -1 starts it at item 0.
  LRESULT Find(const char* prefix, INT after = -1) {
    return SendMessage(combo, CB_FINDSTRING, WPARAM(after), PtrToLParam(prefix));
  }
  bool Dropped() { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The shown drop-down list: the window just below the combo.
  HWND List() {
    // Call this while the list is open: with the list closed, the same point belongs to whatever
    // window lies there. Keep the handle if it is needed after closing.
    RECT r;
    GetWindowRect(combo, &r);
    return WindowFromPoint(POINT{INT(r.left + 20), INT(r.bottom + 3)});
  }
  // Counts since probe::calls was last cleared, so both user choices and any notice wrongly sent
  // for a call would show up.
  INT SelChanges() {
    INT n = 0;
    for (WORD w : Notices(combo)) n += w == CBN_SELCHANGE;
    return n;
  }

  HWND combo = NULL_HANDLE;
};

TEST_F(ComboBoxTest, AddedItemsTakeTheirPlaceWithoutRegardToCase) {
  EXPECT_EQ(Add("Calm ..... [60,300,20,20,15,1,4]"), 0);
  EXPECT_EQ(Add("rose"), 2);  // a prefix sorts first
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 6);
  const std::vector<std::string> expected{"Calm ..... [60,300,20,20,15,1,4]",
                                          "Default ..... [60,300,20,20,15,1,4]",
                                          "rose",
                                          "Rose ..... [35,300,20,20,15,0,1]",
                                          "Sparkler ..... [100,300,20,20,15,0,0]",
                                          "Spiral ..... [35,120,20,20,15,0,2]"};
  for (INT i = 0; i < 6; ++i) EXPECT_EQ(Item(i), expected[size_t(i)]);
}

// An item inserted at an index stays there, out of order; an added one then goes before the
// first item that sorts after it, as in a list that was never out of order.
TEST_F(ComboBoxTest, AddedItemGoesBeforeTheFirstThatSortsAfterIt) {
  EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, PtrToLParam("Zed")), 0);
  EXPECT_EQ(Add("Rosy"), 0) << "Zed sorts after it";
  // Rosy and Zed now precede the four original items, so index -1, which appends without sorting,
  // gives 6.
  EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, WPARAM(-1), PtrToLParam("Alpha")), 6);
  // Rosy at index 0 already sorts after Beta, so the search ends there and never reaches the
  // misplaced Alpha at the end.
  EXPECT_EQ(Add("Beta"), 0);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // The repeated "b" is kept as a second item: an equal item does not sort after it, so it goes
  // before "c".
  for (const char* item : {"b", "d", "a", "c", "e", "b"}) Add(item);
  const std::vector<std::string> expected{"a", "b", "b", "c", "d", "e"};
  for (INT i = 0; i < 6; ++i) EXPECT_EQ(Item(i), expected[size_t(i)]);
}

TEST_F(ComboBoxTest, GetLbTextCopiesTheWholeItem) {
  // 300 characters exceed what a one-byte length could hold, so a cut at 255 would show.
  const std::string longName(300, 'x');
  const INT at = INT(Add(longName.c_str()));
  char buffer[400];
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, WPARAM(at), PtrToLParam(buffer)), 300);
  EXPECT_EQ(std::string(buffer), longName);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(at), 0), 300);
  // Five items are present, so index 9 is out of range.
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 9, PtrToLParam(buffer)), CB_ERR);
}

TEST_F(ComboBoxTest, FindStringMatchesTheBeginningAfterTheStartAndWraps) {
  // Items: 0 Default, 1 Rose, 2 Sparkler, 3 Spiral.
  struct Case {
    const char* prefix;
    INT after;
    LRESULT found;
  };
  // "s" after 3 runs off the end, passes 0 and 1 and finds 2. "Rose" after 1 tries 2, 3 and 0
  // before coming back to 1, so the start item is examined last. An empty prefix matches nothing,
  // nor does one longer than the item it begins like.
  for (const Case& c :
       {Case{"s", -1, 2}, Case{"S", 2, 3}, Case{"s", 3, 2}, Case{"SPI", -1, 3},
        Case{"default ..... [60", -1, 0}, Case{"Rose", 1, 1}, Case{"x", -1, CB_ERR},
        Case{"", -1, CB_ERR}, Case{"Spiral ..... [35,120,20,20,15,0,2]!", -1, CB_ERR}}) {
    SCOPED_TRACE(std::string(c.prefix) + " after " + std::to_string(c.after));
    EXPECT_EQ(Find(c.prefix, c.after), c.found);
  }
}

TEST_F(ComboBoxTest, DeletingTheSelectedItemLeavesNoSelection) {
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(Text(), "Sparkler ..... [100,300,20,20,15,0,0]");
  // The return value is the number of items left. Selected item 2 moves down to index 1 and must
  // stay selected.
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 3);  // before it: the selection follows
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Item(0), "Rose ..... [35,300,20,20,15,0,1]");
  EXPECT_EQ(Item(1), "Spiral ..... [35,120,20,20,15,0,2]");
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 2, 0), CB_ERR);
  EXPECT_EQ(SelChanges(), 0);  // calls are not the user's choices
}

TEST_F(ComboBoxTest, ButtonOpensTheListBelowAndAClickChoosesAnItem) {
  RECT closed;
  GetWindowRect(combo, &closed);
  EXPECT_LT(closed.bottom - closed.top, 40);  // the closed control is the field's height
  // The combo is 170 wide, so x = 165 falls on the button at its right end.
  Click(combo, 165, 5);
  ASSERT_TRUE(Dropped());
  // The handle is taken while the list is open, since the visibility check below needs it after
  // the list has closed.
  const HWND list = List();
  RECT r;
  GetWindowRect(list, &r);
  EXPECT_EQ(r.top, closed.bottom);
  EXPECT_EQ(r.left, closed.left);
  EXPECT_LE(r.bottom, closed.top + 200);  // as far as the combo's made height allows
  EXPECT_EQ(GetActiveWindow(), parent);   // the list never takes the activation

  const INT item = win16::controls::ListItemHeight(list);
  // The point is the middle of the row: with a height of 16, y = 40 lies within 32 to 47.
  Click(list, 20, INT(item * 2 + item / 2));  // the third item
  EXPECT_FALSE(Dropped());
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SelChanges(), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(), "Sparkler ..... [100,300,20,20,15,0,0]");
}

TEST_F(ComboBoxTest, ButtonShowsADownArrowOverABar) {
  // Within the button's frame the black glyph reads, row by row: a triangle narrowing to its tip,
  // one empty row, then two rows of bar as wide as the triangle's base and under it.
  RECT rc;
  GetClientRect(combo, &rc);
  const INT width = GetSystemMetrics(SM_CXVSCROLL);
  // Pixel reads the screen, so the button's top left corner is converted from client coordinates
  // once and the scan adds offsets to it.
  POINT o{INT(rc.right - width), 0};
  ClientToScreen(combo, &o);
  struct Row {
    INT left, count;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  for (INT y = 1; y < rc.bottom - 1; ++y) {
    Row row{-1, 0};
    for (INT x = 1; x < width - 1; ++x) {
      if (Pixel(o.x + x, o.y + y) != kBlack) continue;
      if (row.left < 0) row.left = x;
      ++row.count;
    }
    // Blank rows above the glyph are skipped, but those after its first row are kept, so the gap
    // before the bar counts as a row.
    if (row.count > 0 || !rows.empty()) rows.push_back(row);
  }
  while (!rows.empty() && rows.back().count == 0) rows.pop_back();
  // Five is the least for a two-row triangle, the gap and the bar, and it also guarantees that
  // front() has a row to return.
  ASSERT_GE(rows.size(), 5u);
  const Row base = rows.front();
  // Each row loses one pixel at both sides: a base of 7 gives rows of 7, 5, 3 and 1, so depth is 4
  // and the whole glyph has 7 rows.
  const size_t depth = size_t(base.count + 1) / 2;
  ASSERT_EQ(rows.size(), depth + 3);
  for (size_t i = 0; i < depth; ++i) {
    EXPECT_EQ(rows[i], (Row{INT(base.left + i), INT(base.count - 2 * i)})) << i;
  }
  EXPECT_EQ(rows[depth].count, 0);
  EXPECT_EQ(rows[depth + 1], base);
  EXPECT_EQ(rows[depth + 2], base);
}

TEST_F(ComboBoxTest, PressOutsideTheOpenListClosesItWithoutAChoice) {
  Click(combo, 165, 5);
  ASSERT_TRUE(Dropped());
  // The press that closes the list must not open it again, although it lands on the button.
  Click(combo, 165, 5);  // the button again
  EXPECT_FALSE(Dropped());
  Click(combo, 165, 5);
  Click(parent, 300, 250);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(SelChanges(), 0);
  // A capture left behind would keep sending later mouse input to the window that holds it.
  EXPECT_EQ(GetCapture(), NULL_HANDLE);
}

TEST_F(ComboBoxTest, KeysOpenChooseAndCloseTheList) {
  SetFocus(combo);  // the focus goes on to the field
  ASSERT_NE(GetFocus(), combo);
  // Keys go to the focused window, so the taps below reach the combo through its child field.
  ASSERT_EQ(GetParent(GetFocus()), combo);

  Chord(VK_MENU, VK_DOWN);
  ASSERT_TRUE(Dropped());
  // Nothing is selected at first, so the first Down picks item 0 and the second item 1, each with
  // its own notice.
  Tap(VK_DOWN);
  Tap(VK_DOWN);
  EXPECT_EQ(SelChanges(), 2);
  EXPECT_EQ(Text(), "Rose ..... [35,300,20,20,15,0,1]");
  Tap(VK_RETURN);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);

  // F4 opens the list in both rounds; the second key is what differs.
  for (UINT closer : {UINT(VK_F4), UINT(VK_ESCAPE)}) {
    Tap(VK_F4);
    ASSERT_TRUE(Dropped());
    Tap(closer);
    EXPECT_FALSE(Dropped());
  }
  Chord(VK_MENU, VK_DOWN);
  Chord(VK_MENU, VK_UP);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Text(), "Rose ..... [35,300,20,20,15,0,1]");
}

TEST_F(ComboBoxTest, ArrowsInTheClosedFieldMoveTheSelection) {
  SetFocus(combo);
  Tap(VK_DOWN);
  EXPECT_EQ(Text(), "Default ..... [60,300,20,20,15,1,4]");
  Tap(VK_DOWN);
  Tap(VK_UP);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  // Down to 0, Down to 1 and Up to 0 make three notices, all without opening the list.
  EXPECT_EQ(SelChanges(), 3);
  EXPECT_FALSE(Dropped());
  // This bit asks a dialog to leave the arrow keys to the field instead of moving the focus with
  // them.
  EXPECT_NE(SendMessage(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
}

TEST_F(ComboBoxTest, TypingEditsTheFieldAndLeavesNoItemSelected) {
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  SetFocus(combo);
  // The end value -1 selects the whole text, so the first letter replaces it.
  SendMessage(GetFocus(), EM_SETSEL, 0, MAKELONG(0, -1));
  // Clearing here drops the focus notices, so the first two entries below come from typing "C".
  probe::calls.clear();
  Type("Calm");
  EXPECT_EQ(Text(), "Calm");
  EXPECT_EQ(GetWindowTextLength(combo), 4);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  const std::vector<WORD> notices = Notices(combo);
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices[0], CBN_EDITUPDATE);
  EXPECT_EQ(notices[1], CBN_EDITCHANGE);

  SetWindowText(combo, "Rose");
  EXPECT_EQ(Text(), "Rose");
  EXPECT_EQ(Text(GetFocus()), "Rose");
}

TEST_F(ComboBoxTest, FieldWithoutAutoScrollTakesNoMoreTextThanItShows) {
  const HWND scrolling = Make(CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL);
  const std::string many(60, 'W');
  SetFocus(combo);
  Type(many);
  const INT kept = GetWindowTextLength(combo);
  // How many letters fit depends on the font, so the test sets bounds rather than a number.
  EXPECT_GT(kept, 5);
  EXPECT_LT(kept, 60);

  SetFocus(scrolling);
  Type(many);
  EXPECT_EQ(Text(scrolling), many);
}

TEST_F(ComboBoxTest, LongListShowsAScrollBarAndKeepsTheChoiceInView) {
  for (int i = 0; i < 30; ++i) Add(("Item " + std::to_string(100 + i)).c_str());
  SetFocus(combo);
  Tap(VK_F4);
  ASSERT_TRUE(Dropped());
  Tap(VK_END);
  // The 30 new items sort between Default and Rose, making 34 in all, so Spiral is last at 33.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 33);
  EXPECT_EQ(Text(), "Spiral ..... [35,120,20,20,15,0,2]");
  const HWND list = List();
  EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  RECT r;
  GetWindowRect(list, &r);
  // The scroll bar stands at the list's right edge.
  const HWND bar = WindowFromPoint(POINT{INT(r.right - 5), INT(r.top + 5)});
  EXPECT_NE(bar, list);
  EXPECT_EQ(GetParent(bar), list);
  Tap(VK_ESCAPE);
}

TEST_F(ComboBoxTest, DropDownListShowsTheSelectedItemAsItsText) {
  const HWND fixed = Make(CBS_DROPDOWNLIST | CBS_SORT);
  Add("Beta", fixed);
  Add("alpha", fixed);
  EXPECT_EQ(Text(fixed), "");
  // Sorting ignores case, so alpha is 0 and Beta is 1; by character code Beta would come first.
  SendMessage(fixed, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(fixed), "Beta");
  SetFocus(fixed);
  // This style has no child field, so the combo itself keeps the focus and takes the keys.
  EXPECT_EQ(GetFocus(), fixed);
  Tap(VK_UP);
  EXPECT_EQ(Text(fixed), "alpha");
  Tap(VK_F4);
  EXPECT_TRUE(SendMessage(fixed, CB_GETDROPPEDSTATE, 0, 0));
  Tap(VK_RETURN);
  EXPECT_FALSE(SendMessage(fixed, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, DestroyingTheComboTakesItsListAlong) {
  Click(combo, 165, 5);
  const HWND list = List();
  ASSERT_TRUE(IsWindow(list));
  // The combo is destroyed with its list still open, so both the list window and the mouse capture
  // have to be given up.
  DestroyWindow(combo);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetCapture(), NULL_HANDLE);
}

}  // namespace
