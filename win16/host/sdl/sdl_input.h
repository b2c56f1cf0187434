// The real keyboard and mouse as the platform's input, on an SDL window that shows the screen
// `scale` times.  A saver follows the pointer on the desktop from the window's place once it has
// settled, so that the window manager's placements are no movement: read where the X server tells
// it, and from the window's own pointer events where the display's idea of the pointer is stale
// until it enters the window (Xwayland) or there is none (Wayland), so that motion counts from the
// first of them; any other run takes the window's own motion events.  A saver that leads
// a group places the pointer on another monitor by the group's rule; a follower hands all its
// window's input to the leader instead of its platform.  SetCursorPos moves the real pointer.
// Keys come with what the user's layout makes of them: their codes, and the characters of SDL's
// text input.
#pragma once

#include "win16/host/monitor_group.h"
#include "win16/host/options.h"
#include "win16/host/sdl/sdl_x11.h"
#include "win16/host_contract.h"

#include <SDL.h>

#include <win16/win16.h>

#include <optional>
#include <string_view>
#include <vector>

namespace win16::host {

class SdlInput {
 public:
  struct Role {
    bool saver = false;
    bool follower = false;      // a saver whose input goes to the group's leader
    bool pointerKnown = false;  // the display tells the pointer's place before any event
    int monitor = 0;            // the saver's own monitor
    std::vector<ScreenArea> otherMonitors{};  // a leader's: where its followers' monitors lie
  };
  // `origin`: where on the desktop the screen's (0, 0) is asked to lie.
  SdlInput(Role role, WindowSize screen, int scale, SDL_Point origin);
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput();

  // Puts the platform's cursor where the real pointer is over the screen, or tells the platform
  // that the pointer has not been seen yet (saver only).
  void PlaceCursor();
  bool PointerKnown() const { return role_.pointerKnown; }
  // A key for the platform, or for the leader when following.
  void HandKey(UINT vk, bool down, std::string_view text = {}, user::ScanCode scan = {});
  // The window input comes through, once it is open.
  void Attach(SDL_Window* window, SdlX11* x11);
  // The window lies where it stays, its (0, 0) at `origin`: the saver's pointer counts from now.
  void Settle(SDL_Point origin);

  // Keys, buttons and motion; true when input went to the platform.
  bool Handle(const SDL_Event& event);
  // The saver's pointer, read where it is; true when it moved.
  bool FollowPointer();

 private:
  bool HandleKey(const SDL_Keysym& key, bool down);
  void HandText(std::string_view text);
  bool MovePointer(int x, int y);  // in window pixels from the screen's (0, 0)
  bool MoveTo(int x, int y);       // in the screen's pixels
  // Whether the pointer is read where the display tells its place (X11 but Xwayland), rather
  // than from the window's pointer events.
  bool Polled() const { return x11_ && role_.pointerKnown; }
  // A saver's pointer event at x, y in window pixels; true when it moved the platform's cursor.
  bool PointerEvent(int x, int y, bool press);
  // The pointer at x, y in root coordinates: on the saver's monitor where it is, on another by the
  // group's rule (`press`: for a button pressed there).
  bool PlacePointer(int x, int y, bool press);
  // Where x, y in root coordinates on a follower's monitor lies on the saver's screen by the
  // group's rule (`press`: for a button pressed there); nothing on the saver's own monitor.
  std::optional<Point> OnLeaderFromOtherMonitor(int x, int y, bool press) const;
  // A follower's pointer at x, y in window pixels, to the leader.
  void Forward(uint8_t kind, int x, int y, UINT button = 0, bool down = false);
  void WarpPointer(INT x, INT y);
  static void WarpPointerOfCurrent(INT x, INT y);

  Role role_;
  bool saver_;
  std::optional<SDL_Point> seenAt_;  // where the window's last pointer event put the pointer
  bool placed_ = false;              // the platform has had a place of the pointer
  WindowSize screen_;
  int scale_;
  SDL_Point origin_;
  bool settled_ = false;
  SDL_Window* window_ = nullptr;
  SdlX11* x11_ = nullptr;
  bool altGr_ = false;  // Ctrl is down for the AltGr held
};

}  // namespace win16::host
