// A virtual keyboard and pointer on a wlroots compositor's seat, for the end-to-end tests: the
// input a user would make, from commands on standard input, one a line:
//   key CODE 1|0         Linux's key code down or up (the modifiers follow from the keymap)
//   press KEYS...        as xdotool's key: each a keysym's name ("at", "adiaeresis", "F12"),
//                        after modifiers ("ctrl+z", "alt+y"), pressed with the modifiers of the
//                        level that has it (Shift, AltGr) and released
//   move DX DY           the pointer moved by that much
//   button CODE 1|0      a pointer button (BTN_LEFT ...) down or up
//   sync                 answers "ok" once the compositor has had everything before it
// "ready" on standard output once both devices are there.  The keyboard has the layout of the
// first argument ("us" without one), in XKB's own keymap, so keys lie where a real keyboard has
// them; the second argument is the layout's variant.
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The virtual keyboard's protocol (zwp_virtual_keyboard_v1), which no Debian package describes
// in XML: its two interfaces as libwayland takes them.
extern const wl_interface kVirtualKeyboard;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_message kManagerRequests[] = {{"create_virtual_keyboard", "on", kCreateTypes}};
const wl_interface kVirtualKeyboardManager = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, kManagerRequests, 0, nullptr};
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4,
                                       kKeyboardRequests,         0, nullptr};
enum KeyboardRequest : uint32_t { kKeymap = 0, kKey = 1, kModifiers = 2 };

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* keyboards = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  const std::string is = interface;
  if (is == "wl_seat" && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (is == kVirtualKeyboardManager.name) {
    globals->keyboards =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualKeyboardManager, 1));
  } else if (is == zwlr_virtual_pointer_manager_v1_interface.name) {
    globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

uint32_t Now() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The key that types `sym` at a level of the first layout, and the modifiers of that level, as
// xdotool finds one: the lowest key code with the lowest level.
struct Place {
  uint32_t code;                  // Linux's
  std::vector<uint32_t> holding;  // the modifier keys to hold, Linux's codes
};

std::optional<Place> PlaceOf(xkb_keymap* keymap, xkb_keysym_t sym) {
  // The keys that set each modifier, as a PC keyboard's layouts have them.
  const std::map<std::string, uint32_t> kModifierKeys = {{XKB_MOD_NAME_SHIFT, KEY_LEFTSHIFT},
                                                         {XKB_MOD_NAME_CTRL, KEY_LEFTCTRL},
                                                         {XKB_MOD_NAME_ALT, KEY_LEFTALT},
                                                         {"Mod5", KEY_RIGHTALT},
                                                         {"LevelThree", KEY_RIGHTALT}};
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
       ++key) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, 0);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) != 1 || syms[0] != sym) {
        continue;
      }
      xkb_mod_mask_t masks[4];
      if (xkb_keymap_key_get_mods_for_level(keymap, key, 0, level, masks, 4) < 1) continue;
      Place place{key - 8, {}};
      for (xkb_mod_index_t mod = 0; mod < xkb_keymap_num_mods(keymap); ++mod) {
        if (!(masks[0] & (1u << mod))) continue;
        const auto found = kModifierKeys.find(xkb_keymap_mod_get_name(keymap, mod));
        if (found == kModifierKeys.end()) return std::nullopt;
        if (std::find(place.holding.begin(), place.holding.end(), found->second) ==
            place.holding.end()) {
          place.holding.push_back(found->second);
        }
      }
      return place;
    }
  }
  return std::nullopt;
}

int Fail(const char* why) {
  std::fprintf(stderr, "wayland_input: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* layout = argc > 1 ? argv[1] : "us";
  const char* variant = argc > 2 ? argv[2] : "";
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return Fail("cannot connect to the Wayland display");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &globals);
  wl_display_roundtrip(display);
  if (!globals.seat || !globals.keyboards || !globals.pointers) {
    return Fail("the compositor offers no seat, virtual keyboard or virtual pointer");
  }

  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout, variant, ""};
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap) return Fail("cannot make the keymap");
  xkb_state* state = xkb_state_new(keymap);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != ssize_t(size)) return Fail("cannot write the keymap");
  std::free(text);

  wl_proxy* keyboard =
      wl_proxy_marshal_constructor(globals.keyboards, 0, &kVirtualKeyboard, globals.seat, nullptr);
  wl_proxy_marshal(keyboard, kKeymap, uint32_t(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1), fd,
                   uint32_t(size));
  close(fd);
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
  if (wl_display_roundtrip(display) < 0) return Fail("the compositor refused the devices");
  std::cout << "ready" << std::endl;

  auto key = [&](uint32_t code, bool down) {
    wl_proxy_marshal(keyboard, kKey, Now(), code, uint32_t(down));
    xkb_state_update_key(state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    wl_proxy_marshal(keyboard, kModifiers,
                     xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                     xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                     xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                     xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
  };
  const std::map<std::string, uint32_t> kNamedModifiers = {{"shift", KEY_LEFTSHIFT},
                                                           {"ctrl", KEY_LEFTCTRL},
                                                           {"alt", KEY_LEFTALT},
                                                           {"super", KEY_LEFTMETA}};
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "key") {
      uint32_t code = 0, down = 0;
      in >> code >> down;
      key(code, down != 0);
    } else if (command == "press") {
      for (std::string chord; in >> chord;) {
        std::vector<uint32_t> held;
        for (size_t plus; (plus = chord.find('+')) != std::string::npos; chord.erase(0, plus + 1)) {
          const auto found = kNamedModifiers.find(chord.substr(0, plus));
          if (found == kNamedModifiers.end()) return Fail(("no such modifier in " + chord).c_str());
          held.push_back(found->second);
        }
        const xkb_keysym_t sym = xkb_keysym_from_name(chord.c_str(), XKB_KEYSYM_NO_FLAGS);
        const std::optional<Place> place = sym ? PlaceOf(keymap, sym) : std::nullopt;
        if (!place) return Fail(("no key types " + chord).c_str());
        held.insert(held.end(), place->holding.begin(), place->holding.end());
        for (uint32_t modifier : held) key(modifier, true);
        key(place->code, true);
        key(place->code, false);
        for (auto it = held.rbegin(); it != held.rend(); ++it) key(*it, false);
      }
    } else if (command == "move") {
      double dx = 0, dy = 0;
      in >> dx >> dy;
      zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_double(dx),
                                     wl_fixed_from_double(dy));
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "button") {
      uint32_t code = 0, down = 0;
      in >> code >> down;
      zwlr_virtual_pointer_v1_button(pointer, Now(), code, down);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "sync") {
      if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
      std::cout << "ok" << std::endl;
    } else if (!command.empty()) {
      return Fail(("no such command: " + command).c_str());
    }
    if (wl_display_flush(display) < 0) return Fail("the compositor went away");
  }
  xkb_state_unref(state);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  wl_display_disconnect(display);
  return 0;
}
