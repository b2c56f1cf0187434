// Where windows lie and what of them shows: coordinates, visible regions, z-order, showing,
// hiding, moving and sizing.

#include "win16/user/geometry.h"
#include "win16/gdi/screen.h"
#include "win16/user/window.h"

#include <algorithm>

namespace win16::user {

namespace {

// Keeps the placement of windows in each window's `rect`, `client`, style and the parent's
// `children` list, top first, and works out from these what shows on the screen. Changes go
// through ShowWindow, SetWindowPos and the z-order functions, which then call GeometryChanged to
// raise this counter; the next VisibleRegion or HiddenSavedPixels call finds its window's cache
// out of date and Refresh rebuilds it. Repainting is decided by comparing the CoveredRegion taken
// before a change with the one after it. Messages sent on the way run window procedures that may
// destroy the window, so it is looked up again by handle afterwards.
uint32_t generation = 1;

// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 19 but not 20, and an
// empty one holds no point.
bool Contains(const RECT& r, POINT pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

bool Skipped(const std::vector<HWND>& skip, HWND hwnd) {
  return std::find(skip.begin(), skip.end(), hwnd) != skip.end();
}

// A point on the window's frame, outside its client area, belongs to the window itself, so its
// children are not tried. Otherwise the first match in top-first order is followed down.
HWND Descend(HWND hwnd, POINT pt, const std::vector<HWND>& skip) {
  Window* w = Find(hwnd);
  if (!Contains(ClientScreenRect(*w), pt)) return hwnd;
  for (HWND c : w->children) {
    Window* child = Find(c);
    if (!(child->style & WS_VISIBLE) || Skipped(skip, c)) continue;
    if (!Contains(WindowScreenRect(*child), pt)) continue;
    // The search ends here: siblings below the disabled child are not tried, even where they also
    // hold the point.
    if (child->style & WS_DISABLED) return hwnd;
    return Descend(c, pt, skip);
  }
  return hwnd;
}

// Topmost windows lie above all others, and owned windows above their owners.
void NormalizeTopLevel() {
  std::vector<HWND>& list = Desktop().children;
  std::stable_partition(list.begin(), list.end(),
                        [](HWND h) { return (Find(h)->exStyle & WS_EX_TOPMOST) != 0; });
  // Each pass lifts one owned window to just above its owner: with B owned by A, [A, B] becomes
  // [B, A]. This runs after the partition, so an owned window follows a topmost owner even without
  // the style itself. The bound on passes ends the loop even if owners form a ring.
  for (size_t pass = 0; pass <= list.size() * list.size(); ++pass) {
    bool moved = false;
    for (size_t i = 0; i < list.size() && !moved; ++i) {
      const HWND owner = Find(list[i])->owner;
      const auto o = std::find(list.begin(), list.end(), owner);
      if (owner == NULL_HANDLE || o == list.end() || size_t(o - list.begin()) > i) continue;
      const HWND h = list[i];
      // The owner stands before `i`, so erasing at `i` leaves the iterator `o` valid for the
      // insertion.
      list.erase(list.begin() + i);
      list.insert(o, h);
      moved = true;
    }
    if (!moved) break;
  }
}

// Owned windows change band together with their owner. Only the styles change here; the
// PlaceInZOrder call that follows in Restack reorders the list and marks the geometry as changed.
void SetTopmost(HWND hwnd, bool topmost) {
  std::vector<HWND> group = OwnedWindows(hwnd);
  group.push_back(hwnd);
  for (HWND h : group) {
    Window* w = Find(h);
    w->exStyle = topmost ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
  }
}

void Restack(HWND hwnd, HWND after) {
  Window* w = Find(hwnd);
  const bool topLevel = IsTopLevel(*w);
  if (after == HWND_BOTTOM) {
    PlaceAtBottom(hwnd);
    return;
  }
  if (topLevel && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
    SetTopmost(hwnd, after == HWND_TOPMOST);
    PlaceInZOrder(hwnd, std::nullopt);
    return;
  }
  Window* a = Find(after);
  // An `after` that is unknown, has another parent or is the window itself cannot give a position,
  // so the window goes to the top of its band instead.
  if (after != HWND_TOP && a && a->parent == w->parent && after != hwnd) {
    PlaceInZOrder(hwnd, after);
  } else {
    PlaceInZOrder(hwnd, std::nullopt);
  }
}

void Show(HWND hwnd, bool activate) {
  SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  // The window is looked up only after WM_SHOWWINDOW, since its procedure may have destroyed it or
  // already shown it.
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_VISIBLE)) return;
  const bool topLevel = IsTopLevel(*w);
  if (activate && topLevel) PlaceInZOrder(hwnd, std::nullopt);
  w->style |= WS_VISIBLE;
  GeometryChanged();
  if (Shows(*w)) {
    // The pixels below are saved before the window is invalidated, so that they are not its own.
    if (w->cls->style & CS_SAVEBITS) ThePainting().saveBitsUnder(*w);
    ThePainting().invalidateSubtree(hwnd, gdi::Region::FromRect(WindowScreenRect(*w)));
  }
  if (activate && topLevel) Notify<&WindowListener::activating>(hwnd);
}

void Hide(HWND hwnd) {
  SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return;
  const HWND owner = w->owner;
  const bool shown = Shows(*w);
  // Measured while the window still has WS_VISIBLE; once the style is cleared, its visible regions
  // come out empty.
  gdi::Region covered = shown ? CoveredRegion(hwnd) : gdi::Region{};
  const gdi::Region restored = shown ? ThePainting().restoreBits(*w, covered) : gdi::Region{};
  // The cached hidden pixels of windows below may point into this buffer, so GeometryChanged has
  // to follow before they are used again.
  w->saved.reset();
  w->style &= ~WS_VISIBLE;
  GeometryChanged();
  // A hidden window has nothing left to paint, so pending updates are dropped for it and its
  // descendants.
  for (HWND h : Subtree(hwnd)) {
    Window* d = Find(h);
    d->update = gdi::Region{};
    d->erase = false;
  }
  // What the saved pixels put back needs no repaint; only the rest is uncovered.
  covered.Subtract(restored);
  ThePainting().uncover(covered);
  Notify<&WindowListener::hidden>(hwnd, owner);
}

}  // namespace

void GeometryChanged() { ++generation; }

// Each `client` is relative to the parent's client area, so the offsets add up along the
// ancestors: a child's client area at (5, 5) in a top-level one at (10, 30) starts at (15, 35),
// given a desktop at (0, 0).
POINT ClientOrigin(const Window& w) {
  POINT origin{w.client.left, w.client.top};
  for (const Window* p = Find(w.parent); p; p = Find(p->parent)) {
    origin.x = INT(origin.x + p->client.left);
    origin.y = INT(origin.y + p->client.top);
  }
  return origin;
}

namespace {

// A rectangle in the parent's client coordinates, in screen coordinates.
RECT ToScreen(const Window& w, RECT r) {
  if (const Window* p = Find(w.parent)) {
    const POINT o = ClientOrigin(*p);
    r.left = INT(r.left + o.x);
    r.right = INT(r.right + o.x);
    r.top = INT(r.top + o.y);
    r.bottom = INT(r.bottom + o.y);
  }
  return r;
}

}  // namespace

RECT WindowScreenRect(const Window& w) { return ToScreen(w, w.rect); }
RECT ClientScreenRect(const Window& w) { return ToScreen(w, w.client); }

bool Shows(const Window& w) {
  for (const Window* c = &w; c; c = Find(c->parent)) {
    if (!(c->style & WS_VISIBLE)) return false;
  }
  return true;
}

namespace {

// Of `reach` (what the window would show with no top-level window above its own), each pixel
// belongs to the lowest of the top-level windows [first, last) (top first) that covers it; a
// saving window's part lands in its saved pixels where they still hold what lies below it.
void LayHidden(std::vector<HWND>::const_iterator first, std::vector<HWND>::const_iterator last,
               gdi::Region reach, std::vector<gdi::SavedPixels>& out) {
  // Goes from the lowest window above upwards. Where B lies directly over the window and A over B,
  // the pixels under both go to B, because A's saved pixels hold B's picture there.
  for (auto it = last; it != first && !reach.Empty();) {
    Window& above = *Find(*--it);
    if (!(above.style & WS_VISIBLE)) continue;
    const RECT r = WindowScreenRect(above);
    if (above.saved) {
      SavedBits& bits = *above.saved;
      gdi::SavedPixels part{bits.pixels.data(), bits.rect, reach};
      part.clip.Intersect(r);
      part.clip.Intersect(bits.valid);
      if (!part.clip.Empty()) out.push_back(std::move(part));
    }
    // Taken away even when this window saved nothing or its saved pixels are no longer valid
    // there: such drawing lands nowhere and must not reach a higher window's saved pixels.
    reach.Subtract(r);
  }
}

// Works out the window's visible regions and where its hidden parts land, once per geometry
// generation.
void Refresh(Window& w) {
  const Window& desktop = Desktop();
  if (w.cacheGeneration == generation) return;
  // Marked as current before the visibility test, so a hidden window caches empty regions too.
  w.cacheGeneration = generation;
  w.visibleWindow = gdi::Region{};
  w.visibleClient = gdi::Region{};
  w.hiddenWindow.clear();
  w.hiddenClient.clear();
  if (!Shows(w)) return;
  gdi::Region& whole = w.visibleWindow;
  gdi::Region& inner = w.visibleClient;
  whole = gdi::Region::FromRect(WindowScreenRect(w));
  inner = gdi::Region::FromRect(ClientScreenRect(w));
  whole.Intersect(desktop.rect);
  inner.Intersect(desktop.rect);
  auto clipOut = [&](const Window& other) {
    const RECT r = WindowScreenRect(other);
    whole.Subtract(r);
    inner.Subtract(r);
  };
  const Window* top = &w;  // the window's top-level window, or the desktop
  // Climbs to the top-level window, clipping to each parent's client area except the desktop's.
  // WS_CLIPSIBLINGS counts for child ancestors as well as for the window itself, and only siblings
  // earlier in the list, those above, are cut out.
  for (const Window* c = &w; c->parent != NULL_HANDLE; c = Find(c->parent)) {
    const Window& parent = *Find(c->parent);
    if (parent.parent != NULL_HANDLE) {
      const RECT pc = ClientScreenRect(parent);
      whole.Intersect(pc);
      inner.Intersect(pc);
    }
    if (IsTopLevel(*c)) {
      top = c;
    } else if (c->style & WS_CLIPSIBLINGS) {
      for (HWND s : parent.children) {
        if (s == c->handle) break;
        if (const Window& sibling = *Find(s); sibling.style & WS_VISIBLE) clipOut(sibling);
      }
    }
  }
  // The desktop's children are the top-level windows, all of them above it.
  if ((w.style & WS_CLIPCHILDREN) && w.parent != NULL_HANDLE) {
    for (HWND h : w.children) {
      if (const Window& child = *Find(h); child.style & WS_VISIBLE) clipOut(child);
    }
  }
  const std::vector<HWND>& tops = desktop.children;
  const auto first = tops.begin();
  const auto last = top == &desktop ? tops.end() : std::find(first, tops.end(), top->handle);
  // This must come before the loop below removes the windows above, since LayHidden needs the
  // parts they hide still in `whole` and `inner`.
  if (std::any_of(first, last, [](HWND h) { return Find(h)->saved.has_value(); })) {
    LayHidden(first, last, whole, w.hiddenWindow);
    LayHidden(first, last, inner, w.hiddenClient);
  }
  for (auto it = first; it != last; ++it) {
    if (const Window& above = *Find(*it); above.style & WS_VISIBLE) clipOut(above);
  }
}

}  // namespace

// The reference is to the window's cache, which a later call rewrites once the geometry has
// changed; copy the region to keep it across a change.
const gdi::Region& VisibleRegion(Window& w, bool client) {
  Refresh(w);
  return client ? w.visibleClient : w.visibleWindow;
}

const std::vector<gdi::SavedPixels>& HiddenSavedPixels(Window& w, bool client) {
  Refresh(w);
  return client ? w.hiddenClient : w.hiddenWindow;
}

// The descendants are added because a window with WS_CLIPCHILDREN leaves its children out of its
// own region. Hidden ones add nothing.
gdi::Region CoveredRegion(HWND hwnd) {
  gdi::Region covered;
  for (HWND h : Subtree(hwnd)) covered.Add(VisibleRegion(*Find(h), false));
  return covered;
}

HWND WindowAtPoint(POINT pt, const std::vector<HWND>& skip) {
  for (HWND h : Desktop().children) {
    Window* w = Find(h);
    if (!(w->style & WS_VISIBLE) || Skipped(skip, h)) continue;
    if (!Contains(WindowScreenRect(*w), pt)) continue;
    if (w->style & WS_DISABLED) return NULL_HANDLE;
    return Descend(h, pt, skip);
  }
  return Skipped(skip, DesktopHandle()) ? NULL_HANDLE : DesktopHandle();
}

void PlaceInZOrder(HWND hwnd, std::optional<HWND> after) {
  Window* w = Find(hwnd);
  Window* p = w ? Find(w->parent) : nullptr;
  if (!p) return;
  std::vector<HWND>& list = p->children;
  // The window leaves the list first, so `after` is searched for among the others only; if it is
  // not found, the window goes to the front.
  std::erase(list, hwnd);
  auto at = list.begin();
  if (after) {
    const auto it = std::find(list.begin(), list.end(), *after);
    at = it == list.end() ? list.begin() : it + 1;
  } else if (IsTopLevel(*w) && !(w->exStyle & WS_EX_TOPMOST)) {
    // Below the last topmost window: in [T1, T2, A], with T1 and T2 topmost, the position is 2,
    // just above A.
    at = std::find_if(list.begin(), list.end(),
                      [](HWND h) { return !(Find(h)->exStyle & WS_EX_TOPMOST); });
  }
  list.insert(at, hwnd);
  if (IsTopLevel(*w)) NormalizeTopLevel();
  GeometryChanged();
}

void PlaceAtBottom(HWND hwnd) {
  Window* w = Find(hwnd);
  Window* p = w ? Find(w->parent) : nullptr;
  if (!p) return;
  std::erase(p->children, hwnd);
  p->children.push_back(hwnd);
  // A topmost window does not stay at the very end: [T1, A, T2] is sorted back to [T1, T2, A], so
  // it is lowest in its own band.
  if (IsTopLevel(*w)) NormalizeTopLevel();
  GeometryChanged();
}

void RaiseWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  const gdi::Region before = CoveredRegion(hwnd);
  PlaceInZOrder(hwnd, std::nullopt);
  gdi::Region gained = CoveredRegion(hwnd);
  // Only what was covered before and shows now is invalidated; the parts already in view keep
  // their pixels.
  gained.Subtract(before);
  ThePainting().invalidateSubtree(hwnd, gained);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// The result is whether the window was visible before, not whether the call succeeded. A window
// already visible gets no WM_SHOWWINDOW, at most the activation.
BOOL WINAPI ShowWindow(HWND hWnd, INT nCmdShow) {
  Window* w = Find(hWnd);
  if (!w || hWnd == DesktopHandle()) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    if (wasVisible) Hide(hWnd);
  } else {
    const bool activate = IsTopLevel(*w) && nCmdShow != SW_SHOWNA &&
                          nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE &&
                          nCmdShow != SW_MINIMIZE;
    if (!wasVisible) {
      Show(hWnd, activate);
    } else if (activate) {
      Notify<&WindowListener::activating>(hWnd);
    }
  }
  // Among the listeners is RefreshCursor in input.cpp, which looks again at which window is under
  // the cursor.
  Notify<&WindowListener::rearranged>();
  return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, INT x, INT y, INT cx, INT cy,
                         UINT uFlags) {
  Window* w = Find(hWnd);
  // The desktop has no parent, and the code below uses the parent's list of children without a
  // test.
  if (!w || hWnd == DesktopHandle()) return FALSE;
  const bool shown = Shows(*w);
  const gdi::Region before = shown ? CoveredRegion(hWnd) : gdi::Region{};
  const RECT old = w->rect;
  RECT r = old;
  if (!(uFlags & SWP_NOMOVE)) {
    r = RECT{x, y, INT(x + (old.right - old.left)), INT(y + (old.bottom - old.top))};
  }
  if (!(uFlags & SWP_NOSIZE)) {
    // The size is applied from the new corner: {10, 10, 110, 60} moved to (20, 30) is {20, 30,
    // 120, 80}, and sized to 50 by 40 it is {20, 30, 70, 70}. A negative size counts as 0.
    r.right = INT(r.left + std::max<INT>(cx, 0));
    r.bottom = INT(r.top + std::max<INT>(cy, 0));
  }
  gdi::Region restored;
  const bool moved = r.left != old.left || r.top != old.top;
  const bool sized =
      r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top;
  if (moved || sized) {
    RECT client = w->client;
    if (sized) {
      client = r;
      // The procedure receives the new window rectangle and turns it into the client rectangle. A
      // move alone skips the message and shifts the old client area by the same distance.
      SendMessage(hWnd, WM_NCCALCSIZE, FALSE, PtrToLParam(&client));
      if (!(w = Find(hWnd))) return FALSE;
    } else {
      client.left = INT(client.left + r.left - old.left);
      client.right = INT(client.right + r.left - old.left);
      client.top = INT(client.top + r.top - old.top);
      client.bottom = INT(client.bottom + r.top - old.top);
    }
    // A window that keeps the pixels under it puts them back at the place it leaves, and keeps
    // those under its new place instead: what lies behind it need not repaint.
    const bool keepsBits = shown && !(uFlags & SWP_NOREDRAW) && (w->cls->style & CS_SAVEBITS);
    // This comes before `rect` changes and `saved` is reset, while the window still describes the
    // old place and holds its pixels.
    if (keepsBits) restored = ThePainting().restoreBits(*w, before);
    w->rect = r;
    w->client = client;
    w->saved.reset();
    GeometryChanged();
    if (keepsBits) {
      ThePainting().saveBitsUnder(*w);
      // Where the old place could not be put back it still shows this window.
      gdi::Region stale = before;
      stale.Subtract(restored);
      ThePainting().dropSavedBits(*w, stale);
    }
  }
  // A copy, since Restack changes the list itself. Comparing the two shows whether the order
  // really changed, so a request for the place the window already has causes no repaint.
  const std::vector<HWND> stackBefore = Find(w->parent)->children;
  if (!(uFlags & SWP_NOZORDER)) Restack(hWnd, hWndInsertAfter);
  const bool restacked = Find(w->parent)->children != stackBefore;
  if (sized) {
    const RECT c = w->client;
    SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELONG(c.right - c.left, c.bottom - c.top));
  }
  if (moved && (w = Find(hWnd)))
    SendMessage(hWnd, WM_MOVE, 0, MAKELONG(w->client.left, w->client.top));
  if (!(w = Find(hWnd))) return FALSE;

  if ((uFlags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    // Shown without activation, because the common test near the end handles that under
    // SWP_NOACTIVATE.
    Show(hWnd, false);
  } else if ((uFlags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    Hide(hWnd);
  } else if (shown && !(uFlags & SWP_NOREDRAW) && (moved || sized || restacked)) {
    const gdi::Region after = CoveredRegion(hWnd);
    gdi::Region gone = before;
    gone.Subtract(after);
    gone.Subtract(restored);
    // After a move or a new size the whole window is invalidated; after a change of order alone,
    // only what came into view. A window covering 0 to 100 that moves right by 30 uncovers 0 to
    // 30, less what was restored.
    gdi::Region gained = (moved || sized) ? gdi::Region::FromRect(WindowScreenRect(*w)) : after;
    if (!(moved || sized)) gained.Subtract(before);
    ThePainting().uncover(gone);
    ThePainting().invalidateSubtree(hWnd, gained);
  }
  // Looked up once more, as Show and Hide send messages too.
  if ((w = Find(hWnd)) && !(uFlags & SWP_NOACTIVATE) && IsTopLevel(*w) && Shows(*w)) {
    Notify<&WindowListener::activating>(hWnd);
  }
  Notify<&WindowListener::rearranged>();
  return TRUE;
}

// With SWP_NOZORDER the null `hWndInsertAfter` is not used, so the window keeps its place in the
// order.
BOOL WINAPI MoveWindow(HWND hWnd, INT x, INT y, INT nWidth, INT nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, NULL_HANDLE, x, y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = Find(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = WindowScreenRect(*w);
  return TRUE;
}

// The corner is (0, 0) whatever the window's position, so `right` and `bottom` are the width and
// height.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = Find(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect =
      RECT{0, 0, INT(w->client.right - w->client.left), INT(w->client.bottom - w->client.top)};
  return TRUE;
}

// With an unknown window the point is left as it was, and the caller gets no sign of it.
void WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = Find(hWnd);
  if (!w || !lpPoint) return;
  const POINT o = ClientOrigin(*w);
  lpPoint->x = INT(lpPoint->x + o.x);
  lpPoint->y = INT(lpPoint->y + o.y);
}

void WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = Find(hWnd);
  if (!w || !lpPoint) return;
  const POINT o = ClientOrigin(*w);
  lpPoint->x = INT(lpPoint->x - o.x);
  lpPoint->y = INT(lpPoint->y - o.y);
}

// Gives the desktop where no visible window holds the point, and NULL_HANDLE over a disabled
// top-level window.
HWND WINAPI WindowFromPoint(POINT pt) { return WindowAtPoint(pt); }
