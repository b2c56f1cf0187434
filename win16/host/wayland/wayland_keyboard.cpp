#include "win16/host/wayland/wayland_keyboard.h"

#include "win16/host/kit/keymap.h"
#include "win16/host/wayland/key_places.h"
#include "win16/host_contract.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace win16::host {
namespace {

// XKB numbers a key by its Linux code plus 8.
constexpr uint32_t kXkbOffset = 8;

// The locale whose compose sequences dead keys follow.
const char* ComposeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

// A key's text that is a control character only (Return's, Escape's): the platform makes those
// itself, as it does for the keys SDL's text input gives none for.
bool ControlOnly(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) return false;
  }
  return true;
}

}  // namespace

WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (!context_) return;
  composeTable_ =
      xkb_compose_table_new_from_locale(context_, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

WaylandKeyboard::~WaylandKeyboard() {
  xkb_compose_state_unref(compose_);
  xkb_compose_table_unref(composeTable_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

bool WaylandKeyboard::SetKeymap(int fd, uint32_t size) {
  xkb_keymap* keymap = nullptr;
  if (context_ && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text ends with its zero, which the size counts.
      std::vector<char> copy(static_cast<const char*>(text), static_cast<const char*>(text) + size);
      munmap(text, size);
      copy.push_back('\0');
      keymap = xkb_keymap_new_from_string(context_, copy.data(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                          XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
  }
  close(fd);
  xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
  if (!state) {
    xkb_keymap_unref(keymap);
    return false;
  }
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
  return true;
}

void WaylandKeyboard::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                   uint32_t group) {
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

std::string WaylandKeyboard::TextOf(uint32_t keycode) {
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, keycode);
  if (compose_ && sym != XKB_KEY_NoSymbol &&
      xkb_compose_state_feed(compose_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_)) {
      case XKB_COMPOSE_COMPOSING: return {};  // a dead key: its character comes with the next
      case XKB_COMPOSE_COMPOSED: {
        char text[64];
        const int length = xkb_compose_state_get_utf8(compose_, text, sizeof text);
        xkb_compose_state_reset(compose_);
        return length > 0 && size_t(length) < sizeof text ? std::string(text, size_t(length))
                                                          : std::string();
      }
      case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose_); return {};
      case XKB_COMPOSE_NOTHING: break;
    }
  }
  char text[64];
  const int length = xkb_state_key_get_utf8(state_, keycode, text, sizeof text);
  if (length <= 0 || size_t(length) >= sizeof text) return {};
  return std::string(text, size_t(length));
}

char32_t WaylandKeyboard::CharacterOf(uint32_t keycode) const {
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
  const xkb_keysym_t* syms = nullptr;
  if (layout == XKB_LAYOUT_INVALID ||
      xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) != 1) {
    return 0;
  }
  return xkb_keysym_to_utf32(syms[0]);
}

// As SdlInput: text typed with Ctrl is none (the platform makes Ctrl's control characters), and
// AltGr is Ctrl and Alt together, so the press that AltGr made a character of comes with Ctrl
// down, and Ctrl goes up again with Right Alt.
bool WaylandKeyboard::Key(uint32_t code, bool down) {
  if (!state_) return false;
  if (down) {
    down_.insert(code);
    // The last key pressed repeats while held, if the keymap has it repeat (not the modifiers).
    repeating_.reset();
    if (repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, code + kXkbOffset)) {
      repeating_ = code;
      nextRepeatMs_ = NowMs() + uint64_t(std::max(repeatDelayMs_, 0));
    }
  } else if (!down_.erase(code)) {
    return false;  // a key that went down before the focus came
  } else if (repeating_ == code) {
    repeating_.reset();
  }
  const bool rightAlt = down_.contains(KEY_RIGHTALT), leftAlt = down_.contains(KEY_LEFTALT);
  if (altGr_ && !rightAlt) {
    user::Key(VK_CONTROL, false);
    altGr_ = false;
  }
  const uint32_t keycode = code + kXkbOffset;
  std::string text = down ? TextOf(keycode) : std::string();
  // The logo key makes shortcuts of the desktop's, never text, and the platform has no such key.
  if (ControlOnly(text) ||
      xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 ||
      xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_LOGO, XKB_STATE_MODS_EFFECTIVE) > 0) {
    text.clear();
  }
  const KeyPlace place = PlaceOfLinuxKey(code);
  const bool numLock = xkb_state_led_name_is_active(state_, XKB_LED_NAME_NUM) > 0;
  const char32_t own = CharacterOf(keycode);
  const UINT vk = VirtualKeyOfLayout(place, own, numLock);
  if (!vk) {
    // A key the platform has no code for may still type.
    if (text.empty()) return false;
    user::KeyText(text);
    return true;
  }
  if (down && !altGr_ && rightAlt && !leftAlt && MadeByAltGr(own, text)) {
    user::Key(VK_CONTROL, true);
    altGr_ = true;
  }
  user::Key(vk, down, text, user::ScanCodeOf(VirtualKeyOfPlace(place, true)));
  return true;
}

void WaylandKeyboard::SetRepeat(int32_t rate, int32_t delayMs) {
  repeatRate_ = rate;
  repeatDelayMs_ = delayMs;
  if (rate <= 0) repeating_.reset();
}

uint64_t WaylandKeyboard::NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<uint32_t> WaylandKeyboard::MsUntilRepeat(uint64_t nowMs) const {
  if (!repeating_) return std::nullopt;
  return nowMs >= nextRepeatMs_ ? 0
                                : uint32_t(std::min<uint64_t>(nextRepeatMs_ - nowMs, UINT32_MAX));
}

bool WaylandKeyboard::Repeat(uint64_t nowMs) {
  if (!repeating_ || nowMs < nextRepeatMs_) return false;
  // A press as a key whose previous state is down; a wait that ran long makes one, not a burst.
  const uint32_t code = *repeating_;
  const uint64_t periodMs = std::max<uint64_t>(1000 / uint64_t(repeatRate_), 1);
  nextRepeatMs_ = std::max(nextRepeatMs_, nowMs - std::min(nowMs, periodMs)) + periodMs;
  const uint64_t next = nextRepeatMs_;
  down_.erase(code);
  const bool went = Key(code, true);
  nextRepeatMs_ = next;  // the press would have started the delay again
  return went;
}

void WaylandKeyboard::ReleaseAll() {
  repeating_.reset();
  if (!state_) {
    down_.clear();
    return;
  }
  while (!down_.empty()) Key(*down_.begin(), false);
  if (compose_) xkb_compose_state_reset(compose_);
}

}  // namespace win16::host
