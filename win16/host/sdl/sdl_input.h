// The real keyboard and mouse as the platform's input, on an SDL window that shows the screen
// `scale` times.  A saver reads the pointer in root coordinates, from the window's place once it
// has settled, so that the window manager's placements are no movement; any other run takes the
// window's own motion events.  SetCursorPos moves the real pointer.  Keys come with what the
// user's layout makes of them: their codes, and the characters of SDL's text input.
#pragma once

#include "win16/host/options.h"
#include "win16/host/sdl/sdl_x11.h"

#include <SDL.h>

#include <win16/win16.h>

namespace win16::host {

class SdlInput {
 public:
  // `origin`: where on the desktop the screen's (0, 0) is asked to lie.
  SdlInput(bool saver, WindowSize screen, int scale, SDL_Point origin);
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput();

  // Puts the platform's cursor where the real pointer is over the screen (saver only).
  void PlaceCursor();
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
  bool MovePointer(int x, int y);  // in window pixels from the screen's (0, 0)
  void WarpPointer(INT x, INT y);
  static void WarpPointerOfCurrent(INT x, INT y);

  bool saver_;
  WindowSize screen_;
  int scale_;
  SDL_Point origin_;
  bool settled_ = false;
  SDL_Window* window_ = nullptr;
  SdlX11* x11_ = nullptr;
  bool altGr_ = false;  // Ctrl is down for the AltGr held
};

}  // namespace win16::host
