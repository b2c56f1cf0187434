#include "win16/host/sdl/sdl_input.h"

#include "win16/host_contract.h"
#include "win16/host/sdl/keymap.h"

#include <algorithm>
#include <string>

namespace win16::host {
namespace {

// The input whose window the platform's SetCursorPos moves the real pointer in.
SdlInput* current = nullptr;

// The text input events that SDL queued right after a key press: the characters the layout made
// of it.
std::string TextOfPress() {
  std::string text;
  SDL_Event next;
  while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT) {
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    text += next.text.text;
  }
  return text;
}

// A press with Right Alt held whose text is not what the key itself carries got its text from the
// layout's AltGr.
bool MadeByAltGr(const SDL_Keysym& key, const std::string& text) {
  if (!(key.mod & KMOD_RALT) || (key.mod & KMOD_LALT)) return false;
  return win16::host::MadeByAltGr(key.sym & SDLK_SCANCODE_MASK ? 0 : char32_t(key.sym), text);
}

UINT MouseButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
  }
}

}  // namespace

SdlInput::SdlInput(bool saver, WindowSize screen, int scale, SDL_Point origin)
    : saver_(saver), screen_(screen), scale_(scale), origin_(origin) {}

SdlInput::~SdlInput() {
  if (current != this) return;
  user::SetWarpPointer(nullptr);
  current = nullptr;
}

void SdlInput::PlaceCursor() {
  if (!saver_) return;
  int x, y;
  SDL_GetGlobalMouseState(&x, &y);
  MovePointer(x - origin_.x, y - origin_.y);
}

void SdlInput::Attach(SDL_Window* window, X11Window* x11) {
  window_ = window;
  x11_ = x11;
  current = this;
  user::SetWarpPointer(WarpPointerOfCurrent);
}

void SdlInput::Settle(SDL_Point origin) {
  origin_ = origin;
  settled_ = true;
}

bool SdlInput::FollowPointer() {
  // Without X11 the pointer comes in the window's own motion events.
  if (!settled_ || !x11_) return false;
  std::optional<SDL_Point> at = x11_->Pointer();
  return at && MovePointer(at->x - origin_.x, at->y - origin_.y);
}

bool SdlInput::MovePointer(int x, int y) {
  // Only real moves: warping the pointer comes back as an event at the position the platform
  // already has.
  x = std::clamp(x / scale_, 0, screen_.width - 1);
  y = std::clamp(y / scale_, 0, screen_.height - 1);
  POINT now = user::CursorPosition();
  if (now.x == x && now.y == y) return false;
  user::MouseMoved(static_cast<INT>(x), static_cast<INT>(y));
  return true;
}

void SdlInput::WarpPointer(INT x, INT y) {
  // To the middle of the emulated pixel, so that it reads back as the same one.
  const int half = scale_ / 2;
  if (saver_ && x11_) {
    x11_->WarpPointer(origin_.x + x * scale_ + half, origin_.y + y * scale_ + half);
  } else if (window_) {
    SDL_WarpMouseInWindow(window_, x * scale_ + half, y * scale_ + half);
  }
}

void SdlInput::WarpPointerOfCurrent(INT x, INT y) {
  if (current) current->WarpPointer(x, y);
}

bool SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // The saver follows the pointer in root coordinates (FollowPointer), once settled.
      if (saver_) return !x11_ && settled_ && MovePointer(event.motion.x, event.motion.y);
      return MovePointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      UINT button = MouseButtonKey(event.button.button);
      if (!button) return false;
      if (saver_) {
        FollowPointer();
      } else {
        MovePointer(event.button.x, event.button.y);
      }
      user::MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return HandleKey(event.key.keysym, event.type == SDL_KEYDOWN);
    case SDL_TEXTINPUT:
      // Text that came apart from its key press.
      user::KeyText(event.text.text);
      return true;
    default:
      return false;
  }
}

// The key's code and place, and the text that SDL's text input has for the press.  Text typed with
// Ctrl is none: the platform makes Ctrl's control characters.  AltGr is Ctrl and Alt together, as
// on the platform, so the press that AltGr made a character of comes with Ctrl down, and Ctrl
// goes up again with Right Alt.
bool SdlInput::HandleKey(const SDL_Keysym& key, bool down) {
  if (altGr_ && !(key.mod & KMOD_RALT)) {
    user::Key(VK_CONTROL, false);
    altGr_ = false;
  }
  std::string text = down ? TextOfPress() : std::string();
  if (key.mod & KMOD_CTRL) text.clear();
  const UINT vk = VirtualKeyOfLayout(key.scancode, key.sym, (key.mod & KMOD_NUM) != 0);
  if (!vk) {
    // A key the platform has no code for may still type.
    if (text.empty()) return false;
    user::KeyText(text);
    return true;
  }
  if (down && !altGr_ && MadeByAltGr(key, text)) {
    user::Key(VK_CONTROL, true);
    altGr_ = true;
  }
  user::Key(vk, down, text, user::ScanCodeOf(VirtualKeyOfPlace(key.scancode, true)));
  return true;
}

}  // namespace win16::host
