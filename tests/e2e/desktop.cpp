#include "desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_set>

namespace e2e {

namespace {

// `env` holds NAME=VALUE to set and NAME to unset.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& e : env) {
    if (e.find('=') == std::string::npos) {
      unsetenv(e.c_str());
    } else {
      putenv(const_cast<char*>(e.c_str()));
    }
  }
  int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(devnull, 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

std::string RunCapture(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Reads one whitespace-separated header number of a binary PPM.
size_t ReadPpmNumber(const std::string& data, size_t& pos) {
  while (pos < data.size() && (isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else {
      ++pos;
    }
  }
  size_t value = 0;
  while (pos < data.size() && isdigit(static_cast<unsigned char>(data[pos]))) {
    value = value * 10 + (data[pos++] - '0');
  }
  return value;
}

// Asks a child to end, and makes it end when it has not within a few seconds.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  auto ended = [&] { return waitpid(pid, nullptr, WNOHANG) != 0; };
  if (!WaitUntil(ended, std::chrono::seconds(5))) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

size_t Image::CountOther(uint32_t colour) const {
  size_t n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += At(x, y) != colour;
  return n;
}

size_t Image::DistinctColours() const {
  std::unordered_set<uint32_t> seen;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) seen.insert(At(x, y));
  return seen.size();
}

double ChangedFraction(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return 1.0;
  size_t changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) changed += a.At(x, y) != b.At(x, y);
  return double(changed) / (double(a.width) * a.height);
}

Desktop::Desktop(int width, int height) : width_(width), height_(height) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(),
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
}

Desktop::~Desktop() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

Image Desktop::Screenshot() const {
  std::string data =
      RunCapture("import -display " + display_ + " -window root -depth 8 ppm:- 2>/dev/null");
  Image image;
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return image;
  size_t pos = 2;
  image.width = int(ReadPpmNumber(data, pos));
  image.height = int(ReadPpmNumber(data, pos));
  size_t maxValue = ReadPpmNumber(data, pos);
  ++pos;  // the single blank after the header
  size_t bytes = size_t(image.width) * image.height * 3;
  if (maxValue != 255 || data.size() < pos + bytes) return Image{};
  image.rgb.assign(data.begin() + long(pos), data.begin() + long(pos + bytes));
  return image;
}

bool Desktop::Xdotool(const std::string& arguments) const {
  std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

bool Compositor::Installed() { return system("command -v weston >/dev/null 2>&1") == 0; }

Compositor::Compositor(const Desktop& desktop) {
  const std::string config = runtime_.File("weston.ini");
  char background[32];
  std::snprintf(background, sizeof background, "0xff%06x", Background);
  WriteFile(config, std::string("[shell]\nbackground-color=") + background +
                        "\npanel-position=none\n");
  const std::string width = std::to_string(desktop.Width());
  const std::string height = std::to_string(desktop.Height());
  // Without a window manager weston's window opens at the desktop's origin; the pixman renderer
  // needs no GPU.
  pid_ = Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--width=" + width,
                "--height=" + height, "--socket=wayland-gyrell", "--config=" + config,
                "--log=" + runtime_.File("weston.log")},
               {"DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=" + runtime_.Path()});
  // Ready once its shell has drawn the background (with weston's pointer somewhere on it).
  const size_t area = size_t(desktop.Width()) * desktop.Height();
  if (!WaitUntil([&] {
        Image shot = desktop.Screenshot();
        return shot.width == desktop.Width() && shot.CountOther(Background) < area / 100;
      }, std::chrono::seconds(10))) {
    Stop(pid_);
    throw std::runtime_error("weston did not start");
  }
}

Compositor::~Compositor() { Stop(pid_); }

// X and Wayland libraries keep allocations until exit; leak reports of a sanitized build would
// only be about them.
Saver::Saver(const std::vector<std::string>& arguments, const std::string& profileDir,
             std::vector<std::string> environment) {
  std::vector<std::string> argv = {GYRELL_EXE, "--profile-dir", profileDir};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  environment.insert(environment.end(),
                     {"ASAN_OPTIONS=detect_leaks=0", "XDG_RUNTIME_DIR=" + profileDir});
  pid_ = Spawn(argv, environment);
}

Saver::Saver(const Desktop& desktop, const std::vector<std::string>& arguments,
             const std::string& profileDir)
    : Saver(arguments, profileDir, {"DISPLAY=" + desktop.Display()}) {}

Saver::Saver(const Compositor& compositor, const std::vector<std::string>& arguments,
             const std::string& profileDir)
    : Saver(arguments, profileDir,
            {"DISPLAY", "WAYLAND_DISPLAY=" + compositor.Socket(), "SDL_VIDEODRIVER=wayland"}) {}

Saver::~Saver() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Saver::Running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int status;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int Saver::WaitExit(std::chrono::milliseconds timeout) {
  WaitUntil([&] { return !Running(); }, timeout);
  return Running() ? -1 : status_;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/gyrell-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
