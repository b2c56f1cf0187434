// Keyboard and mouse input: key messages and their lParam, characters, DefWindowProc's system
// keys, the cursor, capture, hit-testing and double clicks.

#include "user_fixture.h"

using probe::Messages;
using win16::user::Key;
using win16::user::MouseButton;
using win16::user::MouseMoved;

namespace {

// Takes one message without translating or dispatching it, so a window procedure sees no more than
// what is sent to it meanwhile. With an empty queue the expectation fails and a zeroed message
// comes back, but the test goes on.
MSG Take() {
  MSG msg{};
  EXPECT_TRUE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE));
  return msg;
}

// No text goes with these presses, so a printable key pressed this way brings no letter.
void Press(UINT vk) { Key(vk, true); }
void Release(UINT vk) { Key(vk, false); }

}  // namespace

TEST_F(UserTest, KeyMessagesCarryScanCodesAndStateBits) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  ASSERT_EQ(GetFocus(), w);
  struct Step {
    UINT vk;
    bool down;
    UINT message;
    // The low word is the repeat count, bits 16 to 23 the scan code, bit 24 the extended key, bit
    // 29 Alt held, bit 30 the key already down and bit 31 a release. So 0xC14B0001 is a release
    // (bits 31 and 30) of an extended key (bit 24) with scan code 0x4B, counted once.
    DWORD lParam;
  };
  // The steps share one keyboard state, so their order matters: Alt goes down at the sixth and
  // comes up at the thirteenth. While Ctrl is held with it, X gives plain key messages without bit
  // 29; the release of Ctrl leaves Alt alone and is a system key again.
  const Step steps[] = {
      {'A', true, WM_KEYDOWN, 0x001E0001},
      {'A', true, WM_KEYDOWN, 0x401E0001},  // held: previous state down
      {'A', false, WM_KEYUP, 0xC01E0001},
      {VK_LEFT, true, WM_KEYDOWN, 0x014B0001},  // extended key
      {VK_LEFT, false, WM_KEYUP, 0xC14B0001},
      {VK_MENU, true, WM_SYSKEYDOWN, 0x20380001},
      {VK_F4, true, WM_SYSKEYDOWN, 0x203E0001},
      {VK_F4, false, WM_SYSKEYUP, 0xE03E0001},
      {VK_CONTROL, true, WM_KEYDOWN, 0x001D0001},  // Ctrl with Alt: not a system key
      {'X', true, WM_KEYDOWN, 0x002D0001},
      {'X', false, WM_KEYUP, 0xC02D0001},
      {VK_CONTROL, false, WM_SYSKEYUP, 0xE01D0001},
      {VK_MENU, false, WM_SYSKEYUP, 0xE0380001},
      {VK_F10, true, WM_SYSKEYDOWN, 0x00440001},  // F10 alone is a system key
  };
  for (const Step& s : steps) {
    Key(s.vk, s.down);
    MSG msg{};
    // Asks for key messages alone, so anything else in the queue is passed over. The message is
    // not dispatched, so Alt+F4 among the steps does not close the window.
    ASSERT_TRUE(PeekMessage(&msg, NULL_HANDLE, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, s.message) << std::hex << s.vk << " " << s.down;
    EXPECT_EQ(DWORD(msg.lParam), s.lParam) << std::hex << s.vk << " " << s.down;
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, s.vk);
  }
}

TEST_F(UserTest, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  // Clears the focus but leaves w active, which is why the key still has a window to go to.
  SetFocus(NULL_HANDLE);
  Press('Q');
  const MSG msg = Take();
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, WM_SYSKEYDOWN);
}

TEST_F(UserTest, KeyStateFollowsTheMessagesTaken) {
  Popup(RECT{0, 0, 100, 100});
  Drain();
  Press(VK_SHIFT);
  // GetKeyState changes when the key message is taken from the queue, GetAsyncKeyState as soon as
  // the key goes down; between Press and Take the two disagree.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "not yet taken";
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  Take();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // The down bit is the sign bit of the 16-bit result, so programs may test for a negative value.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  Release(VK_SHIFT);
  Take();
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // The low bit is the toggle: the first press and release turn it on, the second turn it off
  // again.
  for (int i = 0; i < 2; ++i) {
    Press(VK_CAPITAL);
    Release(VK_CAPITAL);
    Drain();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, i == 0 ? 1 : 0) << "Caps Lock toggles";
  }
}

// TranslateMessage posts what the layout made of the press, in Windows-1252, and makes only the
// control characters itself.
TEST_F(UserTest, TranslateMessagePostsTheLayoutsCharacters) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  struct Case {
    std::vector<UINT> held;
    UINT vk;
    const char* text;  // UTF-8, as the host hands it
    UINT message;      // WM_CHAR or WM_SYSCHAR
    std::string chars;
  };
  // The text is UTF-8 and the expected bytes are Windows-1252: C3 A4 becomes the single byte E4,
  // and E2 82 AC becomes 80. One press may bring two characters, as C2 B4 followed by x does, and
  // a character with no place in the set brings none. The rows with empty text show what is made
  // from the key and the held modifiers alone.
  const Case cases[] = {
      {{}, 'Z', "z", WM_CHAR, "z"},
      {{VK_SHIFT}, 'Z', "Z", WM_CHAR, "Z"},
      {{VK_SHIFT}, '1', "!", WM_CHAR, "!"},
      {{}, VK_OEM_7, "\xC3\xA4", WM_CHAR, "\xE4"},                    // a German keyboard's ä
      {{}, VK_OEM_MINUS, "\xC3\x9F", WM_CHAR, "\xDF"},                // and its ß
      {{VK_CONTROL, VK_MENU}, 'E', "\xE2\x82\xAC", WM_CHAR, "\x80"},  // AltGr: the euro sign
      {{VK_CONTROL, VK_MENU}, 'Q', "@", WM_CHAR, "@"},
      {{}, 'E', "\xC5\x93", WM_CHAR, "\x9C"},                 // oe, from 0x80-0x9F
      {{}, 'E', "\xC3\xA9", WM_CHAR, "\xE9"},                 // composed after a dead key
      {{}, 'X', "\xC2\xB4x", WM_CHAR, "\xB4x"},               // a dead key that did not
      {{VK_CONTROL, VK_MENU}, 'T', "\xC5\xA7", WM_CHAR, ""},  // t stroke: not in the set
      {{}, 'A', "\xF0\x9F\x98\x80", WM_CHAR, ""},             // nor is an emoji
      {{VK_MENU}, 'X', "x", WM_SYSCHAR, "x"},                 // a mnemonic
      {{VK_MENU}, VK_SPACE, " ", WM_SYSCHAR, " "},
      {{}, 'A', "", WM_CHAR, ""},  // no letters of the platform's own
      // The control characters, the same on every layout.
      {{}, VK_BACK, "", WM_CHAR, "\x08"},
      {{}, VK_TAB, "", WM_CHAR, "\x09"},
      {{}, VK_RETURN, "", WM_CHAR, "\x0D"},
      {{}, VK_ESCAPE, "", WM_CHAR, "\x1B"},
      {{VK_CONTROL}, 'C', "", WM_CHAR, "\x03"},
      {{VK_CONTROL}, VK_RETURN, "", WM_CHAR, "\x0A"},
      {{VK_CONTROL}, VK_BACK, "", WM_CHAR, "\x7F"},
      {{VK_CONTROL}, VK_SPACE, "", WM_CHAR, " "},
      {{VK_CONTROL, VK_MENU}, 'C', "", WM_CHAR, ""},
      {{VK_MENU}, VK_BACK, "", WM_SYSCHAR, "\x08"},
      {{}, VK_F1, "", WM_CHAR, ""},
      {{VK_CONTROL}, '5', "", WM_CHAR, ""},
  };
  for (const Case& c : cases) {
    for (UINT vk : c.held) Press(vk);
    // Takes the modifiers' own messages before the record is cleared, so that what is checked
    // below comes from the key under test.
    Drain();
    probe::calls.clear();
    Key(c.vk, true, c.text);
    Release(c.vk);
    Drain();
    std::string chars;
    for (const probe::Call& call : probe::CallsOf(c.message)) {
      // wParam is cut to one byte, so the string compares byte for byte with the Windows-1252 text
      // in the table.
      chars.push_back(char(call.wParam));
      EXPECT_EQ(call.hwnd, w);
      EXPECT_EQ(DWORD(call.lParam) & 0xFFFF, 1u) << "the key's repeat count";
    }
    EXPECT_EQ(chars, c.chars) << std::hex << c.vk << " " << c.text;
    // The characters must come as one kind alone, so a mnemonic with Alt may not also arrive as
    // WM_CHAR.
    const UINT other = c.message == WM_CHAR ? WM_SYSCHAR : WM_CHAR;
    EXPECT_TRUE(probe::CallsOf(other).empty()) << std::hex << c.vk << " " << c.text;
    // Lets go in reverse order and drains, so that the next case starts with no key held and an
    // empty queue.
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) Release(*it);
    Drain();
  }
}

// A held key repeats with its characters each time; a key message that is not the one taken
// last brings none.
TEST_F(UserTest, CharactersGoWithTheirOwnKeyPress) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  // Three presses with no release between them are a held key: the second and third carry bit 30,
  // which turns 0x002C0001 into 0x402C0001.
  for (int i = 0; i < 3; ++i) Key('Z', true, "z");
  Key('Z', false);
  std::vector<DWORD> repeats;
  for (const MSG& m : Drain()) {
    if (m.message == WM_KEYDOWN) repeats.push_back(DWORD(m.lParam));
  }
  EXPECT_EQ(repeats, (std::vector<DWORD>{0x002C0001, 0x402C0001, 0x402C0001}))
      << "at the US keyboard's Z unless the host says where";
  const auto chars = probe::CallsOf(WM_CHAR);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[2].lParam, LPARAM(0x402C0001)) << "the repeated press's own lParam";

  probe::calls.clear();
  // The host's scan code replaces the one the virtual key would give: 'A' has 0x1E by default, but
  // here lParam carries 0x10.
  Key('A', true, "a", win16::user::ScanCode{0x10, false});  // at a French keyboard's A
  MSG taken = Take();
  EXPECT_EQ(DWORD(taken.lParam), 0x00100001u);
  // A copy with another key in wParam does not match the press taken last, so TranslateMessage
  // returns FALSE and posts nothing. The attempt does not use up the text either: the true message
  // still brings its one character afterwards.
  MSG other = taken;
  other.wParam = 'B';
  EXPECT_FALSE(TranslateMessage(&other));
  EXPECT_TRUE(TranslateMessage(&taken));
  Release('A');
  Drain();
  ASSERT_EQ(probe::CallsOf(WM_CHAR).size(), 1u);
  EXPECT_EQ(probe::CallsOf(WM_CHAR)[0].wParam, 'a');
  EXPECT_EQ(probe::CallsOf(WM_CHAR)[0].hwnd, w);
}

// Text that comes apart from its key press joins the press still waiting, or, with none waiting,
// comes as characters of its own.
TEST_F(UserTest, LateTextJoinsTheWaitingKeyPress) {
  Popup(RECT{0, 0, 100, 100});
  Drain();
  Key('A', true);
  Key('A', false);
  // Press and release are both queued by now, yet neither has been taken, so both pieces of text
  // join the press and come out in order when Drain translates it.
  win16::user::KeyText("\xC3\xA1");
  win16::user::KeyText("b");
  Drain();
  std::string chars;
  for (const probe::Call& call : probe::CallsOf(WM_CHAR)) chars.push_back(char(call.wParam));
  // The literal is split because b is a hexadecimal digit: written together, \xE1b would be read
  // as one escape.
  EXPECT_EQ(chars,
            "\xE1"
            "b");

  probe::calls.clear();
  // With no press waiting the text still arrives, here as E7 and 80; the third character has no
  // place in Windows-1252 and is dropped. No key press is made up to go with it.
  win16::user::KeyText("\xC3\xA7\xE2\x82\xAC\xC5\xA7");  // c cedilla, euro, t stroke
  Drain();
  chars.clear();
  for (const probe::Call& call : probe::CallsOf(WM_CHAR)) chars.push_back(char(call.wParam));
  EXPECT_EQ(chars, "\xE7\x80");
  EXPECT_TRUE(probe::CallsOf(WM_KEYDOWN).empty());
}

// A press whose text comes after it was taken, when the press has already opened another
// window with the focus (the saver's prompt): the text is the press's, not typed into the new one.
TEST_F(UserTest, LateTextOfATakenPressGoesToThePressWindow) {
  const HWND saver = Popup(RECT{0, 0, 100, 100});
  const HWND prompt = Popup(RECT{20, 20, 80, 80});
  // Creating the prompt gave it the activation and the focus; this hands both back, so that the
  // key press goes to the saver.
  SetFocus(saver);
  Drain();
  // Moves the focus from inside the saver's WM_KEYDOWN, then returns nullopt so that DefWindowProc
  // still handles the message.
  probe::answer = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == saver && msg == WM_KEYDOWN) SetFocus(prompt);
    return std::nullopt;
  };
  // The press comes without text, and Drain takes and dispatches it. When the text arrives, the
  // press is no longer in the queue and the focus is already on the prompt.
  Key('A', true);
  Drain();
  ASSERT_EQ(GetFocus(), prompt);
  probe::calls.clear();
  win16::user::KeyText("a");
  win16::user::KeyText("b");  // the press has its characters now: these are typed
  Drain();
  std::vector<HWND> to;
  std::string chars;
  for (const probe::Call& call : probe::CallsOf(WM_CHAR)) {
    to.push_back(call.hwnd);
    chars.push_back(char(call.wParam));
  }
  EXPECT_EQ(chars, "ab");
  // The first text is matched to the window that got the press, not to the one with the focus.
  // That settles the press, so the second goes where the focus is.
  EXPECT_EQ(to, (std::vector<HWND>{saver, prompt}));
}

TEST_F(UserTest, AltF4BecomesCloseAndDestroysTheWindow) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  // Both presses are queued before Drain runs. The dispatched F4 reaches DefWindowProc, which
  // turns it into WM_SYSCOMMAND, that into WM_CLOSE, and that into the window's destruction.
  Press(VK_MENU);
  Press(VK_F4);
  Drain();
  EXPECT_FALSE(IsWindow(w));
  const auto commands = probe::CallsOf(WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, SC_CLOSE);
  // WM_SYSKEYDOWN is expected twice: once for Alt itself and once for F4.
  EXPECT_EQ(Messages(w, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(UserTest, TaskSwitchKeysBecomeTheirSystemCommands) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  const HWND b = Popup(RECT{200, 0, 300, 100});
  Drain();
  ASSERT_EQ(GetActiveWindow(), b);
  struct Case {
    std::vector<UINT> keys;  // pressed in order, released in reverse
    WPARAM command;
  };
  const Case cases[] = {
      {{VK_CONTROL, VK_ESCAPE}, SC_TASKLIST},          {{VK_MENU, VK_TAB}, SC_NEXTWINDOW},
      {{VK_MENU, VK_SHIFT, VK_TAB}, SC_PREVWINDOW},    {{VK_MENU, VK_ESCAPE}, SC_NEXTWINDOW},
      {{VK_MENU, VK_SHIFT, VK_ESCAPE}, SC_PREVWINDOW},
  };
  for (const Case& c : cases) {
    // Clearing the record for each case makes the count below exact: a key combination may give
    // one command, with none added by its releases.
    probe::calls.clear();
    for (UINT vk : c.keys) Press(vk);
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) Release(*it);
    Drain();
    const auto commands = probe::CallsOf(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u) << c.command;
    EXPECT_EQ(commands[0].wParam, c.command);
  }
  EXPECT_TRUE(IsWindow(a) && IsWindow(b)) << "the task list is the desktop's business";

  probe::calls.clear();
  // The cases above moved the activation about, so it is put on a known window first. With two
  // windows, next and previous both lead to the other one.
  SetActiveWindow(b);
  SendMessage(b, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  EXPECT_EQ(GetActiveWindow(), a);
  SendMessage(a, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(UserTest, MouseMessagesAreHitTestedAndSetTheCursorFirst) {
  const HWND w = CreateWindow("Probe", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                              100, 200, 150, NULL_HANDLE, NULL_HANDLE, kInstance, nullptr);
  Drain();
  probe::calls.clear();
  // The expected client point is (49, 40), which puts the client origin at (101, 120) on the
  // screen: the window starts at (100, 100), and its border and caption take up the rest.
  MouseMoved(150, 160);
  const MSG move = Take();
  EXPECT_EQ(move.message, WM_MOUSEMOVE);
  EXPECT_EQ(move.lParam, MAKELONG(49, 40)) << "client coordinates";
  EXPECT_EQ(move.pt.x, 150);
  // Both messages were sent while Take was fetching the move. The move itself is missing from the
  // record because it was not dispatched.
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR}));
  const auto setCursor = probe::CallsOf(WM_SETCURSOR);
  EXPECT_EQ(setCursor[0].wParam, w);
  // The low word is the hit-test code and the high word the mouse message that caused it, so a
  // window can choose its cursor by either.
  EXPECT_EQ(setCursor[0].lParam, MAKELONG(HTCLIENT, WM_MOUSEMOVE));

  MouseMoved(150, 105);  // the caption
  MouseButton(VK_LBUTTON, true);
  // Discards the move onto the caption, which is queued ahead of the button press.
  Take();
  const MSG press = Take();
  // Outside the client area the message changes its meaning: wParam carries the hit-test code and
  // lParam stays in screen coordinates, (150, 105) as given to MouseMoved.
  EXPECT_EQ(press.message, WM_NCLBUTTONDOWN);
  EXPECT_EQ(press.wParam, HTCAPTION);
  EXPECT_EQ(press.lParam, MAKELONG(150, 105));
  struct Hit {
    POINT pt;
    LRESULT code;
  };
  // Asks DefWindowProc directly, without moving the mouse, so a point outside the window can be
  // tried as well: (50, 50) gives HTNOWHERE.
  for (const Hit& h : {Hit{{105, 105}, HTSYSMENU}, Hit{{100, 200}, HTBORDER},
                       Hit{{150, 150}, HTCLIENT}, Hit{{50, 50}, HTNOWHERE}}) {
    EXPECT_EQ(DefWindowProc(w, WM_NCHITTEST, 0, MAKELONG(h.pt.x, h.pt.y)), h.code) << h.pt.x;
  }
}

// Every edge of a captioned window, of its client area and of a child in it, at the last pixel
// inside and the first outside: what WindowFromPoint finds, what the window's hit test answers,
// and where the mouse goes.
TEST_F(UserTest, HitTestsTellTheLastPixelInsideFromTheFirstOutside) {
  const HWND w = CreateWindow("Probe", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                              100, 200, 150, NULL_HANDLE, NULL_HANDLE, kInstance, nullptr);
  // The rectangle is in w's client coordinates. With the client origin at (101, 120), the child
  // covers x from 121 to 170 and y from 150 to 189 on the screen, which leaves x = 250 and y = 220
  // below clear of it.
  const HWND child = Child(w, RECT{20, 30, 70, 70});
  const HWND desktop = GetDesktopWindow();
  RECT outer, client, inner;
  GetWindowRect(w, &outer);
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  // GetClientRect answers with the origin at 0, 0, so its right and bottom are the width and
  // height; adding the origin puts the rectangle on the screen beside the other two.
  client = RECT{origin.x, origin.y, INT(origin.x + client.right), INT(origin.y + client.bottom)};
  GetWindowRect(child, &inner);
  // The cases need these two conditions: a border column to the left of the client area, and above
  // it a row that is not already the top border, or the point just above the client could not be
  // caption.
  ASSERT_GT(client.left, outer.left);
  ASSERT_GT(client.top, outer.top + 1);  // a caption above the client area
  // Away from the child and the system menu box; through the middle of the child.
  const INT x = 250, y = 220, cx = INT((inner.left + inner.right) / 2),
            cy = INT((inner.top + inner.bottom) / 2);
  struct Case {
    const char* where;
    POINT pt;
    HWND window;  // what WindowFromPoint finds and the mouse goes to
    LRESULT hit;  // the window's own hit test
  };
  // Right and bottom of a rectangle lie just outside it. The window runs from 100 to 300 across,
  // so x = 299 is its right border and x = 300 belongs to the desktop. Each edge is therefore
  // tried as a pair of neighbouring pixels.
  const Case cases[] = {
      {"window's left", {outer.left, y}, w, HTBORDER},
      {"left of the window", {INT(outer.left - 1), y}, desktop, HTNOWHERE},
      {"window's right", {INT(outer.right - 1), y}, w, HTBORDER},
      {"right of the window", {outer.right, y}, desktop, HTNOWHERE},
      {"window's top", {x, outer.top}, w, HTBORDER},
      {"above the window", {x, INT(outer.top - 1)}, desktop, HTNOWHERE},
      {"window's bottom", {x, INT(outer.bottom - 1)}, w, HTBORDER},
      {"below the window", {x, outer.bottom}, desktop, HTNOWHERE},
      {"client's left", {client.left, y}, w, HTCLIENT},
      {"left of the client", {INT(client.left - 1), y}, w, HTBORDER},
      {"client's right", {INT(client.right - 1), y}, w, HTCLIENT},
      {"right of the client", {client.right, y}, w, HTBORDER},
      {"client's top", {x, client.top}, w, HTCLIENT},
      {"above the client", {x, INT(client.top - 1)}, w, HTCAPTION},
      {"client's bottom", {x, INT(client.bottom - 1)}, w, HTCLIENT},
      {"below the client", {x, client.bottom}, w, HTBORDER},
      {"child's left", {inner.left, cy}, child, HTCLIENT},
      {"left of the child", {INT(inner.left - 1), cy}, w, HTCLIENT},
      {"child's right", {INT(inner.right - 1), cy}, child, HTCLIENT},
      {"right of the child", {inner.right, cy}, w, HTCLIENT},
      {"child's top", {cx, inner.top}, child, HTCLIENT},
      {"above the child", {cx, INT(inner.top - 1)}, w, HTCLIENT},
      {"child's bottom", {cx, INT(inner.bottom - 1)}, child, HTCLIENT},
      {"below the child", {cx, inner.bottom}, w, HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.where << " " << c.pt.x << "," << c.pt.y);
    // Dispatches what an earlier case or the creation of the windows left, so that the message
    // read below comes from this case's move.
    Drain();
    EXPECT_EQ(WindowFromPoint(c.pt), c.window);
    // The hit test goes to the child when the child is expected, and otherwise to w, even for a
    // point on the desktop: there w has to answer HTNOWHERE.
    EXPECT_EQ(SendMessage(c.window == child ? child : w, WM_NCHITTEST, 0, MAKELONG(c.pt.x, c.pt.y)),
              c.hit);
    MouseMoved(c.pt.x, c.pt.y);
    MSG msg{};
    // A move over the desktop leaves nothing for the program to take, so there is no message left
    // to examine.
    if (c.window == desktop) {
      EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "the desktop's own";
      continue;
    }
    msg = Take();
    EXPECT_EQ(msg.hwnd, c.window);
    if (c.hit == HTCLIENT) {
      // Client coordinates are those of the window that gets the message, so over the child they
      // count from the child's corner, not from w's.
      POINT at = c.pt;
      ScreenToClient(c.window, &at);
      EXPECT_EQ(msg.message, WM_MOUSEMOVE);
      EXPECT_EQ(msg.lParam, MAKELONG(at.x, at.y));
    } else {
      EXPECT_EQ(msg.message, WM_NCMOUSEMOVE);
      EXPECT_EQ(msg.wParam, WPARAM(c.hit));
    }
  }
}

TEST_F(UserTest, SetCursorNullHidesTheCursorOverTheWindow) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  Drain();
  EXPECT_TRUE(win16::user::CursorVisible());
  // Hides the cursor each time a window is asked to set it, then lets DefWindowProc go on. The
  // probe class is registered without a cursor, so DefWindowProc has none to put back.
  probe::answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_SETCURSOR) SetCursor(NULL_HANDLE);
    return std::nullopt;
  };
  MouseMoved(10, 10);
  Drain();
  EXPECT_FALSE(win16::user::CursorVisible()) << "no class cursor: the cursor stays hidden";
  // SetCursor returns the cursor it replaces, and NULL_HANDLE here confirms that none was set.
  EXPECT_EQ(SetCursor(LoadCursor(NULL_HANDLE, IDC_ARROW)), NULL_HANDLE);
  EXPECT_TRUE(win16::user::CursorVisible());
  // ShowCursor keeps a counter apart from the cursor's shape: from 0 it drops to -1, which hides
  // the cursor, and returning to 0 shows it again.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(win16::user::CursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_NE(LoadCursor(NULL_HANDLE, IDC_WAIT), LoadCursor(NULL_HANDLE, IDC_ARROW));
  // The stock cursors are found with a null instance; asked for in the program's own instance, the
  // same identifier finds nothing.
  EXPECT_EQ(LoadCursor(kInstance, IDC_ARROW), NULL_HANDLE);
  (void)w;
}

namespace {
// Kept at file scope so that RecordWarp, a plain function with nothing captured, can reach it. It
// outlives a single test and is cleared before use.
std::vector<POINT> warps;
void RecordWarp(INT x, INT y) { warps.push_back(POINT{x, y}); }
}  // namespace

TEST_F(UserTest, SetCursorPosClampsWarpsAndQueuesAMove) {
  Popup(RECT{0, 0, 640, 480});
  Drain();
  warps.clear();
  win16::user::SetWarpPointer(RecordWarp);
  // Both coordinates are off the 640 x 480 screen: 1000 is brought to 639 and -5 to 0. The host is
  // told the clamped place, not the one asked for.
  SetCursorPos(1000, -5);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 639);
  EXPECT_EQ(p.y, 0);
  ASSERT_EQ(warps.size(), 1u);
  EXPECT_EQ(warps[0].x, 639);
  const MSG move = Take();
  EXPECT_EQ(move.message, WM_MOUSEMOVE);
  // The popup has no border and starts at (0, 0), so client and screen coordinates agree.
  EXPECT_EQ(move.lParam, MAKELONG(639, 0));
  SetCursorPos(639, 0);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "the cursor did not move";
  // The host's own reports are clamped too: -20 becomes 0 and 9999 becomes 479.
  MouseMoved(-20, 9999);
  EXPECT_EQ(win16::user::CursorPosition().x, 0);
  EXPECT_EQ(win16::user::CursorPosition().y, 479);
  // Takes the recorder out again, so that it is not called for cursor moves after this test.
  win16::user::SetWarpPointer(nullptr);
}

// A window shown under a pointer that the host has not seen yet gets no move until the pointer
// is seen; the first one comes even at the cursor's place (the screen's centre, or where the
// pointer was read), where it is first seen.
TEST_F(UserTest, AnUnseenPointerMovesNothingUntilItIsFirstSeen) {
  // Has to come before the window is created, since showing a window under the pointer could
  // otherwise bring it a move.
  win16::user::PointerUnseen();
  const HWND w = Popup(RECT{0, 0, 640, 480});
  Drain();
  EXPECT_TRUE(probe::CallsOf(WM_MOUSEMOVE).empty()) << "a move before the pointer was seen";
  // This is the centre of the 640 x 480 screen, where the cursor already stands. The position does
  // not change, yet the first sighting has to bring a move; the identical call further down brings
  // none.
  MouseMoved(320, 240);
  Drain();
  const std::vector<probe::Call> moves = probe::CallsOf(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, w);
  EXPECT_EQ(moves[0].lParam, MAKELONG(320, 240));
  MouseMoved(320, 240);
  Drain();
  EXPECT_EQ(probe::CallsOf(WM_MOUSEMOVE).size(), 1u) << "once seen, the pointer moves as before";

  probe::calls.clear();
  // With a position given, the cursor is placed there, clamped from 9999 to 479, but the pointer
  // still counts as unseen: GetCursorPos tells the new place while no window hears of it.
  win16::user::PointerUnseen(630, 9999);
  POINT read;
  GetCursorPos(&read);
  EXPECT_EQ(read.x, 630);
  EXPECT_EQ(read.y, 479);
  Drain();
  EXPECT_TRUE(probe::CallsOf(WM_MOUSEMOVE).empty()) << "a move before the pointer was seen";
  MouseMoved(630, 479);
  Drain();
  const std::vector<probe::Call> seen = probe::CallsOf(WM_MOUSEMOVE);
  ASSERT_EQ(seen.size(), 1u) << "no move where the pointer was read and then seen";
  EXPECT_EQ(seen[0].lParam, MAKELONG(630, 479));
}

TEST_F(UserTest, CaptureTakesEveryMouseMessage) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  const HWND b = Popup(RECT{200, 200, 300, 300});
  Drain();
  EXPECT_EQ(SetCapture(a), NULL_HANDLE);
  EXPECT_EQ(GetCapture(), a);
  probe::calls.clear();
  // The pointer is over b, but a holds the capture and gets the message in its own client
  // coordinates. As a starts at (0, 0), they equal the screen's.
  MouseMoved(250, 250);
  MSG msg = Take();
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_EQ(msg.lParam, MAKELONG(250, 250));
  // The capture already settles where the message goes, so no window is asked for a hit test.
  EXPECT_TRUE(probe::CallsOf(WM_NCHITTEST).empty());
  ReleaseCapture();
  // With the capture released, the window under the pointer gets the move again: 251 less b's
  // origin of 200 gives 51.
  MouseMoved(251, 251);
  msg = Take();
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_EQ(msg.lParam, MAKELONG(51, 51));

  EXPECT_EQ(SetCapture(GetDesktopWindow()), NULL_HANDLE);
  EXPECT_EQ(GetCapture(), GetDesktopWindow()) << "the desktop may hold the capture";
  // The point is over a, which would get the move if the desktop did not hold the capture.
  MouseMoved(10, 10);
  EXPECT_FALSE(PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) << "the desktop's own";
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), NULL_HANDLE);
}

TEST_F(UserTest, DoubleClicksForClassesThatAskForThem) {
  RegisterProbeClass("Clicks", CS_DBLCLKS, NULL_HANDLE);
  const HWND w = Popup(RECT{0, 0, 100, 100}, 0, NULL_HANDLE, "Clicks");
  Drain();
  MouseMoved(10, 10);
  Drain();
  struct Case {
    DWORD delay;
    INT dx;
    UINT second;
  };
  // Two pixels and 200 ms apart still make a double click. One pixel more, or 600 ms at the same
  // spot, makes the second press an ordinary one.
  for (const Case& c : {Case{200, 2, WM_LBUTTONDBLCLK}, Case{200, 3, WM_LBUTTONDOWN},
                        Case{600, 0, WM_LBUTTONDOWN}}) {
    // Puts a full second between the cases, so that the last click of one cannot pair with the
    // first click of the next.
    win16::kernel::AdvanceVirtualClock(1000);
    MouseMoved(10, 10);
    MouseButton(VK_LBUTTON, true);
    MouseButton(VK_LBUTTON, false);
    // The clock moves between the two clicks while both are still waiting in the queue. What
    // counts is when the input came, not when Drain takes it.
    win16::kernel::AdvanceVirtualClock(c.delay);
    MouseMoved(INT(10 + c.dx), 10);
    MouseButton(VK_LBUTTON, true);
    MouseButton(VK_LBUTTON, false);
    probe::calls.clear();
    Drain();
    EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, c.second}))
        << c.delay << " " << c.dx;
  }
  // This class has no CS_DBLCLKS, so two presses at one spot with no time between them both come
  // as WM_LBUTTONDOWN.
  const HWND plain = Popup(RECT{200, 0, 300, 100});
  Drain();
  MouseMoved(250, 10);
  MouseButton(VK_LBUTTON, true);
  MouseButton(VK_LBUTTON, false);
  MouseButton(VK_LBUTTON, true);
  probe::calls.clear();
  Drain();
  EXPECT_EQ(Messages(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(UserTest, DisabledWindowsSwallowInput) {
  const HWND w = Popup(RECT{0, 0, 100, 100});
  const HWND child = Child(w, RECT{0, 0, 50, 50});
  Drain();
  EnableWindow(w, FALSE);
  // Cleared after EnableWindow, so that messages sent by the disabling itself are not counted as
  // input.
  probe::calls.clear();
  MouseMoved(10, 10);
  MouseButton(VK_LBUTTON, true);
  Press('A');
  EXPECT_TRUE(Drain().empty());
  // The child was not disabled itself, but its parent was, and the point (10, 10) lies over it. It
  // gets no message of any kind, not even a hit test.
  EXPECT_TRUE(Messages(child).empty());
  EXPECT_TRUE(Messages(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN}).empty());
}

TEST_F(UserTest, ClosingTheProgramPostsCloseToEveryTopLevelWindowTopFirst) {
  const HWND a = Popup(RECT{0, 0, 100, 100});
  const HWND b = Popup(RECT{0, 0, 100, 100}, WS_EX_TOPMOST);
  // A child is not a top-level window, so it must not appear among the windows told to close.
  Child(a, RECT{0, 0, 10, 10});
  Drain();
  EXPECT_TRUE(win16::user::ProgramHasWindows());
  win16::user::CloseProgramWindows();
  std::vector<HWND> closed;
  // Drain returns what it took from the queue, which shows that WM_CLOSE was posted, not sent. It
  // also dispatches each one, and DefWindowProc destroys the window, so the program has none left
  // at the end.
  for (const MSG& m : Drain()) {
    if (m.message == WM_CLOSE) closed.push_back(m.hwnd);
  }
  EXPECT_EQ(closed, (std::vector<HWND>{b, a}));
  EXPECT_FALSE(win16::user::ProgramHasWindows());
}
