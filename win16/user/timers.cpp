// Timers.  A timer's period is a whole number of timer resolutions; its due times lie on a grid
// of that period from SetTimer.  WM_TIMER is made only when nothing else waits, and a timer
// that missed several due times gives one message.

#include "win16/user/timers.h"
#include "win16/kernel/booted.h"
#include "win16/kernel/clock.h"
#include "win16/user/input.h"
#include "win16/user/window.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace win16::user {

namespace {

struct Timer {
  HWND hwnd = NULL_HANDLE;
  UINT id = 0;
  uint32_t period = 0;
  uint32_t due = 0;
  TIMERPROC proc = nullptr;
};

struct Timers {
  std::vector<Timer> timers;  // in the order they were set
  UINT nextFreeId = 1;        // for timers without a window
  // WM_TIMER carries its TIMERPROC as a token in lParam: proc n is procs[n - 1].
  std::vector<TIMERPROC> procs;
  std::unordered_map<TIMERPROC, LPARAM> procTokens;
  uint32_t resolution = 55;  // periods round up to a multiple of it
};

kernel::Booted<Timers> timers("the timers");

Timers& TheTimers() { return *timers; }

bool Later(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

uint32_t PeriodOf(UINT elapse) {
  const uint32_t resolution = TheTimers().resolution;
  const uint32_t steps = std::max<uint32_t>(1, (uint32_t(elapse) + resolution - 1) / resolution);
  return steps * resolution;
}

LPARAM ProcToken(TIMERPROC proc) {
  if (!proc) return 0;
  Timers& t = TheTimers();
  const auto [it, added] = t.procTokens.try_emplace(proc, LPARAM(t.procs.size() + 1));
  if (added) t.procs.push_back(proc);
  return it->second;
}

Timer* FindTimer(HWND hwnd, UINT id) {
  auto& timers = TheTimers().timers;
  const auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return it == timers.end() ? nullptr : &*it;
}

}  // namespace

bool TakeTimerMessage(MSG& msg, const Filter& filter, bool remove) {
  if (!filter.AcceptsMessage(WM_TIMER)) return false;
  const uint32_t now = kernel::Now();
  Timer* best = nullptr;
  for (Timer& t : TheTimers().timers) {
    if (Later(t.due, now) || !filter.AcceptsWindow(t.hwnd)) continue;
    if (!best || Later(best->due, t.due)) best = &t;
  }
  if (!best) return false;
  msg = MSG{best->hwnd, WM_TIMER, WPARAM(best->id), ProcToken(best->proc), now, CursorPosition()};
  if (remove) best->due += (uint32_t(now - best->due) / best->period + 1) * best->period;
  return true;
}

std::optional<uint32_t> NextTimerDue(const Filter& filter) {
  if (!filter.AcceptsMessage(WM_TIMER)) return std::nullopt;
  std::optional<uint32_t> next;
  for (const Timer& t : TheTimers().timers) {
    if (filter.AcceptsWindow(t.hwnd) && (!next || Later(*next, t.due))) next = t.due;
  }
  return next;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(TheTimers().timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

TIMERPROC TimerProcOf(LPARAM lParam) {
  const auto& procs = TheTimers().procs;
  return lParam > 0 && size_t(lParam) <= procs.size() ? procs[size_t(lParam) - 1] : nullptr;
}

void StartTimers(uint32_t resolution) {
  timers.Start().resolution = std::max<uint32_t>(resolution, 1);
  AddWindowListener({.gone = KillWindowTimers});
}
void StopTimers() { timers.Stop(); }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// A window's timer replaces the one with the same id and answers that id (1 for id 0, so that
// success is never 0); a timer without a window gets a new id.
UINT WINAPI SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != NULL_HANDLE && !IsProgramWindow(hWnd)) return 0;
  Timers& s = TheTimers();
  const uint32_t period = PeriodOf(uElapse);
  const uint32_t due = kernel::Now() + period;
  if (hWnd != NULL_HANDLE) {
    if (Timer* t = FindTimer(hWnd, nIDEvent)) {
      *t = Timer{hWnd, nIDEvent, period, due, lpTimerFunc};
    } else {
      s.timers.push_back(Timer{hWnd, nIDEvent, period, due, lpTimerFunc});
    }
    return nIDEvent != 0 ? nIDEvent : 1;
  }
  for (UINT tries = 0; tries < 0xFFFF; ++tries) {
    const UINT id = s.nextFreeId;
    s.nextFreeId = id == 0xFFFF ? 1 : UINT(id + 1);
    if (!FindTimer(NULL_HANDLE, id)) {
      s.timers.push_back(Timer{NULL_HANDLE, id, period, due, lpTimerFunc});
      return id;
    }
  }
  return 0;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT uIDEvent) {
  auto& timers = TheTimers().timers;
  const size_t before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
  return timers.size() != before ? TRUE : FALSE;
}
