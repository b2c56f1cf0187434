// Modules: the program's own, known by its instance handle, and the optional pen system, whose
// procedures GetProcAddress finds by name.
#include "win16/kernel/module.h"

#include "win16/kernel/booted.h"
#include "win16/kernel/handles.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win16::kernel {
namespace {

struct PenSystem {
  HMODULE module = NULL_HANDLE;
  std::map<std::string, FARPROC> procedures;
};

struct Modules {
  std::map<HINSTANCE, const MODULEDEFINITION*> instances;
  PenSystem pen;
};

Booted<Modules> modules("the modules");

Modules& TheModules() { return *modules; }

}  // namespace

HINSTANCE LoadModule(const MODULEDEFINITION& module) {
  HINSTANCE instance = AllocateHandle();
  if (instance != NULL_HANDLE) TheModules().instances[instance] = &module;
  return instance;
}

const MODULEDEFINITION* FindModule(HINSTANCE instance) {
  const auto& instances = TheModules().instances;
  auto it = instances.find(instance);
  return it == instances.end() ? nullptr : it->second;
}

HMODULE InstallPenSystem(std::map<std::string, FARPROC> procedures) {
  RemovePenSystem();
  PenSystem& pen = TheModules().pen;
  pen.module = AllocateHandle();
  pen.procedures = std::move(procedures);
  return pen.module;
}

void RemovePenSystem() {
  PenSystem& pen = TheModules().pen;
  ReleaseHandle(pen.module);
  pen = PenSystem{};
}

HMODULE PenSystemModule() { return TheModules().pen.module; }

void StartModules() { modules.Start(); }
void StopModules() { modules.Stop(); }

}  // namespace win16::kernel

// No code segments move on this platform, so a procedure needs no instance thunk: the procedure
// itself serves, and there is nothing to free.
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE /*hInstance*/) { return lpProc; }

void WINAPI FreeProcInstance(FARPROC /*lpProc*/) {}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  const auto& pen = win16::kernel::TheModules().pen;
  // Procedures are exported by name only; an ordinal (a number in the name pointer) finds none.
  if (hModule == NULL_HANDLE || hModule != pen.module || lpProcName == nullptr ||
      IS_INTRESOURCE(lpProcName)) {
    return nullptr;
  }
  auto it = pen.procedures.find(lpProcName);
  return it == pen.procedures.end() ? nullptr : it->second;
}

INT WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, INT nBufferMax) {
  if (lpBuffer == nullptr || nBufferMax <= 0) return 0;
  lpBuffer[0] = '\0';
  const MODULEDEFINITION* module = win16::kernel::FindModule(hInstance);
  if (module == nullptr || module->strings == nullptr) return 0;
  const STRINGRESOURCE* end = module->strings + module->stringCount;
  const STRINGRESOURCE* found =
      std::find_if(module->strings, end, [uID](const STRINGRESOURCE& s) { return s.id == uID; });
  if (found == end || found->text == nullptr) return 0;
  size_t count = std::min(std::strlen(found->text), static_cast<size_t>(nBufferMax - 1));
  std::memcpy(lpBuffer, found->text, count);
  lpBuffer[count] = '\0';
  return static_cast<INT>(count);
}
