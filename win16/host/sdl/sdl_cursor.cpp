/*
 * Brings the desktop pointer in line with the platform's cursor on each call, calling SDL only
 * when the kind or the visibility has changed.
 */
#include "win16/host/sdl/sdl_cursor.h"

#include "win16/host_contract.h"

#include <utility>

namespace win16::host {

SdlCursor::~SdlCursor() {
  for (SDL_Cursor* cursor : cursors_) {
    if (cursor) SDL_FreeCursor(cursor);
  }
}

void SdlCursor::ShowAsPlatformSays() {
  if (const LPCSTR kind = user::CursorKind(); kind != kind_) {
    const std::array<std::pair<LPCSTR, SDL_SystemCursor>, 4> kKinds{{
        {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},
        {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
        {IDC_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},
    }};
    // A kind outside the table leaves the pointer's shape as it was.
    for (size_t i = 0; i < kKinds.size(); ++i) {
      if (kKinds[i].first != kind) continue;
      if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(kKinds[i].second);
      if (cursors_[i]) SDL_SetCursor(cursors_[i]);
    }
    kind_ = kind;
  }
  const bool visible = user::CursorVisible();
  // Empty until the first call, shown_ then matches neither value, so SDL is told at least once.
  if (shown_ == visible) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  shown_ = visible;
}

}  // namespace win16::host
