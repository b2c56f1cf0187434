// The scroll bar control: what the mouse and keys ask the parent for, and the position calls.

#include "control_combo_fixture.h"

namespace {

// A horizontal bar 170 x 20: arrows and thumb 20 pixels long, the trough from 20 to 150, so the
// thumb travels 110 pixels over the range 0..100.  At 50 it starts at 75.
class ScrollBarTest : public ScrollComboTest {
 protected:
  void SetUp() override {
    ScrollComboTest::SetUp();
    bar = Control("SCROLLBAR", SBS_HORZ, RECT{10, 10, 180, 30}, 7);
    ASSERT_NE(bar, NULL_HANDLE);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    Drain();
    probe::calls.clear();
  }
  HWND bar = NULL_HANDLE;
};

TEST_F(ScrollBarTest, PressesOnArrowsAndTroughAskForLinesAndPagesThenEnd) {
  // Each part's first and last pixel along the bar, and the pixels just outside the bar, along
  // it and across it; the same for a vertical bar of the same size.
  struct Case {
    INT along, across;
    std::optional<WPARAM> code;  // nullopt: no scroll at all
  };
  const Case cases[] = {
      {-1, 10, std::nullopt},     {0, 10, SB_LINEUP},     {19, 10, SB_LINEUP},
      {20, 10, SB_PAGEUP},        {74, 10, SB_PAGEUP},    {75, 10, SB_THUMBPOSITION},
      {94, 10, SB_THUMBPOSITION}, {95, 10, SB_PAGEDOWN},  {149, 10, SB_PAGEDOWN},
      {150, 10, SB_LINEDOWN},     {169, 10, SB_LINEDOWN}, {170, 10, std::nullopt},
      {5, -1, std::nullopt},      {5, 0, SB_LINEUP},      {5, 19, SB_LINEUP},
      {5, 20, std::nullopt},
  };
  const HWND vbar = Control("SCROLLBAR", SBS_VERT, RECT{200, 40, 220, 210}, 8);
  SetScrollRange(vbar, SB_CTL, 0, 100, FALSE);
  SetScrollPos(vbar, SB_CTL, 50, TRUE);
  Drain();
  for (const HWND b : {bar, vbar}) {
    const UINT msg = b == vbar ? WM_VSCROLL : WM_HSCROLL;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (b == vbar ? "vertical " : "horizontal ") << c.along
                                      << " along, " << c.across << " across");
      probe::calls.clear();
      if (b == vbar) {
        Click(b, c.across, c.along);
      } else {
        Click(b, c.along, c.across);
      }
      std::vector<Scroll> expected;
      if (c.code) expected = {{msg, *c.code, 50, b}, {msg, SB_ENDSCROLL, 50, b}};
      EXPECT_EQ(Scrolls(), expected);
      EXPECT_EQ(GetScrollPos(b, SB_CTL), 50);  // only the parent moves the thumb
      EXPECT_EQ(GetCapture(), NULL_HANDLE);
    }
  }
}

TEST_F(ScrollBarTest, HoldingRepeatsAfterADelayWhileTheCursorStaysOnThePart) {
  Press(bar, 165, 10);
  Wait(300);
  EXPECT_EQ(Scrolls().size(), 1u);  // not yet
  Wait(300);
  const size_t repeated = Scrolls().size();
  EXPECT_GE(repeated, 3u);
  for (const Scroll& s : Scrolls()) EXPECT_EQ(s.code, WPARAM(SB_LINEDOWN));

  MoveTo(bar, 90, 10);  // off the arrow: the repeat pauses
  Wait(300);
  EXPECT_EQ(Scrolls().size(), repeated);
  Release();
  EXPECT_EQ(Scrolls().back().code, WPARAM(SB_ENDSCROLL));
  Wait(300);
  EXPECT_EQ(Scrolls().back().code, WPARAM(SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, HeldTroughStopsOnceTheThumbReachesTheCursor) {
  // The parent follows each page by 10, as a real one does.
  probe::answer = [this](HWND h, UINT msg, WPARAM code, LPARAM) -> std::optional<LRESULT> {
    if (h == parent && msg == WM_HSCROLL && code == SB_PAGEDOWN) {
      SetScrollPos(bar, SB_CTL, INT(GetScrollPos(bar, SB_CTL) + 10), TRUE);
    }
    return std::nullopt;
  };
  Press(bar, 120, 10);  // thumb at 50 starts at 75; at 80 it covers 108..128
  Wait(2000);
  Release();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenReportsTheFinalPosition) {
  Press(bar, 85, 10);    // 10 pixels into the thumb
  MoveTo(bar, 115, 14);  // thumb at 105: (105 - 20) * 100 / 110 rounds to 77
  MoveTo(bar, 400, 10);  // beyond the end: held at 100
  Release();
  const std::vector<Scroll> expected{{WM_HSCROLL, SB_THUMBTRACK, 77, bar},
                                     {WM_HSCROLL, SB_THUMBTRACK, 100, bar},
                                     {WM_HSCROLL, SB_THUMBPOSITION, 100, bar},
                                     {WM_HSCROLL, SB_ENDSCROLL, 50, bar}};
  EXPECT_EQ(Scrolls(), expected);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
}

TEST_F(ScrollBarTest, SetScrollPosHoldsThePositionInTheRangeAndAnswersThePrevious) {
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 120, TRUE), 50);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 100);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

  SetScrollRange(bar, SB_CTL, 10, 20, TRUE);  // a new range takes the position with it
  INT lo = 0, hi = 0;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);

  SetScrollRange(bar, SB_CTL, 30, 5, TRUE);  // refused
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  // Windows without scroll bars of their own have none to set.
  EXPECT_EQ(SetScrollPos(parent, SB_HORZ, 5, FALSE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_HORZ), 0);
}

TEST_F(ScrollBarTest, ThumbIsDrawnWhereTheParentPutsIt) {
  // The thumb's black frame starts at 75 for 50; at 0 it starts at 20, and the trough's grey
  // shows at 75.
  const POINT o{110 + 0, 110 + 0};  // the parent's client area starts at its corner
  EXPECT_EQ(Pixel(o.x + 75, o.y + 10), kBlack);
  EXPECT_EQ(Pixel(o.x + 76, o.y + 10), kWhite);
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  EXPECT_EQ(Pixel(o.x + 20, o.y + 10), kBlack);
  EXPECT_EQ(Pixel(o.x + 76, o.y + 10), 7);  // light grey
}

TEST_F(ScrollBarTest, KeysOfAFocusedBarAskForTheirCodesAndTheReleaseEnds) {
  struct Case {
    UINT vk;
    WPARAM code;
  };
  SetFocus(bar);
  for (const Case& c :
       {Case{VK_LEFT, SB_LINEUP}, Case{VK_UP, SB_LINEUP}, Case{VK_RIGHT, SB_LINEDOWN},
        Case{VK_DOWN, SB_LINEDOWN}, Case{VK_PRIOR, SB_PAGEUP}, Case{VK_NEXT, SB_PAGEDOWN},
        Case{VK_HOME, SB_TOP}, Case{VK_END, SB_BOTTOM}}) {
    SCOPED_TRACE(c.vk);
    probe::calls.clear();
    Tap(c.vk);
    const std::vector<Scroll> expected{{WM_HSCROLL, c.code, 50, bar},
                                       {WM_HSCROLL, SB_ENDSCROLL, 50, bar}};
    EXPECT_EQ(Scrolls(), expected);
  }
  EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, FocusedBarBlinksItsThumbUntilTheFocusLeaves) {
  // The thumb's face inverts at the caret's rate (530 ms, so every 550 ms on the 55 ms timer)
  // while the bar has the focus; its frame stays black.
  const POINT face{110 + 80, 110 + 10}, frame{110 + 75, 110 + 10};
  const uint8_t plain = Pixel(face.x, face.y);
  const uint8_t inverted = uint8_t(plain ^ 0xFF);
  SetFocus(bar);
  Drain();
  EXPECT_EQ(Pixel(face.x, face.y), inverted);  // at once
  std::vector<uint8_t> seen;
  for (int i = 0; i < 4; ++i) {
    Wait(550);
    seen.push_back(Pixel(face.x, face.y));
    EXPECT_EQ(Pixel(frame.x, frame.y), kBlack);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{plain, inverted, plain, inverted}));

  SetFocus(parent);
  Drain();
  EXPECT_EQ(Pixel(face.x, face.y), plain);
  Wait(1600);
  EXPECT_EQ(Pixel(face.x, face.y), plain);
}

TEST_F(ScrollBarTest, DisabledBarTakesNoInputAndGreysItsArrows) {
  EnableWindow(bar, FALSE);
  Drain();
  Click(bar, 165, 10);
  Click(bar, 5, 10);
  EXPECT_TRUE(Scrolls().empty());
  // The arrow's triangle is grey, and no thumb shows.
  EXPECT_EQ(Pixel(110 + 9, 110 + 9), 248);
  EXPECT_EQ(Pixel(110 + 75, 110 + 10), 7);
}

}  // namespace
