// A virtual keyboard and pointer on a wlroots compositor's seat, for the end-to-end tests: the
// input a user would make, from commands on standard input, one a line:
//   key CODE 1|0         Linux's key code down or up (the modifiers follow from the keymap)
//   move DX DY           the pointer moved by that much
//   button CODE 1|0      a pointer button (BTN_LEFT ...) down or up
//   sync                 answers "ok" once the compositor has had everything before it
// "ready" on standard output once both devices are there.  The keyboard has the layout of the
// first argument ("us" without one), in XKB's own keymap, so keys lie where a real keyboard has
// them.
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The virtual keyboard's protocol (zwp_virtual_keyboard_v1), which no Debian package describes
// in XML: its two interfaces as libwayland takes them.
extern const wl_interface kVirtualKeyboard;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_message kManagerRequests[] = {{"create_virtual_keyboard", "on", kCreateTypes}};
const wl_interface kVirtualKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                              kManagerRequests, 0, nullptr};
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0,
                                       nullptr};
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

int Fail(const char* why) {
  std::fprintf(stderr, "wayland_input: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* layout = argc > 1 ? argv[1] : "us";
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
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap) return Fail("cannot make the keymap");
  xkb_state* state = xkb_state_new(keymap);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != ssize_t(size)) return Fail("cannot write the keymap");
  std::free(text);

  wl_proxy* keyboard = wl_proxy_marshal_constructor(globals.keyboards, 0, &kVirtualKeyboard,
                                                    globals.seat, nullptr);
  wl_proxy_marshal(keyboard, kKeymap, uint32_t(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1), fd,
                   uint32_t(size));
  close(fd);
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
  if (wl_display_roundtrip(display) < 0) return Fail("the compositor refused the devices");
  std::cout << "ready" << std::endl;

  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "key") {
      uint32_t code = 0, down = 0;
      in >> code >> down;
      wl_proxy_marshal(keyboard, kKey, Now(), code, down);
      xkb_state_update_key(state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
      wl_proxy_marshal(keyboard, kModifiers,
                       xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                       xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                       xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                       xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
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
