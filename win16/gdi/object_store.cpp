// The object store: every GDI object lives here under a handle of the kernel's.

#include "win16/gdi/object_store.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/handles.h"

#include <algorithm>
#include <utility>

namespace win16::gdi {

namespace {

kernel::Booted<ObjectStore> store("GDI");

}  // namespace

ObjectStore& TheObjects() { return *store; }

void StartObjects() { store.Start(); }
void StopObjects() { store.Stop(); }

HANDLE AddObject(Object object) {
  const HANDLE handle = kernel::AllocateHandle();
  if (handle != NULL_HANDLE) TheObjects().objects.emplace(handle, std::move(object));
  return handle;
}

void RemoveObject(HANDLE handle) {
  if (TheObjects().objects.erase(handle)) kernel::ReleaseHandle(handle);
}

bool IsStock(HANDLE handle) {
  const auto& stock = TheObjects().stock;
  return handle != NULL_HANDLE && std::find(stock.begin(), stock.end(), handle) != stock.end();
}

}  // namespace win16::gdi
