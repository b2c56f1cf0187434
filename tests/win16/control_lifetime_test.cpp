// What a control keeps for its window goes with the window: a later window with the same handle,
// made after a restart of the platform or after the control was destroyed, sees none of it, even
// when it is subclassed to the control's procedure (so it never had the control's WM_NCCREATE).
#include "control_fixture.h"

#include "win16/kernel/handles.h"

#include <functional>
#include <vector>

namespace {

struct Kind {
  const char* name;
  const char* cls;
  DWORD style;  // a plain window takes the same style bits
  std::function<void(HWND)> give;
  std::function<LRESULT(HWND)> ask;  // what the state answers; 0 without state
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"scroll bar position", "SCROLLBAR", SBS_HORZ,
       [](HWND h) {
         SetScrollRange(h, SB_CTL, 0, 100, FALSE);
         SetScrollPos(h, SB_CTL, 42, FALSE);
       },
       [](HWND h) { return LRESULT(GetScrollPos(h, SB_CTL)); }},
      {"button check", "BUTTON", BS_AUTOCHECKBOX, [](HWND h) { SendMessage(h, BM_SETCHECK, 1, 0); },
       [](HWND h) { return SendMessage(h, BM_GETCHECK, 0, 0); }},
      {"edit text", "EDIT", ES_AUTOHSCROLL, [](HWND h) { SetWindowText(h, "old text"); },
       [](HWND h) { return SendMessage(h, WM_GETTEXTLENGTH, 0, 0); }},
      {"list box items", "LISTBOX", 0,
       [](HWND h) { SendMessage(h, LB_ADDSTRING, 0, PtrToLParam("old item")); },
       [](HWND h) { return SendMessage(h, LB_GETCOUNT, 0, 0); }},
      {"combo box items", "COMBOBOX", CBS_DROPDOWN,
       [](HWND h) { SendMessage(h, CB_ADDSTRING, 0, PtrToLParam("old item")); },
       [](HWND h) { return SendMessage(h, CB_GETCOUNT, 0, 0); }},
      {"static icon", "STATIC", SS_ICON,
       [](HWND h) { SendMessage(h, STM_SETICON, WPARAM(LoadIcon(NULL_HANDLE, IDI_HAND)), 0); },
       [](HWND h) { return SendMessage(h, STM_GETICON, 0, 0); }},
  };
  return kinds;
}

class ControlLifetime : public ControlTest {
 protected:
  HWND MakeWithState(const Kind& k) {
    const HWND control = Make(k.cls, "", k.style, RECT{10, 10, 200, 40});
    EXPECT_NE(control, NULL_HANDLE);
    k.give(control);
    EXPECT_NE(k.ask(control), 0) << "the control keeps what it was given";
    return control;
  }

  // A plain child window with the control's style bits.
  HWND Plain(const Kind& k) {
    return Child(parent, RECT{10, 10, 200, 40}, 100, WS_CHILD | k.style);
  }

  // Gives `plain` the procedure of the control's class, taken from another control of it.
  void Subclass(HWND plain, const Kind& k) {
    const HWND other = Make(k.cls, "", k.style, RECT{10, 50, 200, 80}, 101);
    ASSERT_NE(SetWindowProc(plain, GetWindowProc(other)), nullptr);
    DestroyWindow(other);
  }
};

TEST_F(ControlLifetime, ARestartedPlatformKeepsNoStateOfAnEarlierWindow) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const HWND control = MakeWithState(k);
    TearDown();
    SetUp();
    const HWND plain = Plain(k);
    ASSERT_EQ(plain, control) << "the same handle as in the earlier start";
    Subclass(plain, k);
    EXPECT_EQ(k.ask(plain), 0);
    TearDown();
    SetUp();
  }
}

TEST_F(ControlLifetime, ADestroyedControlLeavesNothingToItsHandle) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const HWND control = MakeWithState(k);
    DestroyWindow(control);
    // Handles come back only after every other one has been used: take them all, then give
    // back the control's.
    std::vector<uint16_t> taken;
    for (uint16_t h = win16::kernel::AllocateHandle(); h != NULL_HANDLE;
         h = win16::kernel::AllocateHandle()) {
      if (h != control) taken.push_back(h);
    }
    win16::kernel::ReleaseHandle(control);
    const HWND plain = Plain(k);
    for (uint16_t h : taken) win16::kernel::ReleaseHandle(h);
    ASSERT_EQ(plain, control) << "the destroyed control's handle again";
    Subclass(plain, k);
    EXPECT_EQ(k.ask(plain), 0);
    DestroyWindow(plain);
  }
}

// A control keeps its state in memory of its own: where none is left (every handle taken but
// the one the window gets), the control is not made, and nothing of it stays behind.
TEST_F(ControlLifetime, AControlWithoutMemoryForItsStateIsNotMade) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    std::vector<uint16_t> taken;
    for (uint16_t h = win16::kernel::AllocateHandle(); h != NULL_HANDLE;
         h = win16::kernel::AllocateHandle()) {
      taken.push_back(h);
    }
    const uint16_t last = taken.back();
    taken.pop_back();
    win16::kernel::ReleaseHandle(last);
    const HWND control = Make(k.cls, "", k.style, RECT{10, 10, 200, 40});
    EXPECT_EQ(control, NULL_HANDLE);
    EXPECT_FALSE(IsWindow(last));
    for (uint16_t h : taken) win16::kernel::ReleaseHandle(h);
    EXPECT_NE(MakeWithState(k), NULL_HANDLE) << "with memory again, it is made";
  }
}

}  // namespace
