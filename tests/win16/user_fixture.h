// A fresh platform (kernel, GDI on a 640 x 480 screen, USER) with the virtual clock at 0, a
// window class "Probe" whose procedure records every message and answers as the test says.
#pragma once

#include "win16/gdi/screen.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"
#include "win16/user/input.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace probe {

struct Call {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Call> calls;
// Answers a message itself, or leaves it to DefWindowProc with nullopt.
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;

inline LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  calls.push_back(Call{hwnd, msg, wParam, lParam});
  if (answer) {
    if (auto a = answer(hwnd, msg, wParam, lParam)) return *a;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The messages a window got, in order, among those listed (all when none are listed).
inline std::vector<UINT> Messages(HWND hwnd, std::vector<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Call& c : calls) {
    if (c.hwnd != hwnd) continue;
    if (only.empty() || std::find(only.begin(), only.end(), c.msg) != only.end())
      out.push_back(c.msg);
  }
  return out;
}

inline std::vector<Call> CallsOf(UINT msg) {
  std::vector<Call> out;
  for (const Call& c : calls) {
    if (c.msg == msg) out.push_back(c);
  }
  return out;
}

}  // namespace probe

class UserTest : public ::testing::Test {
 protected:
  static constexpr HINSTANCE kInstance = 0x0100;

  void SetUp() override {
    win16::Boot();
    probe::calls.clear();
    probe::answer = nullptr;
    RegisterProbeClass("Probe", 0, NULL_HANDLE);
  }

  void TearDown() override {
    probe::answer = nullptr;
    win16::Shutdown();
  }

  static ATOM RegisterProbeClass(const char* name, UINT style, HBRUSH background) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = probe::Proc;
    wc.hInstance = kInstance;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
  }

  // A visible popup window of the probe class.
  static HWND Popup(RECT r, DWORD exStyle = 0, HWND owner = NULL_HANDLE, const char* cls = "Probe",
                    DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowEx(exStyle, cls, "", style, r.left, r.top, INT(r.right - r.left),
                          INT(r.bottom - r.top), owner, NULL_HANDLE, kInstance, nullptr);
  }

  static HWND Child(HWND parent, RECT r, WORD id = 0, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindow("Probe", "", style, r.left, r.top, INT(r.right - r.left),
                        INT(r.bottom - r.top), parent, HMENU(id), kInstance, nullptr);
  }

  // Dispatches everything waiting, without waiting for time to pass.
  static std::vector<MSG> Drain(HWND hwnd = NULL_HANDLE) {
    std::vector<MSG> got;
    MSG msg;
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
      got.push_back(msg);
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return got;
  }

  static uint8_t Pixel(int x, int y) {
    const auto& s = win16::gdi::TheScreen();
    return s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
  }
};

// Hardware entries of the static colours used in the tests.
inline constexpr uint8_t kBlack = 0, kTeal = 6, kRed = 249, kWhite = 255;
