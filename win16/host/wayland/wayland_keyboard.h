// A Wayland seat's keyboard as the platform's: the compositor's keymap read with xkbcommon, each
// key by its place and as the layout has it (kit/keymap.h), with the text the layout makes of the
// press with the modifiers held (and what a dead key composes with the next), as SdlInput gives
// SDL's keys.  A key held down repeats at the compositor's rate, as the client is to make it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace win16::host {

class WaylandKeyboard {
 public:
  WaylandKeyboard();
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  // The compositor's keymap: XKB's text form in the `size` bytes of `fd`, which this closes.
  // False when it cannot be read; the keys then mean nothing until another comes.
  bool SetKeymap(int fd, uint32_t size);
  // The modifiers as the compositor has them.
  void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  // The key of Linux's input event code `code` went down or up; true when it went to the
  // platform.
  bool Key(uint32_t code, bool down);
  // The keyboard's focus went elsewhere: the keys still down go up.
  void ReleaseAll();

  // How a held key repeats: `rate` presses a second (0: none) after `delayMs`.
  void SetRepeat(int32_t rate, int32_t delayMs);
  // Milliseconds until the held key repeats, on the clock `nowMs`; nothing when none repeats.
  std::optional<uint32_t> MsUntilRepeat(uint64_t nowMs) const;
  // The held key's repeats due by `nowMs`; true when one went to the platform.
  bool Repeat(uint64_t nowMs);
  // The clock repeats are counted on: milliseconds of a steady clock.
  static uint64_t NowMs();

 private:
  // What the layout makes of the press of XKB's key `keycode`, dead keys composed.
  std::string TextOf(uint32_t keycode);
  // The character the layout puts on the key, without modifiers; 0 for none.
  char32_t CharacterOf(uint32_t keycode) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
  std::set<uint32_t> down_;  // the codes of the keys down
  bool altGr_ = false;       // Ctrl is down for the AltGr held
  int32_t repeatRate_ = 0;   // presses a second
  int32_t repeatDelayMs_ = 0;
  std::optional<uint32_t> repeating_{};  // the key that repeats while held
  uint64_t nextRepeatMs_ = 0;
};

}  // namespace win16::host
