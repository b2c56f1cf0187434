// The platform with a parent window ("Probe") that records what its scroll bars and combo boxes
// tell it, and the user's mouse and keys as the host hands them in.
#pragma once

#include "user_fixture.h"

#include "common/us_keyboard.h"
#include "win16/kernel/clock.h"

#include <string>

class ScrollComboTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    win16::kernel::UseVirtualClock(0);
    parent = Popup(RECT{100, 100, 500, 400});
    SetActiveWindow(parent);
  }

  HWND Control(const char* cls, DWORD style, RECT r, WORD id, const char* text = "") {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        INT(r.right - r.left), INT(r.bottom - r.top), parent, HMENU(id), kInstance,
                        nullptr);
  }

  // The mouse at a point of `hwnd`'s client area.
  static void MoveTo(HWND hwnd, INT x, INT y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    win16::user::MouseMoved(pt.x, pt.y);
    Drain();
  }
  static void Press(HWND hwnd, INT x, INT y) {
    MoveTo(hwnd, x, y);
    win16::user::MouseButton(VK_LBUTTON, true);
    Drain();
  }
  static void Release() {
    win16::user::MouseButton(VK_LBUTTON, false);
    Drain();
  }
  static void Click(HWND hwnd, INT x, INT y) {
    Press(hwnd, x, y);
    Release();
  }
  // Keys as a US layout types them.
  static void Tap(UINT vk, UINT held = 0) {
    gyrell::test::UsKey(vk, true, held);
    gyrell::test::UsKey(vk, false, held);
    Drain();
  }
  static void Chord(UINT modifier, UINT vk) {
    win16::user::Key(modifier, true);
    Tap(vk, modifier);
    win16::user::Key(modifier, false);
    Drain();
  }
  // Letters, digits and blanks; capitals with Shift.
  static void Type(const std::string& text) {
    for (char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      const bool lower = c >= 'a' && c <= 'z';
      const UINT vk = UINT(c == ' ' ? VK_SPACE : lower ? c - 'a' + 'A' : c);
      if (upper) {
        Chord(VK_SHIFT, vk);
      } else {
        Tap(vk);
      }
    }
    Drain();
  }
  // Lets virtual time pass and dispatches the timer messages it brings.
  static void Wait(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      win16::kernel::AdvanceVirtualClock(5);
      Drain();
    }
  }

  // What the parent was told, in order.
  struct Scroll {
    UINT msg;
    WPARAM code;
    INT pos;
    HWND bar;
    bool operator==(const Scroll&) const = default;
  };
  std::vector<Scroll> Scrolls() const {
    std::vector<Scroll> out;
    for (const probe::Call& c : probe::calls) {
      if (c.hwnd == parent && (c.msg == WM_HSCROLL || c.msg == WM_VSCROLL)) {
        out.push_back(
            Scroll{c.msg, c.wParam, INT(int16_t(LOWORD(c.lParam))), HWND(HIWORD(c.lParam))});
      }
    }
    return out;
  }
  std::vector<WORD> Notices(HWND control) const {
    std::vector<WORD> out;
    for (const probe::Call& c : probe::calls) {
      if (c.hwnd == parent && c.msg == WM_COMMAND && HWND(LOWORD(c.lParam)) == control) {
        out.push_back(HIWORD(c.lParam));
      }
    }
    return out;
  }

  HWND parent = NULL_HANDLE;
};
