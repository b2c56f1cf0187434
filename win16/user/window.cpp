// The window records: the classes, the windows of the tree, the listeners of what happens to
// them, and painting's part.

#include "win16/user/window.h"

#include "win16/kernel/booted.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace win16::user {

namespace {

// Holds USER's single set of window records and answers questions about the tree. Windows sit in a
// map by handle, and their parent, owner and child links are handles too, so following a link
// takes another Find, which gives nullptr once the window is gone. The set lives from StartWindows
// to StopWindows and is reached through State(). Adding or removing a record leaves other windows'
// child lists alone; callers keep those in step.
struct Windows {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  WindowClass desktopClass;
  HWND desktop = NULL_HANDLE;
  std::vector<WindowListener> listeners;
  Painting painting;
};

kernel::Booted<Windows> windows("the windows");

Windows& State() { return *windows; }

// Class names compare without regard to case, in the platform's character set.
std::string Folded(const char* name) {
  std::string folded(name);
  AnsiUpper(folded.data());
  return folded;
}

}  // namespace

// Classes --------------------------------------------------------------------------------------

const WindowClass* FindClass(const char* name, HINSTANCE instance) {
  // An integer atom passed in place of a name is no string to read, so it finds nothing.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  const std::string folded = Folded(name);
  const WindowClass* found = nullptr;
  for (const auto& c : State().classes) {
    if (Folded(c->name.c_str()) != folded) continue;
    if (c->instance == instance) return c.get();
    // The first match from another instance is only a fallback. With "Edit" from instance 5 and
    // "EDIT" from 7, "edit" finds the second for 7 and the first for 9.
    if (!found) found = c.get();
  }
  return found;
}

// Windows --------------------------------------------------------------------------------------

Window* Find(HWND hwnd) {
  if (hwnd == NULL_HANDLE) return nullptr;
  const auto& all = State().windows;
  const auto it = all.find(hwnd);
  return it == all.end() ? nullptr : it->second.get();
}

HWND DesktopHandle() { return State().desktop; }

Window& Desktop() {
  Windows& s = State();
  // Throws if no desktop is set, so MakeDesktop must have run.
  return *s.windows.at(s.desktop);
}

bool IsProgramWindow(HWND hwnd) { return hwnd != DesktopHandle() && Find(hwnd) != nullptr; }

bool IsTopLevel(const Window& w) { return w.parent == DesktopHandle(); }

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent != NULL_HANDLE && !IsTopLevel(*w)) w = Find(w->parent);
  return w ? w->handle : NULL_HANDLE;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

std::vector<HWND> Subtree(HWND root) {
  std::vector<HWND> out;
  if (!Find(root)) return out;
  out.push_back(root);
  // The result doubles as the queue: root 1 with children 2 and 3, and 4 under 2, gives 1, 2, 3,
  // 4. It is walked by index because inserting can move the vector's storage.
  for (size_t i = 0; i < out.size(); ++i) {
    const Window* w = Find(out[i]);
    out.insert(out.end(), w->children.begin(), w->children.end());
  }
  return out;
}

std::vector<HWND> TopLevelWindows() { return Desktop().children; }

std::vector<HWND> OwnedWindows(HWND owner) {
  std::vector<HWND> out;
  for (HWND h : Desktop().children) {
    for (Window* w = Find(h); w && w->owner != NULL_HANDLE; w = Find(w->owner)) {
      if (w->owner == owner) {
        out.push_back(h);
        break;
      }
    }
  }
  return out;
}

void AddWindowListener(const WindowListener& listener) { State().listeners.push_back(listener); }

const std::vector<WindowListener>& WindowListeners() { return State().listeners; }

void SetPainting(const Painting& painting) { State().painting = painting; }

const Painting& ThePainting() { return State().painting; }

const WindowClass* AddClass(std::unique_ptr<WindowClass> c) {
  State().classes.push_back(std::move(c));
  // The class stays at this address when the vector grows, which the windows' cls pointers rely
  // on.
  return State().classes.back().get();
}

bool RemoveClass(const WindowClass* c) {
  Windows& s = State();
  for (const auto& [h, w] : s.windows) {
    if (w->cls == c) return false;
  }
  std::erase_if(s.classes, [c](const auto& p) { return p.get() == c; });
  return true;
}

Window& AddWindow(std::unique_ptr<Window> w) {
  const HWND h = w->handle;
  return *State().windows.emplace(h, std::move(w)).first->second;
}

void RemoveWindow(HWND hwnd) { State().windows.erase(hwnd); }

WindowClass& DesktopClass() { return State().desktopClass; }

void SetDesktop(HWND hwnd) { State().desktop = hwnd; }

void StartWindows() { windows.Start(); }
void StopWindows() { windows.Stop(); }

}  // namespace win16::user
