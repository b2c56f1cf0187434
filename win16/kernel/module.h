// Modules known to the platform: the program's own, found through its instance handle, and the
// optional pen system.
#pragma once

#include <win16/win16.h>

#include <map>
#include <string>

namespace win16::kernel {

// Registers a program's module and returns its instance handle.
HINSTANCE LoadModule(const MODULEDEFINITION& module);
// The module of an instance handle, or nullptr.
const MODULEDEFINITION* FindModule(HINSTANCE instance);

// A pen system is absent unless one is installed (tests install stand-ins).  Installing gives it a
// module handle; GetSystemMetrics(SM_PENWINDOWS) reports that handle and GetProcAddress finds its
// procedures by name.
HMODULE InstallPenSystem(std::map<std::string, FARPROC> procedures);
void RemovePenSystem();
HMODULE PenSystemModule();

// No modules and no pen system at Boot; Shutdown forgets them.
void StartModules();
void StopModules();

}  // namespace win16::kernel
