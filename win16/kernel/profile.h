// Where bare profile file names ("control.ini") live, and when profile writes reach the disk.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace win16::kernel {

// The program's folder in the user's configuration directory: $XDG_CONFIG_HOME/<program>, or
// ~/.config/<program>; empty when the program has no name or the user no home.
std::string DefaultProfileDirectory(const std::string& program);
// Boot starts the profile calls with their directory; Shutdown commits what was written.
void StartProfiles(const std::string& directory);
void StopProfiles();
void SetProfileDirectory(const std::string& directory);
std::string ProfileDirectory();
// The file a profile name stands for: a bare name lives in the profile directory, a name with a
// slash is a path of its own.
std::string ProfilePath(const char* fileName);

// The writes to a profile between two commits are one update: reads see them at once, and the
// file is replaced with all of them, or, when one of them failed, with none (the failed write
// and every later one report FALSE).  The platform commits when the program waits for its next
// message, when a modal loop ends, and at Shutdown.
void CommitProfiles();

// Tests: the disk has room for `bytes` more bytes of profile data; the next write that needs
// more fails as on a full disk, and the room is unlimited again (as it is with nullopt).
void InterruptNextProfileWrite(std::optional<std::size_t> bytes);

// Tests: `hook` runs with the step's name just before each call that changes a file ("lock",
// "remove" a stale temporary file, "create", "reserve", "write" and "sync" the temporary file,
// "rename" it over the file, "sync directory"), and before each write call
// ("WritePrivateProfileString"), so that a test's child process can die at any of them and a
// test can see their order.
void SetProfileStepHook(std::function<void(const char* step)> hook);

}  // namespace win16::kernel
