// Painting: update regions, WM_PAINT and BeginPaint, and the pixels kept under CS_SAVEBITS
// windows.

#include "win16/user/paint.h"

#include "win16/gdi/dc.h"
#include "win16/gdi/screen.h"
#include "win16/kernel/clock.h"
#include "win16/user/frame.h"
#include "win16/user/geometry.h"
#include "win16/user/input.h"

#include <algorithm>
#include <cstring>

namespace win16::user {
namespace {

// What painting installs (StartPaint) and uses itself; the rest of USER reaches them through
// Painting.
void InvalidateClient(Window& w, const gdi::Region& area, bool erase);
void InvalidateSubtree(HWND hwnd, const gdi::Region& area);
void DropSavedBits(Window& w, const gdi::Region& area);
void Uncover(const gdi::Region& area);
void PaintDesktop();
void SaveBitsUnder(Window& w);
gdi::Region RestoreBits(Window& w, const gdi::Region& area);

}  // namespace

// Saved pixels are given up where a window below the saving one is to be repainted: when the
// saving window goes, that part is repainted rather than put back, whether the repaint came
// before (it lands nowhere there) or is still due.  Windows above it (a message box over a
// dialog) change nothing below it.
void NoteRepainted(HWND target, const gdi::Region& area) {
  const HWND targetTop = target == DesktopHandle() ? target : TopLevelOf(target);
  for (HWND top : TopLevelWindows()) {
    if (top == targetTop) break;  // the target's own tree and what lies below it
    for (HWND h : Subtree(top)) DropSavedBits(*Find(h), area);
  }
}

namespace {

// Where the drawing of windows below lands depends on what is valid: their DCs work it out anew.
void DropSavedBits(Window& w, const gdi::Region& area) {
  if (!w.saved || area.Empty()) return;
  w.saved->valid.Subtract(area);
  GeometryChanged();
}

RECT ScreenBounds() {
  const gdi::Screen& screen = gdi::TheScreen();
  return RECT{0, 0, screen.width, screen.height};
}

RECT Intersection(RECT a, const RECT& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

// The DC of BeginPaint and of an erase: the client area, clipped to the update region.
HDC UpdateDc(Window& w) {
  const HDC hdc = gdi::OpenDc(w.handle, true);
  gdi::Region clip = w.update;
  const POINT o = ClientOrigin(w);
  clip.Offset(o.x, o.y);
  gdi::SetExtraClip(hdc, clip);
  return hdc;
}

// The window has a frame and `area` (screen coordinates) touches it.
bool FrameNeedsPaint(const Window& w, const gdi::Region& area) {
  const Frame f = FrameOf(w.style, w.exStyle);
  if (f.border == 0 && f.caption == 0) return false;
  gdi::Region frame = area;
  frame.Intersect(WindowScreenRect(w));
  frame.Subtract(ClientScreenRect(w));
  return !frame.Empty();
}

void InvalidateClient(Window& w, const gdi::Region& area, bool erase) {
  if (!Shows(w) || area.Empty()) return;
  if (!w.ncUpdate && FrameNeedsPaint(w, area)) w.ncUpdate = true;
  gdi::Region part = area;
  part.Intersect(ClientScreenRect(w));
  if (part.Empty()) return;
  NoteRepainted(w.handle, part);
  const POINT o = ClientOrigin(w);
  part.Offset(-o.x, -o.y);
  w.update.Add(part);
  w.erase = w.erase || erase;
}

void InvalidateSubtree(HWND hwnd, const gdi::Region& area) {
  if (area.Empty()) return;
  for (HWND h : Subtree(hwnd)) InvalidateClient(*Find(h), area, true);
  PaintDesktop();
}

void Uncover(const gdi::Region& area) {
  if (area.Empty()) return;
  for (HWND h : Subtree(DesktopHandle())) {
    Window& w = *Find(h);
    if (!Shows(w)) continue;
    gdi::Region part = VisibleRegion(w, false);  // the frame too
    part.Intersect(area);
    InvalidateClient(w, part, true);
  }
  PaintDesktop();
}

void PaintDesktop() {
  static bool painting = false;
  Window& d = Desktop();
  if (painting || d.update.Empty()) return;
  painting = true;
  SendMessage(d.handle, WM_PAINT, 0, 0);
  painting = false;
}

void SaveBitsUnder(Window& w) {
  const RECT r = Intersection(WindowScreenRect(w), ScreenBounds());
  if (r.left >= r.right || r.top >= r.bottom) {
    w.saved.reset();
    GeometryChanged();
    return;
  }
  const gdi::Screen& screen = gdi::TheScreen();
  SavedBits bits;
  bits.rect = r;
  const size_t width = size_t(r.right - r.left);
  bits.pixels.resize(width * size_t(r.bottom - r.top));
  for (INT y = r.top; y < r.bottom; ++y) {
    std::memcpy(&bits.pixels[size_t(y - r.top) * width],
                &screen.pixels[size_t(y) * size_t(screen.width) + size_t(r.left)], width);
  }
  bits.valid = gdi::Region::FromRect(r);
  w.saved = std::move(bits);
  GeometryChanged();  // the windows below now draw into these pixels too
}

gdi::Region RestoreBits(Window& w, const gdi::Region& area) {
  if (!w.saved) return gdi::Region{};
  const SavedBits& bits = *w.saved;
  gdi::Region put = area;
  put.Intersect(bits.valid);
  put.Intersect(ScreenBounds());
  gdi::Screen& screen = gdi::TheScreen();
  const size_t width = size_t(bits.rect.right - bits.rect.left);
  for (const RECT& r : put.rects) {
    const size_t count = size_t(r.right - r.left);
    for (INT y = r.top; y < r.bottom; ++y) {
      std::memcpy(&screen.pixels[size_t(y) * size_t(screen.width) + size_t(r.left)],
                  &bits.pixels[size_t(y - bits.rect.top) * width + size_t(r.left - bits.rect.left)],
                  count);
    }
    gdi::MarkDirty(r);
  }
  return put;
}

}  // namespace

bool FindPaintMessage(const Filter& filter, MSG& msg) {
  for (HWND h : Subtree(DesktopHandle())) {
    Window& w = *Find(h);
    if (h == DesktopHandle() || w.destroying || (w.update.Empty() && !w.ncUpdate) || !Shows(w))
      continue;
    if (!filter.Accepts(h, WM_PAINT)) continue;
    msg = MSG{h, WM_PAINT, 0, 0, kernel::Now(), CursorPosition()};
    return true;
  }
  return false;
}

void StartPaint() {
  SetPainting(Painting{
      .saveBitsUnder = SaveBitsUnder,
      .restoreBits = RestoreBits,
      .dropSavedBits = DropSavedBits,
      .uncover = Uncover,
      .invalidateSubtree = InvalidateSubtree,
  });
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

void WINAPI InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
  if (hWnd == NULL_HANDLE) {
    // Every window, the desktop included; the rectangle is in screen coordinates.
    const RECT r = lpRect ? *lpRect : Desktop().rect;
    for (HWND h : Subtree(DesktopHandle())) {
      InvalidateClient(*Find(h), gdi::Region::FromRect(r), bErase != FALSE);
    }
    PaintDesktop();
    return;
  }
  Window* w = Find(hWnd);
  if (!w) return;
  const POINT o = ClientOrigin(*w);
  RECT r = ClientScreenRect(*w);
  if (lpRect) {
    r = Intersection(RECT{INT(lpRect->left + o.x), INT(lpRect->top + o.y), INT(lpRect->right + o.x),
                          INT(lpRect->bottom + o.y)},
                     r);
  }
  const gdi::Region area = gdi::Region::FromRect(r);
  // Without WS_CLIPCHILDREN the window paints over its children, so they repaint too.
  if (w->style & WS_CLIPCHILDREN) {
    InvalidateClient(*w, area, bErase != FALSE);
  } else {
    for (HWND h : Subtree(hWnd)) InvalidateClient(*Find(h), area, bErase != FALSE);
  }
  PaintDesktop();
}

void WINAPI ValidateRect(HWND hWnd, LPCRECT lpRect) {
  Window* w = Find(hWnd);
  if (!w) return;
  if (w->ncUpdate) {  // validating never leaves the frame unpainted
    w->ncUpdate = false;
    SendMessage(hWnd, WM_NCPAINT, 1, 0);
    if (!(w = Find(hWnd))) return;
  }
  if (lpRect) {
    w->update.Subtract(*lpRect);
  } else {
    w->update = gdi::Region{};
  }
  if (w->update.Empty()) w->erase = false;
}

void WINAPI UpdateWindow(HWND hWnd) {
  for (HWND h : Subtree(hWnd)) {
    Window* w = Find(h);
    if (w && Shows(*w) && (!w->update.Empty() || w->ncUpdate)) SendMessage(h, WM_PAINT, 0, 0);
  }
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  const bool pending = !w->update.Empty();
  if (lpRect) *lpRect = w->update.Bounds();
  if (bErase && pending && w->erase) {
    w->erase = false;
    const HDC hdc = UpdateDc(*w);
    SendMessage(hWnd, WM_ERASEBKGND, hdc, 0);
    ReleaseDC(hWnd, hdc);
  }
  return pending ? TRUE : FALSE;
}

// Validates the update region; a pending erase request comes first, with the same DC.
HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  Window* w = Find(hWnd);
  if (!w || !lpPaint) return NULL_HANDLE;
  if (w->ncUpdate) {
    w->ncUpdate = false;
    SendMessage(hWnd, WM_NCPAINT, 1, 0);
    if (!(w = Find(hWnd))) return NULL_HANDLE;
  }
  *lpPaint = PAINTSTRUCT{};
  const HDC hdc = UpdateDc(*w);
  const bool erase = w->erase;
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = w->update.Bounds();
  w->update = gdi::Region{};
  w->erase = false;
  if (erase) lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
  return hdc;
}

void WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint) ReleaseDC(hWnd, lpPaint->hdc);
}
