// Where bare profile file names ("control.ini") live.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace win16::kernel {

// The user's configuration directory for this program: $XDG_CONFIG_HOME/gyrell, or
// ~/.config/gyrell.
std::string DefaultProfileDirectory();
// Boot starts the profile calls with their directory and no pending interruption.
void StartProfiles(const std::string& directory);
void StopProfiles();
void SetProfileDirectory(const std::string& directory);
std::string ProfileDirectory();
// The file a profile name stands for: a bare name lives in the profile directory, a name with a
// slash is a path of its own.
std::string ProfilePath(const char* fileName);

// Tests: the next profile write stops after `bytes` bytes of its temporary file, as if the
// process had died there (no rename, the temporary file stays), and reports FALSE.  nullopt
// cancels a pending interruption.
void InterruptNextProfileWrite(std::optional<std::size_t> bytes);

}  // namespace win16::kernel
