// Icons: the program's icon resources and the system's own.
#pragma once

#include <win16/win16.h>

namespace win16::user {

void StartIcons();
void StopIcons();

}  // namespace win16::user
