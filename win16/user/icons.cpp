// LoadIcon and DrawIcon: the program's icon resources and the system's own, by handle.  Their
// pixels (icon_pixels.h) are of the sixteen VGA colours, all static colours of the screen.

#include "win16/user/icons.h"
#include "win16/kernel/booted.h"

#include "win16/kernel/handles.h"
#include "win16/kernel/module.h"
#include "win16/user/icon_pixels.h"
#include "win16/user/system_icons.h"

#include <map>
#include <utility>

namespace win16::user {

namespace {

struct Icons {
  std::map<HICON, const char* const*> rows;
  // One handle per resource, so loading an icon twice gives the same handle.
  std::map<std::pair<HINSTANCE, UINT>, HICON> loaded;
};

kernel::Booted<Icons> icons("the icons");

Icons& TheIcons() { return *icons; }

const char* const* ModuleIconRows(HINSTANCE instance, UINT id) {
  const MODULEDEFINITION* module = kernel::FindModule(instance);
  if (!module) return nullptr;
  for (UINT i = 0; i < module->iconCount; ++i) {
    if (module->icons[i].id == id) return module->icons[i].rows;
  }
  return nullptr;
}

}  // namespace

void StartIcons() { icons.Start(); }
void StopIcons() { icons.Stop(); }

}  // namespace win16::user

using namespace win16::user;

// Icons are named by number; an instance of none names the system's icons (IDI_*).
HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!IS_INTRESOURCE(lpIconName)) return NULL_HANDLE;
  const UINT id = UINT(uintptr_t(lpIconName));
  const char* const* rows =
      hInstance == NULL_HANDLE ? SystemIconRows(lpIconName) : ModuleIconRows(hInstance, id);
  if (!rows) return NULL_HANDLE;
  Icons& icons = TheIcons();
  const auto key = std::make_pair(hInstance, id);
  if (const auto it = icons.loaded.find(key); it != icons.loaded.end()) return it->second;
  const HICON icon = win16::kernel::AllocateHandle();
  if (icon == NULL_HANDLE) return NULL_HANDLE;
  icons.loaded.emplace(key, icon);
  icons.rows.emplace(icon, rows);
  return icon;
}

BOOL WINAPI DrawIcon(HDC hDC, INT x, INT y, HICON hIcon) {
  const auto it = TheIcons().rows.find(hIcon);
  if (it == TheIcons().rows.end()) return FALSE;
  for (INT row = 0; row < kIconSize; ++row) {
    const char* pixels = it->second[row];
    for (INT col = 0; col < kIconSize && pixels && pixels[col]; ++col) {
      if (const auto color = IconPixelColor(pixels[col]))
        SetPixel(hDC, INT(x + col), INT(y + row), *color);
    }
  }
  return TRUE;
}
