// The platform's lifetime.  Boot starts every module of the platform (kernel, GDI, USER) from a
// configuration; Shutdown drops all their state.  Between the two the program runs; outside them
// no platform call may be made.  Every host and every test starts and ends the platform this way.
#pragma once

#include <win16/win16.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win16 {

struct PlatformConfig {
  INT screenWidth = 640;
  INT screenHeight = 480;
  // A real clock counts milliseconds from `startTick` (default: the milliseconds since the
  // machine booted); a virtual one starts at `startTick` (default 0) and moves only when the
  // message loop waits.
  enum class Clock { Virtual, Real };
  Clock clock = Clock::Virtual;
  std::optional<uint32_t> startTick = std::nullopt;
  // The program's name on this system, as its executable and its folders are named.  Bare
  // profile file names live in the folder of that name in the user's configuration directory
  // ($XDG_CONFIG_HOME, else ~/.config), unless `profileDirectory` says where; with neither, a
  // bare name names no file.
  std::string programName = {};
  std::optional<std::string> profileDirectory = std::nullopt;
  // Where WinHelp looks for help files, in order; a relative directory is taken from the running
  // executable's directory.
  std::vector<std::string> helpDirectories = {"help"};
  uint32_t timerResolutionMs = 55;  // timer periods round up to it
  // The depth GetDeviceCaps reports; the surface itself is always 8 bits.
  INT bitsPerPixel = 8;
  INT planes = 1;
};

// Booting a booted platform is a fault of the caller: it is reported and the program aborts.
void Boot(const PlatformConfig& config = {});
// Nothing happens when the platform is not booted.
void Shutdown();

// The platform booted for as long as this lives.
class BootedPlatform {
 public:
  explicit BootedPlatform(const PlatformConfig& config = {}) { Boot(config); }
  BootedPlatform(const BootedPlatform&) = delete;
  BootedPlatform& operator=(const BootedPlatform&) = delete;
  ~BootedPlatform() { Shutdown(); }
};

}  // namespace win16
