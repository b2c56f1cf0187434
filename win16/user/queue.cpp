// The message queue and the calls that run message loops: posting and sending, GetMessage and
// PeekMessage, translating keys to characters, dispatching; registered messages; and the
// tokens that carry pointers in an LPARAM.

#include "win16/user/queue.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/host.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"
#include "win16/user/paint.h"
#include "win16/user/timers.h"
#include "win16/user/window.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>

namespace win16::user {

namespace {

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  INT quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPos{};
};

kernel::Booted<Queue> queue("the message queue");

Queue& TheQueue() { return *queue; }

// Registered message numbers, shared with class atoms: one number per text, whatever its case.
struct Atoms {
  std::map<std::string, UINT> numbers;
  UINT next = 0xC000;
};

kernel::Booted<Atoms> atoms("the atoms");

Atoms& TheAtoms() { return *atoms; }

// Tokens for pointers.  A pointer keeps its token for the whole run, so the table holds one
// entry per distinct pointer that ever travelled in a message.
struct Tokens {
  std::unordered_map<const void*, LPARAM> byPointer;
  std::vector<const void*> pointers;  // token n names pointers[n - 1]
};

kernel::Booted<Tokens> tokens("the message tokens");

Tokens& TheTokens() { return *tokens; }

}  // namespace

bool Filter::AcceptsWindow(HWND h) const {
  return hwnd == NULL_HANDLE || IsSelfOrDescendant(hwnd, h);
}

bool Filter::AcceptsMessage(UINT message) const {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool TakeMessage(MSG& msg, const Filter& filter, bool remove) {
  Queue& q = TheQueue();
  bool found = false;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (filter.Accepts(it->hwnd, it->message)) {
      msg = *it;
      if (remove) q.posted.erase(it);
      found = true;
      break;
    }
  }
  if (!found && q.quit && filter.AcceptsMessage(WM_QUIT)) {
    msg = MSG{NULL_HANDLE, WM_QUIT, WPARAM(q.quitCode), 0, kernel::Now(), CursorPosition()};
    if (remove) q.quit = false;
    found = true;
  }
  found = found || TakeInputMessage(msg, filter, remove) || FindPaintMessage(filter, msg) ||
          TakeTimerMessage(msg, filter, remove);
  if (found) {
    q.lastTime = msg.time;
    q.lastPos = msg.pt;
  }
  return found;
}

void PurgeMessages(HWND hwnd) {
  std::erase_if(TheQueue().posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void StartQueue() {
  queue.Start();
  atoms.Start();
  tokens.Start();
  AddWindowListener({.gone = PurgeMessages});
}

void StopQueue() {
  tokens.Stop();
  atoms.Stop();
  queue.Stop();
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LPARAM WINAPI PtrToLParam(const void* p) {
  if (!p) return 0;
  Tokens& t = TheTokens();
  const auto [it, added] = t.byPointer.try_emplace(p, LPARAM(t.pointers.size() + 1));
  if (added) t.pointers.push_back(p);
  return it->second;
}

LPVOID WINAPI LParamToPtr(LPARAM lParam) {
  const Tokens& t = TheTokens();
  if (lParam <= 0 || size_t(lParam) > t.pointers.size()) return nullptr;
  return const_cast<void*>(t.pointers[size_t(lParam) - 1]);
}

// Waits through the host until a message passes the filter.
BOOL WINAPI GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  const Filter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
  MSG msg{};
  while (!TakeMessage(msg, filter, true)) HostIdle(NextTimerDue(filter));
  if (lpMsg) *lpMsg = msg;
  return msg.message != WM_QUIT;
}

BOOL WINAPI PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                        UINT wRemoveMsg) {
  MSG msg{};
  if (!TakeMessage(msg, Filter{hWnd, wMsgFilterMin, wMsgFilterMax},
                   (wRemoveMsg & PM_REMOVE) != 0)) {
    return FALSE;
  }
  if (lpMsg) *lpMsg = msg;
  return TRUE;
}

BOOL WINAPI WaitMessage() {
  const Filter all;
  MSG msg;
  while (!TakeMessage(msg, all, false)) HostIdle(NextTimerDue(all));
  return TRUE;
}

// A message posted to no window goes to the program's queue itself.
BOOL WINAPI PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != NULL_HANDLE && !Find(hWnd)) return FALSE;
  TheQueue().posted.push_back(MSG{hWnd, msg, wParam, lParam, kernel::Now(), CursorPosition()});
  return TRUE;
}

LRESULT WINAPI SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w || !w->proc) return 0;
  return w->proc(hWnd, msg, wParam, lParam);
}

void WINAPI PostQuitMessage(INT nExitCode) {
  Queue& q = TheQueue();
  q.quit = true;
  q.quitCode = nExitCode;
}

// A key press posts the characters that the user's layout made of it, or else the control
// character it makes: WM_CHAR, or WM_SYSCHAR for a system key, each with the key's lParam.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  std::string chars;
  if (const std::string* typed = LayoutCharactersOf(*lpMsg)) {
    chars = *typed;
  } else {
    const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    const int ch = ControlCharacterOf(lpMsg->wParam, control);
    if (ch >= 0) chars.push_back(char(ch));
  }
  for (const char c : chars) {
    PostMessage(lpMsg->hwnd, message, WPARAM(static_cast<unsigned char>(c)), lpMsg->lParam);
  }
  return !chars.empty();
}

LRESULT WINAPI DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    if (TIMERPROC proc = TimerProcOf(lpMsg->lParam)) {
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, kernel::Now());
      return 0;
    }
  }
  return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT WINAPI RegisterWindowMessage(LPCSTR lpString) {
  if (!lpString || !*lpString) return 0;
  std::string key(lpString);
  AnsiUpper(key.data());
  Atoms& atoms = TheAtoms();
  if (const auto it = atoms.numbers.find(key); it != atoms.numbers.end()) return it->second;
  if (atoms.next == 0) return 0;  // all of 0xC000..0xFFFF are taken
  const UINT number = atoms.next;
  atoms.next = number == 0xFFFF ? 0 : UINT(number + 1);
  atoms.numbers.emplace(std::move(key), number);
  return number;
}

DWORD WINAPI GetMessagePos() {
  const POINT p = TheQueue().lastPos;
  return DWORD(MAKELONG(p.x, p.y));
}

LONG WINAPI GetMessageTime() { return LONG(TheQueue().lastTime); }
