// The pixels of icon resources, apart from icon handles and the screen: what DrawIcon paints, and
// what the desktop is given as the program's icon (the window's icon, the icon theme's pictures).
#pragma once

#include <win16/win16.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace win16::user {

constexpr INT kIconSize = 32;

// The colour of one pixel of an icon's rows; nothing where the icon is transparent.
std::optional<COLORREF> IconPixelColor(char pixel);

// The program's own icon: the first of its module's icons, the one the desktop showed the program
// by; nullptr when the module has none.
const ICONRESOURCE* ProgramIcon(const MODULEDEFINITION& module);

// An icon's kIconSize x kIconSize pixels as 32-bit ARGB, row by row from the top, opaque or 0 where
// the icon is transparent: the form X window managers take a window's icon in (_NET_WM_ICON, after
// its width and height).
std::vector<uint32_t> IconArgb(const ICONRESOURCE& icon);

}  // namespace win16::user
