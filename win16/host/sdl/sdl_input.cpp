#include "win16/host/sdl/sdl_input.h"

#include "win16/host/monitor_group.h"
#include "win16/host/sdl/keymap.h"
#include "win16/host_contract.h"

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

SdlInput::SdlInput(Role role, WindowSize screen, int scale, SDL_Point origin)
    : role_(std::move(role)),
      saver_(role_.saver),
      screen_(screen),
      scale_(scale),
      origin_(origin) {}

SdlInput::~SdlInput() {
  if (current != this) return;
  user::SetWarpPointer(nullptr);
  current = nullptr;
}

void SdlInput::PlaceCursor() {
  if (!saver_) return;
  // Where the display does not tell the pointer's place yet, a place read now would be stale, and
  // the first real one a movement the user never made: the pointer counts from its first event
  // on the window once it has settled.  A follower's program gets no pointer at all.
  if (role_.follower || !role_.pointerKnown) {
    user::PointerUnseen();
    return;
  }
  int x, y;
  SDL_GetGlobalMouseState(&x, &y);
  // On another monitor, the pointer stands at its place by the group's rule, but its motion
  // counts from where it is once the window has settled: a window manager that warps the pointer
  // to the window it focuses (i3 does, to the middle of the monitor it focuses) moves it over
  // the leader's monitor meanwhile, which is no movement of the user's.
  if (const std::optional<Point> at = OnLeaderFromOtherMonitor(x, y, false)) {
    user::PointerUnseen(static_cast<INT>(at->x), static_cast<INT>(at->y));
    return;
  }
  PlacePointer(x, y, false);
}

std::optional<Point> SdlInput::OnLeaderFromOtherMonitor(int x, int y, bool press) const {
  for (const ScreenArea& m : role_.otherMonitors) {
    if (x < m.x || x >= m.x + m.width || y < m.y || y >= m.y + m.height) continue;
    return PlaceOnLeader({x - m.x, y - m.y}, {m.width, m.height}, screen_, press);
  }
  return std::nullopt;
}

void SdlInput::Attach(SDL_Window* window, SdlX11* x11) {
  window_ = window;
  x11_ = x11;
  if (role_.follower) return;  // SetCursorPos of a program that gets no input moves nothing
  current = this;
  user::SetWarpPointer(WarpPointerOfCurrent);
}

void SdlInput::Settle(SDL_Point origin) {
  origin_ = origin;
  settled_ = true;
  // Where the pointer's events last put it, if any came: the place its motion counts from.
  if (!role_.follower && !Polled() && seenAt_) PlacePointer(seenAt_->x, seenAt_->y, false);
}

bool SdlInput::FollowPointer() {
  // Only where the display tells the pointer's place; elsewhere the window's events bring it.
  if (!settled_ || !Polled() || role_.follower) return false;
  std::optional<SDL_Point> at = x11_->Pointer();
  return at && PlacePointer(at->x, at->y, false);
}

bool SdlInput::PointerEvent(int x, int y, bool press) {
  int left = origin_.x, top = origin_.y;
  if (window_) SDL_GetWindowPosition(window_, &left, &top);
  seenAt_ = SDL_Point{left + x, top + y};
  return settled_ && PlacePointer(seenAt_->x, seenAt_->y, press);
}

bool SdlInput::PlacePointer(int x, int y, bool press) {
  if (const std::optional<Point> at = OnLeaderFromOtherMonitor(x, y, press)) {
    return MoveTo(at->x, at->y);
  }
  return MovePointer(x - origin_.x, y - origin_.y);
}

void SdlInput::Forward(uint8_t kind, int x, int y, UINT button, bool down) {
  GroupInput input{.kind = kind,
                   .down = uint8_t(down),
                   .monitor = int16_t(role_.monitor),
                   .code = uint16_t(button),
                   .x = std::clamp(x / scale_, 0, screen_.width - 1),
                   .y = std::clamp(y / scale_, 0, screen_.height - 1),
                   .width = screen_.width,
                   .height = screen_.height};
  SendToLeader(input);
}

void SdlInput::HandKey(UINT vk, bool down, std::string_view text, user::ScanCode scan) {
  if (!role_.follower) {
    user::Key(vk, down, text, scan);
    return;
  }
  GroupInput input{.kind = GroupInput::kKey,
                   .down = uint8_t(down),
                   .extended = uint8_t(scan.extended),
                   .scan = scan.code,
                   .monitor = int16_t(role_.monitor),
                   .code = uint16_t(vk)};
  SetGroupText(input, text);
  SendToLeader(input);
}

void SdlInput::HandText(std::string_view text) {
  if (!role_.follower) {
    user::KeyText(text);
    return;
  }
  GroupInput input{.kind = GroupInput::kText, .monitor = int16_t(role_.monitor)};
  SetGroupText(input, text);
  SendToLeader(input);
}

bool SdlInput::MovePointer(int x, int y) { return MoveTo(x / scale_, y / scale_); }

bool SdlInput::MoveTo(int x, int y) {
  // Only real moves: warping the pointer comes back as an event at the position the platform
  // already has.  The first place is handed even there: a pointer not seen yet starts at it.
  x = std::clamp(x, 0, screen_.width - 1);
  y = std::clamp(y, 0, screen_.height - 1);
  POINT now = user::CursorPosition();
  if (placed_ && now.x == x && now.y == y) return false;
  placed_ = true;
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
      if (role_.follower) {
        // As the leader's own, once the window has settled: its placements are no movement.
        if (settled_) Forward(GroupInput::kMotion, event.motion.x, event.motion.y);
        return false;
      }
      // A saver follows the pointer on the desktop, once settled: read where the display tells
      // its place, else from these events.
      if (saver_) return !Polled() && PointerEvent(event.motion.x, event.motion.y, false);
      return MovePointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      UINT button = MouseButtonKey(event.button.button);
      if (!button) return false;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (role_.follower) {
        Forward(GroupInput::kButton, event.button.x, event.button.y, button, down);
        return false;
      }
      // Where the pointer is, by the group's rule for a press on another monitor.
      if (!saver_) {
        MovePointer(event.button.x, event.button.y);
      } else if (!Polled()) {
        PointerEvent(event.button.x, event.button.y, down);
      } else if (std::optional<SDL_Point> at = settled_ ? x11_->Pointer() : std::nullopt) {
        PlacePointer(at->x, at->y, down);
      }
      user::MouseButton(button, down);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return HandleKey(event.key.keysym, event.type == SDL_KEYDOWN) && !role_.follower;
    case SDL_TEXTINPUT:
      // Text that came apart from its key press.
      HandText(event.text.text);
      return !role_.follower;
    default: return false;
  }
}

// The key's code and place, and the text that SDL's text input has for the press.  Text typed with
// Ctrl is none: the platform makes Ctrl's control characters.  AltGr is Ctrl and Alt together, as
// on the platform, so the press that AltGr made a character of comes with Ctrl down, and Ctrl
// goes up again with Right Alt.
bool SdlInput::HandleKey(const SDL_Keysym& key, bool down) {
  if (altGr_ && !(key.mod & KMOD_RALT)) {
    HandKey(VK_CONTROL, false);
    altGr_ = false;
  }
  std::string text = down ? TextOfPress() : std::string();
  if (key.mod & KMOD_CTRL) text.clear();
  const UINT vk = VirtualKeyOfLayout(key.scancode, key.sym, (key.mod & KMOD_NUM) != 0);
  if (!vk) {
    // A key the platform has no code for may still type.
    if (text.empty()) return false;
    HandText(text);
    return true;
  }
  if (down && !altGr_ && MadeByAltGr(key, text)) {
    HandKey(VK_CONTROL, true);
    altGr_ = true;
  }
  HandKey(vk, down, text, user::ScanCodeOf(VirtualKeyOfPlace(key.scancode, true)));
  return true;
}

}  // namespace win16::host
