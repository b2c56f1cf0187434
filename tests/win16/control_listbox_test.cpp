// The list box's limit: at most 32767 items, so that the count and every index fit an INT; a
// full list refuses an item more with LB_ERRSPACE (CB_ERRSPACE in a combo box) and tells its
// owner, and its keys stay on its items.

#include "control_combo_fixture.h"

#include <string>

namespace {

constexpr INT kMaxItems = 32767;

class ListBoxLimitTest : public ScrollComboTest {
 protected:
  static constexpr WORD kId = 1019;

  // Items in sorted order, so that a sorted list adds each at its end.
  static std::string Name(int n) {
    char text[16];
    wsprintf(text, "Item %05d", n);
    return text;
  }
  static LRESULT Send(HWND control, UINT msg, WPARAM wParam, const std::string& text) {
    return SendMessage(control, msg, wParam, PtrToLParam(text.c_str()));
  }
  static std::string ItemText(HWND control, UINT msg, INT n) {
    char text[64] = "";
    SendMessage(control, msg, WPARAM(n), PtrToLParam(text));
    return text;
  }
};

TEST_F(ListBoxLimitTest, AFullListRefusesAnItemMoreAndTellsItsOwner) {
  const struct {
    const char* name;
    const char* cls;
    DWORD style;
    UINT add, insert, count, text, del;
    LRESULT errSpace;
    WORD notice;
  } cases[] = {
      {"list box, no LBS_NOTIFY", "LISTBOX", WS_VSCROLL, LB_ADDSTRING, LB_INSERTSTRING, LB_GETCOUNT,
       LB_GETTEXT, LB_DELETESTRING, LB_ERRSPACE, WORD(LBN_ERRSPACE)},
      {"sorted list box", "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, LB_ADDSTRING,
       LB_INSERTSTRING, LB_GETCOUNT, LB_GETTEXT, LB_DELETESTRING, LB_ERRSPACE, WORD(LBN_ERRSPACE)},
      {"sorted combo box", "COMBOBOX", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, CB_ADDSTRING,
       CB_INSERTSTRING, CB_GETCOUNT, CB_GETLBTEXT, CB_DELETESTRING, CB_ERRSPACE,
       WORD(CBN_ERRSPACE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND control = Control(c.cls, c.style, RECT{10, 10, 200, 200}, kId);
    ASSERT_NE(control, NULL_HANDLE);
    for (int n = 0; n < kMaxItems; ++n) ASSERT_EQ(Send(control, c.add, 0, Name(n)), n);
    probe::calls.clear();

    EXPECT_EQ(Send(control, c.add, 0, "Item"), c.errSpace);
    EXPECT_EQ(Send(control, c.insert, 0, "Item"), c.errSpace);
    EXPECT_EQ(Send(control, c.insert, WPARAM(-1), "Item"), c.errSpace);
    EXPECT_EQ(SendMessage(control, c.count, 0, 0), kMaxItems);
    EXPECT_EQ(ItemText(control, c.text, 0), Name(0));
    EXPECT_EQ(ItemText(control, c.text, kMaxItems - 1), Name(kMaxItems - 1));
    EXPECT_EQ(Notices(control), std::vector<WORD>(3, c.notice));

    // With room again, an item takes its place.
    EXPECT_EQ(SendMessage(control, c.del, 5, 0), kMaxItems - 1);
    EXPECT_EQ(Send(control, c.add, 0, "Item 00005"),
              (c.style & (LBS_SORT | CBS_SORT)) ? 5 : kMaxItems - 1);
    EXPECT_EQ(SendMessage(control, c.count, 0, 0), kMaxItems);
    DestroyWindow(control);
  }
}

// At the end of a full list, a page down chooses the last item.
TEST_F(ListBoxLimitTest, PagingStaysOnTheItemsOfAFullList) {
  const HWND list = Control("LISTBOX", LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 200, 200}, kId);
  for (int n = 0; n < kMaxItems; ++n) ASSERT_EQ(Send(list, LB_ADDSTRING, 0, Name(n)), n);
  SetFocus(list);
  SendMessage(list, LB_SETCURSEL, kMaxItems - 3, 0);
  Tap(VK_NEXT);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), kMaxItems - 1);
  Tap(VK_PRIOR);
  Tap(VK_NEXT);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), kMaxItems - 1);
  SendMessage(list, LB_SETCURSEL, 2, 0);
  Tap(VK_PRIOR);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
}

}  // namespace
