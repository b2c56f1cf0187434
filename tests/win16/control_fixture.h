// A fresh platform with a visible parent window at (0, 0) whose probe procedure records the
// notices and colour requests of the controls made on it.
#pragma once

#include "win16/user_fixture.h"

#include "common/us_keyboard.h"

#include <string>

class ControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent = Popup(RECT{0, 0, 400, 300});
    ASSERT_NE(parent, NULL_HANDLE);
  }

  HWND Make(const char* cls, const char* text, DWORD style, RECT r, WORD id = 100) const {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        INT(r.right - r.left), INT(r.bottom - r.top), parent, HMENU(id), kInstance,
                        nullptr);
  }

  // The notice codes of the WM_COMMANDs the parent got from control `id`, in order.
  std::vector<WORD> Notices(WORD id) const {
    std::vector<WORD> out;
    for (const probe::Call& c : probe::CallsOf(WM_COMMAND)) {
      if (c.hwnd == parent && c.wParam == id) out.push_back(HIWORD(c.lParam));
    }
    return out;
  }

  static std::string Text(HWND hwnd) {
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }

  static void Type(HWND hwnd, const std::string& chars) {
    for (char c : chars) SendMessage(hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
  }

  // Keys through the keyboard, to the focus, as the user presses them on a US layout.
  static void Press(UINT vk, UINT held = 0) {
    gyrell::test::UsKey(vk, true, held);
    gyrell::test::UsKey(vk, false, held);
    Drain();
  }
  static void PressWith(UINT modifier, UINT vk) {
    win16::user::Key(modifier, true);
    Press(vk, modifier);
    win16::user::Key(modifier, false);
    Drain();
  }

  // The mouse at a point of the screen (the parent's client area starts at 0, 0).
  static void MouseTo(INT x, INT y) {
    win16::user::MouseMoved(x, y);
    Drain();
  }
  static void Button(bool down) {
    win16::user::MouseButton(VK_LBUTTON, down);
    Drain();
  }
  static void ClickAt(INT x, INT y) {
    MouseTo(x, y);
    Button(true);
    Button(false);
  }

  static DWORD Selection(HWND edit) { return DWORD(SendMessage(edit, EM_GETSEL, 0, 0)); }

  // The screen pixels of a rectangle, row by row.
  static std::vector<uint8_t> Pixels(RECT r) {
    std::vector<uint8_t> out;
    for (INT y = r.top; y < r.bottom; ++y) {
      for (INT x = r.left; x < r.right; ++x) out.push_back(Pixel(x, y));
    }
    return out;
  }

  HWND parent = NULL_HANDLE;
};
