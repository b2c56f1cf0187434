// Global memory: zero-filled blocks behind handles from the shared handle space.  Blocks never
// move here, so a lock only counts; a block may be freed while locked, as the platform allows.
#include "win16/kernel/memory.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/handles.h"

#include <win16/win16.h>

#include <map>
#include <memory>
#include <new>

namespace win16::kernel {
namespace {

// The largest block the platform hands out.
constexpr DWORD kMaxBlock = 16u * 1024 * 1024;

struct Block {
  std::unique_ptr<std::byte[]> bytes;
  UINT locks = 0;
};

Booted<std::map<HGLOBAL, Block>> blocks("global memory");

std::map<HGLOBAL, Block>& Blocks() { return *blocks; }

Block* FindBlock(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : &it->second;
}

}  // namespace

void StartMemory() { blocks.Start(); }
void StopMemory() { blocks.Stop(); }

}  // namespace win16::kernel

using win16::kernel::Blocks;
using win16::kernel::FindBlock;

HGLOBAL WINAPI GlobalAlloc(UINT /*uFlags*/, DWORD dwBytes) {
  // Every block is zero-filled, GMEM_ZEROINIT or not: nothing stale is ever handed out.
  if (dwBytes == 0 || dwBytes > win16::kernel::kMaxBlock) return NULL_HANDLE;
  std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[dwBytes]());
  if (!bytes) return NULL_HANDLE;
  HGLOBAL h = win16::kernel::AllocateHandle();
  if (h == NULL_HANDLE) return NULL_HANDLE;
  Blocks().emplace(h, win16::kernel::Block{std::move(bytes), 0});
  return h;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  auto* block = FindBlock(hMem);
  if (!block) return nullptr;
  ++block->locks;
  return block->bytes.get();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  auto* block = FindBlock(hMem);
  if (!block || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (Blocks().erase(hMem) == 0) return hMem;
  win16::kernel::ReleaseHandle(hMem);
  return NULL_HANDLE;
}
