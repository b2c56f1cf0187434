// Message-filter hooks: a chain that the program's modal loops run each message through.

#include "win16/user/hooks.h"

#include "win16/kernel/booted.h"

#include <algorithm>
#include <vector>

namespace win16::user {

namespace {

kernel::Booted<std::vector<HOOKPROC>> chain("the hook chain");  // the head first

std::vector<HOOKPROC>& Chain() { return *chain; }

bool Installed(HOOKPROC proc) {
  const auto& chain = Chain();
  return proc && std::find(chain.begin(), chain.end(), proc) != chain.end();
}

}  // namespace

void StartHooks() { chain.Start(); }
void StopHooks() { chain.Stop(); }

}  // namespace win16::user

using namespace win16::user;

// The new hook goes to the head of the chain; the caller keeps the previous head to pass
// messages on with DefHookProc.
HHOOK WINAPI SetWindowsHook(INT idHook, HOOKPROC lpfn) {
  if (idHook != WH_MSGFILTER || !lpfn) return nullptr;
  auto& chain = Chain();
  const HOOKPROC previous = chain.empty() ? nullptr : chain.front();
  chain.insert(chain.begin(), lpfn);
  return previous;
}

BOOL WINAPI UnhookWindowsHook(INT idHook, HOOKPROC lpfn) {
  if (idHook != WH_MSGFILTER || !Installed(lpfn)) return FALSE;
  auto& chain = Chain();
  chain.erase(std::find(chain.begin(), chain.end(), lpfn));
  return TRUE;
}

LRESULT WINAPI DefHookProc(INT code, WPARAM wParam, LPMSG lpMsg, HHOOK FAR* lplpfnNextHook) {
  if (!lplpfnNextHook || !Installed(*lplpfnNextHook)) return 0;
  return (*lplpfnNextHook)(code, wParam, lpMsg);
}

BOOL WINAPI CallMsgFilter(LPMSG lpMsg, INT nCode) {
  const auto& chain = Chain();
  if (chain.empty()) return FALSE;
  return chain.front()(nCode, 0, lpMsg) != 0 ? TRUE : FALSE;
}
