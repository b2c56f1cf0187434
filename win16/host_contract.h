// What a host may call of the platform, and nothing else: a display reaches the platform only
// through this header and platform.h (Boot, Shutdown), as SDL's drivers reach SDL's core through
// SDL_sysvideo.h.
//   the screen: its 8-bit pixels, hardware palette and the area changed since the last present
//     (gdi::TheScreen, gdi::Screen, gdi::ClearChanges);
//   input: keys with their layout's text, mouse moves and buttons, the cursor's position and the
//     pointer warp that SetCursorPos asks for, closing the program's windows (user::Key,
//     user::KeyText, user::MouseMoved, user::PointerUnseen, user::MouseButton,
//     user::CursorPosition, user::SetWarpPointer, user::CloseProgramWindows);
//   the clock (kernel::Now) and the host that the message loop calls when idle (PlatformHost,
//     SetHost);
//   the program's module and handles, and its icon (kernel::LoadModule, kernel::AllocateHandle,
//     user::ProgramIcon, user::IconArgb);
//   the code page: text in UTF-8 to and from Windows-1252 (kernel/ansi.h).
#pragma once

#include "win16/gdi/screen.h"
#include "win16/kernel/ansi.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/handles.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"
#include "win16/user/icon_pixels.h"
#include "win16/user/input.h"
