// Window classes and windows: the records, the window tree, and what happens to the windows.
#pragma once

#include "win16/gdi/dc.h"
#include "win16/gdi/region.h"

#include <win16/win16.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win16::user {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  INT clsExtra = 0;
  INT wndExtra = 0;
  HINSTANCE instance = NULL_HANDLE;
  HICON icon = NULL_HANDLE;
  HCURSOR cursor = NULL_HANDLE;
  HBRUSH background = NULL_HANDLE;
};

// The screen pixels under a shown CS_SAVEBITS window.
struct SavedBits {
  RECT rect{};                  // screen rectangle the pixels came from
  std::vector<uint8_t> pixels;  // rect's pixels, row by row
  gdi::Region valid;            // the part that still shows what lies below the window
};

struct Window {
  HWND handle = NULL_HANDLE;
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = NULL_HANDLE;
  HWND parent = NULL_HANDLE;  // the desktop for top-level windows
  HWND owner = NULL_HANDLE;   // top-level windows only
  WORD id = 0;
  RECT rect{};    // window rectangle, in the parent's client coordinates
  RECT client{};  // client rectangle, in the parent's client coordinates
  std::string text;
  std::vector<uint8_t> extra;  // cbWndExtra bytes
  std::vector<HWND> children;  // top of the z-order first

  gdi::Region update;     // client coordinates
  bool erase = false;     // WM_ERASEBKGND pending for the update region
  bool ncUpdate = false;  // the frame needs painting (WM_NCPAINT before the next WM_PAINT)
  std::optional<SavedBits> saved;
  bool destroying = false;

  // Visible regions and the saved pixels that stand for what windows above hide of the window,
  // valid while `cacheGeneration` equals the geometry generation.
  uint32_t cacheGeneration = 0;
  gdi::Region visibleWindow, visibleClient;
  std::vector<gdi::SavedPixels> hiddenWindow, hiddenClient;
};

// Classes --------------------------------------------------------------------------------------

// The class of that name, preferring one registered by `instance`.
const WindowClass* FindClass(const char* name, HINSTANCE instance);

// Windows --------------------------------------------------------------------------------------

Window* Find(HWND hwnd);  // nullptr for anything that is not a live window
HWND DesktopHandle();
Window& Desktop();
bool IsProgramWindow(HWND hwnd);  // a live window other than the desktop
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
// The window and everything below it in the tree, level by level (so parents come before
// their children), each level in z-order.
std::vector<HWND> Subtree(HWND root);
// The program's top-level windows, top of the z-order first.
std::vector<HWND> TopLevelWindows();
// Every top-level window that `owner` owns, directly or through other owned windows.
std::vector<HWND> OwnedWindows(HWND owner);

// The records' keeping: the window calls (window_calls.cpp) add and remove classes and windows
// here.
const WindowClass* AddClass(std::unique_ptr<WindowClass> c);
bool RemoveClass(const WindowClass* c);  // false while windows of the class exist
Window& AddWindow(std::unique_ptr<Window> w);
void RemoveWindow(HWND hwnd);  // the record only; its handle stays taken
WindowClass& DesktopClass();
void SetDesktop(HWND hwnd);

// Notifications --------------------------------------------------------------------------------

// The parts of USER that keep something per window, or follow the windows (the focus, the
// cursor), learn here what happens to them instead of being called by name: each adds its
// listener at its Start, and listeners run in the order they were added.  Any member may be null.
struct WindowListener {
  // A tree of windows is about to be destroyed (before its WM_DESTROY).
  void (*destroying)(HWND root) = nullptr;
  // A window of a destroyed tree, after every WM_NCDESTROY and before its record goes.
  void (*gone)(HWND hwnd) = nullptr;
  // The tree is gone; `owner` owned its root.
  void (*destroyed)(HWND root, HWND owner) = nullptr;
  // A window was disabled (it takes no input now).
  void (*disabled)(HWND hwnd) = nullptr;
  // A top-level window was shown or placed, and asks to become the active window.
  void (*activating)(HWND hwnd) = nullptr;
  // A window was hidden; `owner` owns it.
  void (*hidden)(HWND hwnd, HWND owner) = nullptr;
  // Windows were shown, hidden, moved, sized, restacked or destroyed.
  void (*rearranged)() = nullptr;
};
void AddWindowListener(const WindowListener& listener);
const std::vector<WindowListener>& WindowListeners();

// Tells every listener that has it: Notify<&WindowListener::gone>(hwnd).
template <auto Member, typename... Args>
void Notify(Args... args) {
  for (const WindowListener& listener : WindowListeners()) {
    if (listener.*Member) (listener.*Member)(args...);
  }
}

// What showing, hiding, moving and destroying windows asks of painting (paint.cpp), which
// installs it at its Start, so that the window core calls painting without depending on it.
struct Painting {
  // CS_SAVEBITS: keeps the screen under a window being shown.
  void (*saveBitsUnder)(Window& w) = nullptr;
  // Puts back, within `area`, what is still valid of the window's saved pixels; that part.
  gdi::Region (*restoreBits)(Window& w, const gdi::Region& area) = nullptr;
  // The window's saved pixels within `area` no longer hold what lies below it.
  void (*dropSavedBits)(Window& w, const gdi::Region& area) = nullptr;
  // A window no longer covers `area`: what shows there now is invalidated with erase.
  void (*uncover)(const gdi::Region& area) = nullptr;
  // The window and its descendants need painting within `area`.
  void (*invalidateSubtree)(HWND hwnd, const gdi::Region& area) = nullptr;
};
void SetPainting(const Painting& painting);
const Painting& ThePainting();

// Lifecycle ------------------------------------------------------------------------------------

// Boot starts the window records, and once the rest of USER runs, makes the desktop with the
// arrow cursor (which paints the screen; window_calls.cpp).  Shutdown drops every record.
void StartWindows();
void MakeDesktop(HCURSOR arrow);
void StopWindows();

}  // namespace win16::user
