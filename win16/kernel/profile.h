// Where bare profile file names ("control.ini") live.
#pragma once

#include <string>

namespace win16::kernel {

// The user's configuration directory for this program: $XDG_CONFIG_HOME/gyrell, or
// ~/.config/gyrell.
std::string DefaultProfileDirectory();
void SetProfileDirectory(const std::string& directory);
std::string ProfileDirectory();
// The file a profile name stands for: a bare name lives in the profile directory, a name with a
// slash is a path of its own.
std::string ProfilePath(const char* fileName);

}  // namespace win16::kernel
