// The keyboard through the SDL display on X, and through the display 'wayland' on sway, under
// the keymaps of several layouts: the key codes and characters that reach the platform when a
// user presses the keys that the layout labels so (xdotool, or the virtual keyboard, presses the
// key that makes a keysym in the keymap).
#include "desktop.h"
#include "sway.h"
#include "win16/gdi/screen.h"
#include "win16/host/display.h"
#include "win16/host/ending.h"
#include "win16/kernel/clock.h"
#include "win16/platform.h"

#include <gtest/gtest.h>
#include <win16/win16.h>

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr char kTitle[] = "keyboard";

// What a press made: the key's code and its message, and the characters posted for it.
struct Press {
  UINT vk = 0;
  bool system = false;   // WM_SYSKEYDOWN, and WM_SYSCHAR for its characters
  std::string chars;     // in Windows-1252
  bool control = false;  // Ctrl down for it (AltGr is Ctrl and Alt)
  DWORD lParam = 0;

  bool operator==(const Press& o) const {
    return vk == o.vk && system == o.system && chars == o.chars && control == o.control;
  }
};

void PrintTo(const Press& p, std::ostream* out) {
  char vk[8];
  std::snprintf(vk, sizeof vk, "0x%02X", unsigned(p.vk));
  *out << "{" << vk << (p.system ? " system" : "") << (p.control ? " ctrl" : "") << " \"";
  for (char c : p.chars) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      *out << c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(b));
      *out << hex;
    }
  }
  *out << "\"}";
}

// The presses of every key but the modifiers, in order.
std::vector<Press> presses;

bool IsModifier(WPARAM vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

LRESULT CALLBACK Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!IsModifier(wParam)) {
        presses.push_back(Press{UINT(wParam), msg == WM_SYSKEYDOWN, "", GetKeyState(VK_CONTROL) < 0,
                                DWORD(lParam)});
      }
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (presses.empty() || presses.back().system != (msg == WM_SYSCHAR)) {
        ADD_FAILURE() << "a character of no press: " << wParam;
      } else {
        presses.back().chars.push_back(char(wParam));
      }
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// What the run's host does each time round, and the message loop.
void Round(win16::host::DisplayDevice& display) {
  display.Present(win16::host::ChangesOf(win16::gdi::TheScreen()));
  win16::gdi::ClearChanges();
  display.Wait(win16::kernel::Now());
  MSG msg;
  while (PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// The presses so far and those still to come up to F12, which the caller has sent after `keys`.
std::vector<Press> PressesUpToF12(win16::host::DisplayDevice& display, const std::string& keys) {
  const bool ended = e2e::WaitUntil([&] {
    Round(display);
    return !presses.empty() && presses.back().vk == VK_F12;
  });
  EXPECT_TRUE(ended) << "F12 never came after " << keys;
  std::vector<Press> got = presses;
  if (ended) got.pop_back();
  return got;
}

// The display `backend` opened for `request` in `locale` (LC_ALL), when not null.
win16::host::OpenedDisplay OpenIn(const char* locale, const char* backend,
                                  const win16::host::DisplayRequest& request) {
  const char* before = std::getenv("LC_ALL");
  const std::optional<std::string> userLocale =
      before ? std::optional<std::string>(before) : std::nullopt;
  if (locale) setenv("LC_ALL", locale, 1);
  win16::host::OpenedDisplay opened = win16::host::FindDisplayBackend(backend)->open(request);
  if (locale && userLocale) setenv("LC_ALL", userLocale->c_str(), 1);
  if (locale && !userLocale) unsetenv("LC_ALL");
  return opened;
}

// The platform's window that records the presses, with the focus.
HWND RecordingWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = Record;
  wc.lpszClassName = "Keys";
  RegisterClass(&wc);
  const HWND window = CreateWindowEx(0, "Keys", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                     NULL_HANDLE, NULL_HANDLE, NULL_HANDLE, nullptr);
  SetFocus(window);
  return window;
}

// The SDL display's window with the focus, on a desktop whose keyboard has the layout, and a
// window of the platform with the platform's focus that records the presses.
class Keyboard {
 public:
  // `locale`: the one the display opens in (LC_ALL), when not null.
  Keyboard(const std::string& layout, const std::string& variant, const char* locale = nullptr)
      : desktop_(320, 240) {
    if (!desktop_.SetKeyboardLayout(layout, variant)) throw std::runtime_error("no " + layout);
    setenv("DISPLAY", desktop_.Display().c_str(), 1);
    RecordingWindow();

    win16::host::DisplayRequest request;
    request.window = win16::host::WindowSize{kWidth, kHeight};
    request.named = true;
    request.title = kTitle;
    win16::host::OpenedDisplay opened = OpenIn(locale, "sdl", request);
    if (!opened) throw std::runtime_error("sdl does not open: " + opened.problem().text);
    display_ = std::move(*opened);
    display_->Attach(ending_);
    e2e::WindowId shown = 0;
    e2e::WaitUntil([&] {
      Step();
      shown = desktop_.FindWindow(kTitle);
      return shown && desktop_.Place(shown) && desktop_.Place(shown)->viewable;
    });
    if (!shown) throw std::runtime_error("the window does not show");
    desktop_.Xdotool("windowfocus --sync " + std::to_string(shown));
    presses.clear();
  }

  // The presses that the keys (xdotool's key arguments) make; F12 marks their end.
  std::vector<Press> Type(const std::string& keys) {
    presses.clear();
    return Until(keys);
  }

  // Holds a key down until it has repeated at least `times` times.
  std::vector<Press> Hold(const std::string& key, size_t times) {
    presses.clear();
    desktop_.Xdotool("keydown " + key);
    e2e::WaitUntil([&] { return Step(), presses.size() > times; });
    desktop_.Xdotool("keyup " + key);
    return Until("");
  }

 private:
  // The presses so far and those that the keys make, up to F12.
  std::vector<Press> Until(const std::string& keys) {
    EXPECT_TRUE(desktop_.Xdotool("key --delay 20 " + keys + " F12")) << keys;
    return PressesUpToF12(*display_, keys);
  }

  void Step() { Round(*display_); }

  e2e::Desktop desktop_;
  win16::BootedPlatform platform_{
      win16::PlatformConfig{.screenWidth = kWidth, .screenHeight = kHeight}};
  win16::host::Ending ending_{std::nullopt, {}};
  std::unique_ptr<win16::host::DisplayDevice> display_;
};

// The display 'wayland' holding the keyboard of sway's seat, a virtual keyboard of the layout
// on it, and the same window of the platform that records the presses.
class KeyboardOnSway {
 public:
  KeyboardOnSway(const std::string& layout, const std::string& variant, const char* locale)
      : sway_({{kWidth * 4, kHeight * 4}}),
        input_(std::make_unique<e2e::VirtualInput>(sway_, layout, variant)) {
    setenv("WAYLAND_DISPLAY", sway_.Socket().c_str(), 1);
    win16::host::DisplayRequest request;
    request.saver = true;
    request.named = true;
    win16::host::OpenedDisplay opened = OpenIn(locale, "wayland", request);
    unsetenv("WAYLAND_DISPLAY");
    if (!opened) throw std::runtime_error("wayland does not open: " + opened.problem().text);
    display_ = std::move(*opened);
    platform_ = std::make_unique<win16::BootedPlatform>(
        win16::PlatformConfig{.screenWidth = INT(display_->Width()),
                              .screenHeight = INT(display_->Height()),
                              .clock = win16::PlatformConfig::Clock::Real});
    RecordingWindow();
    ending_ = std::make_unique<win16::host::Ending>(std::nullopt, win16::host::Ending::FinishRun{});
    display_->Attach(*ending_);
  }
  ~KeyboardOnSway() {
    input_.reset();
    ending_.reset();
    display_.reset();
    platform_.reset();
  }

  // The presses that the keys (xdotool's key arguments) make; F12 marks their end.
  std::vector<Press> Type(const std::string& keys) {
    presses.clear();
    return Until(keys);
  }

  // Holds the key of Linux's code down until it has repeated at least `times` times.
  std::vector<Press> Hold(int code, size_t times) {
    presses.clear();
    input_->Key(code, true);
    EXPECT_TRUE(input_->Sync());
    e2e::WaitUntil([&] { return Step(), presses.size() > times; });
    input_->Key(code, false);
    return Until("");
  }

 private:
  // The presses so far and those that the keys make, up to F12.
  std::vector<Press> Until(const std::string& keys) {
    input_->Press(keys + " F12");
    EXPECT_TRUE(input_->Sync()) << keys;
    return PressesUpToF12(*display_, keys);
  }

  void Step() { Round(*display_); }

  e2e::Sway sway_;
  std::unique_ptr<e2e::VirtualInput> input_;
  std::unique_ptr<win16::host::DisplayDevice> display_;
  std::unique_ptr<win16::BootedPlatform> platform_;
  std::unique_ptr<win16::host::Ending> ending_;
};

struct Typed {
  const char* keys;  // keysyms, as xdotool presses them
  std::vector<Press> presses;
};

struct Layout {
  const char* name;
  const char* variant;
  std::vector<Typed> typed;
  const char* locale = nullptr;  // LC_ALL, when not the user's
};

void PrintTo(const Layout& l, std::ostream* out) {
  *out << l.name << " " << l.variant << (l.locale ? " in " : "") << (l.locale ? l.locale : "");
}

Press Plain(UINT vk, const char* chars) { return Press{vk, false, chars, false, 0}; }
Press AltGr(UINT vk, const char* chars) { return Press{vk, false, chars, true, 0}; }
Press Alt(UINT vk, const char* chars) { return Press{vk, true, chars, false, 0}; }
Press Ctrl(UINT vk, const char* chars) { return Press{vk, false, chars, true, 0}; }

class KeyboardLayouts : public testing::TestWithParam<Layout> {};

TEST_P(KeyboardLayouts, KeysAndCharactersAreTheLayouts) {
  const Layout& layout = GetParam();
  Keyboard keyboard(layout.name, layout.variant, layout.locale);
  for (const Typed& t : layout.typed) {
    EXPECT_EQ(keyboard.Type(t.keys), t.presses) << t.keys;
  }
}

const Layout kLayouts[] = {
    {"de",
     "",
     {
         {"z y Z", {Plain('Z', "z"), Plain('Y', "y"), Plain('Z', "Z")}},
         {"adiaeresis odiaeresis udiaeresis ssharp",
          {Plain(VK_OEM_7, "\xE4"), Plain(VK_OEM_1, "\xF6"), Plain(VK_OEM_4, "\xFC"),
           Plain(VK_OEM_MINUS, "\xDF")}},
         {"at EuroSign", {AltGr('Q', "@"), AltGr('E', "\x80")}},
         {"tslash", {AltGr('T', "")}},  // not in Windows-1252
         {"less", {Plain(VK_OEM_102, "<")}},
         {"dead_acute e dead_grave a",
          {Plain(VK_OEM_PLUS, ""), Plain('E', "\xE9"), Plain(VK_OEM_PLUS, ""), Plain('A', "\xE0")}},
         {"ctrl+z alt+y", {Ctrl('Z', "\x1A"), Alt('Y', "y")}},
     }},
    {"fr",
     "",
     {
         {"a q w z m",
          {Plain('A', "a"), Plain('Q', "q"), Plain('W', "w"), Plain('Z', "z"), Plain('M', "m")}},
         {"comma eacute egrave 2",
          {Plain(VK_OEM_COMMA, ","), Plain('2', "\xE9"), Plain('7', "\xE8"), Plain('2', "2")}},
         {"dead_circumflex e", {Plain(VK_OEM_4, ""), Plain('E', "\xEA")}},
         {"alt+q", {Alt('Q', "q")}},
     }},
    {"gb",
     "",
     {
         {"sterling numbersign quotedbl at",
          {Plain('3', "\xA3"), Plain(VK_OEM_5, "#"), Plain('2', "\""), AltGr('Q', "@")}},
     }},
    {"us",
     "intl",
     {
         {"dead_acute e dead_diaeresis u dead_grave A",
          {Plain(VK_OEM_7, ""), Plain('E', "\xE9"), Plain(VK_OEM_7, ""), Plain('U', "\xFC"),
           Plain(VK_OEM_3, ""), Plain('A', "\xC0")}},
         {"dead_tilde n dead_acute space",
          {Plain(VK_OEM_3, ""), Plain('N', "\xF1"), Plain(VK_OEM_7, ""), Plain(VK_SPACE, "'")}},
     }},
    // Without a locale of the user's: dead keys compose all the same.
    {"us",
     "intl",
     {
         {"dead_acute e dead_diaeresis y",
          {Plain(VK_OEM_7, ""), Plain('E', "\xE9"), Plain(VK_OEM_7, ""), Plain('Y', "\xFF")}},
     },
     "C"},
};

std::string NameOf(const testing::TestParamInfo<Layout>& info) {
  return std::string(info.param.name) + info.param.variant + (info.param.locale ? "_locale_" : "") +
         (info.param.locale ? info.param.locale : "");
}

INSTANTIATE_TEST_SUITE_P(OnX, KeyboardLayouts, testing::ValuesIn(kLayouts), NameOf);

class KeyboardLayoutsOnSway : public testing::TestWithParam<Layout> {};

TEST_P(KeyboardLayoutsOnSway, KeysAndCharactersAreTheLayouts) {
  if (!e2e::Sway::Installed()) GTEST_SKIP() << "sway, swaymsg or grim is not installed";
  if (!win16::host::FindDisplayBackend("wayland")) GTEST_SKIP() << "not built here";
  const Layout& layout = GetParam();
  KeyboardOnSway keyboard(layout.name, layout.variant, layout.locale);
  for (const Typed& t : layout.typed) {
    EXPECT_EQ(keyboard.Type(t.keys), t.presses) << t.keys;
  }
}

INSTANTIATE_TEST_SUITE_P(OnWayland, KeyboardLayoutsOnSway, testing::ValuesIn(kLayouts), NameOf);

// Each press of the German Z held down after the first a repeat: a key press with the previous
// state down, and its character.
void ExpectRepeats(const std::vector<Press>& got);

// A held key repeats as the X server repeats it.
TEST(KeyboardRepeat, AHeldKeyRepeatsWithItsCharacter) {
  Keyboard keyboard("de", "");
  const std::vector<Press> got = keyboard.Hold("z", 3);
  ExpectRepeats(got);
}

// On Wayland the client repeats a held key, at the compositor's rate.
TEST(KeyboardRepeat, AHeldKeyRepeatsWithItsCharacterOnWayland) {
  if (!e2e::Sway::Installed()) GTEST_SKIP() << "sway, swaymsg or grim is not installed";
  if (!win16::host::FindDisplayBackend("wayland")) GTEST_SKIP() << "not built here";
  KeyboardOnSway keyboard("de", "", nullptr);
  ExpectRepeats(keyboard.Hold(KEY_Y, 3));  // the German Z lies at the US Y's place
}

void ExpectRepeats(const std::vector<Press>& got) {
  ASSERT_GE(got.size(), 4u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], Plain('Z', "z")) << i;
    EXPECT_EQ((got[i].lParam >> 30) & 1, i == 0 ? 0u : 1u) << i << ": the previous state";
    EXPECT_EQ(got[i].lParam & 0xFFFF, 1u) << i << ": the repeat count";
  }
  EXPECT_EQ((got[0].lParam >> 16) & 0xFF, 0x15u) << "the scan code of the German Z's place";
}

}  // namespace
