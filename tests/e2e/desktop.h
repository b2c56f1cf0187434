// A desktop of its own for each end-to-end test: an Xvfb server, the saver started on it (or on
// a Wayland compositor there), input through xdotool and screenshots through ImageMagick's import.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3

  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  // Pixels whose colour differs from `colour`.
  size_t CountOther(uint32_t colour) const;
  size_t DistinctColours() const;
};

// Fraction of pixels that differ between two screenshots of the same size.
double ChangedFraction(const Image& a, const Image& b);

class Desktop {
 public:
  Desktop(int width, int height);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& Display() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Image Screenshot() const;
  // Runs xdotool with the given arguments on this desktop; true when it succeeded.
  bool Xdotool(const std::string& arguments) const;

 private:
  int width_;
  int height_;
  pid_t server_ = -1;
  std::string display_;
};

// A fresh temporary directory, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A Wayland compositor, weston, in a window covering a desktop: a plain background of
// `Background` and no panel.
class Compositor {
 public:
  static constexpr uint32_t Background = 0x808080;
  static bool Installed();  // weston can be run

  explicit Compositor(const Desktop& desktop);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Where clients connect: a WAYLAND_DISPLAY.
  std::string Socket() const { return runtime_.File("wayland-gyrell"); }

 private:
  TempDir runtime_;
  pid_t pid_ = -1;
};

// A running build/gyrell on a desktop, or under a compositor as a Wayland client, with a profile
// directory of its own.
class Saver {
 public:
  Saver(const Desktop& desktop, const std::vector<std::string>& arguments,
        const std::string& profileDir);
  Saver(const Compositor& compositor, const std::vector<std::string>& arguments,
        const std::string& profileDir);
  ~Saver();
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  bool Running();
  // Waits for the program to end; returns its exit code, or -1 when it is still running.
  int WaitExit(std::chrono::milliseconds timeout);

 private:
  // `environment` holds NAME=VALUE to set and NAME to unset.
  Saver(const std::vector<std::string>& arguments, const std::string& profileDir,
        std::vector<std::string> environment);

  pid_t pid_ = -1;
  int status_ = -1;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Polls `condition` every 50 ms until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace e2e
