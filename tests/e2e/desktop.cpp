#include "desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include <X11/Xlib.h>

namespace e2e {

using namespace std::chrono_literals;

namespace {

// How a program is started: where its output goes, and whether it belongs to the desktop.
struct Launch {
  int output = -1;        // standard output; /dev/null when -1
  int errors = -1;        // error output, when not -1 and not quiet
  bool quiet = false;     // error output to /dev/null
  bool ownGroup = false;  // a process group of its own, ended as one with what it started
  unsigned limit = 0;     // seconds after which it is ended, when not 0
};

// Starts `argv` with standard input on /dev/null; `env` holds NAME=VALUE to set and NAME to
// unset.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            Launch launch = {}) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (launch.ownGroup) setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test ended from outside leaves nothing behind
  if (launch.limit) alarm(launch.limit);
  for (const auto& e : env) {
    if (e.find('=') == std::string::npos) {
      unsetenv(e.c_str());
    } else {
      putenv(const_cast<char*>(e.c_str()));
    }
  }
  int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(launch.output >= 0 ? launch.output : devnull, 1);
  if (launch.quiet) {
    dup2(devnull, 2);
  } else if (launch.errors >= 0) {
    dup2(launch.errors, 2);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }

std::string Hex(WindowId window) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// The window ids of an xprop answer such as "_NET_CLIENT_LIST_STACKING: window id # 0x4, 0x7".
std::vector<WindowId> WindowIds(const std::string& answer) {
  std::vector<WindowId> ids;
  size_t at = answer.find("# ");
  if (at == std::string::npos) return ids;
  std::istringstream list(answer.substr(at + 2));
  std::string id;
  while (std::getline(list, id, ',')) ids.push_back(std::strtoul(id.c_str(), nullptr, 16));
  return ids;
}

// The number after `label` in xwininfo's answer; nothing when the label is not there.
std::optional<int> Field(const std::string& answer, const std::string& label) {
  size_t at = answer.find(label);
  if (at == std::string::npos) return std::nullopt;
  return std::atoi(answer.c_str() + at + label.size());
}

// Files a window manager finds in its fresh home.  Fluxbox would set its style's wallpaper
// through a helper that fails here and says so in a window of its own; the style overlay keeps
// the root window as it is.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> kHomeFiles = {
    {"fluxbox", {{".fluxbox/overlay", "background: none\n"}}},
    // i3 without a configuration of its user's would start its wizard; no bar.
    {"i3", {{".config/i3/config", "# i3 config file (v4)\nfont pango:DejaVu Sans 8\n"}}},
};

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

namespace {

// Starts an X server; "{fd}" in `argv` stands for the descriptor -displayfd writes its display
// number to.  Throws, naming `what`, when it does not start.
XServer StartServer(std::vector<std::string> argv, const std::string& what) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  for (std::string& word : argv) {
    if (word == "{fd}") word = std::to_string(fds[1]);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error(what + " did not start");
  }
  return XServer{pid, ":" + number};
}

// Xorg with its dummy driver, whose sixteen outputs stand for a graphics card's connectors, on a
// screen of `width` x `height` (the first output connected; xrandr connects the others).  Its
// configuration and log go into `folder`; the configuration folders of the system are not read.
// It shares the console's virtual terminal and never switches it, so that servers started side
// by side leave each other and the console alone.
XServer StartXorgWithOutputs(const std::filesystem::path& folder, int width, int height,
                             int depth) {
  std::filesystem::create_directories(folder / "conf.d");
  std::ostringstream conf;
  conf << "Section \"Device\"\n"
       << "  Identifier \"card\"\n"
       << "  Driver \"dummy\"\n"
       << "  VideoRam " << width * height * 4 / 1024 + 4096 << "\n"
       << "EndSection\n"
       << "Section \"Monitor\"\n"
       << "  Identifier \"monitor\"\n"
       << "  HorizSync 5.0-1000.0\n"
       << "  VertRefresh 5.0-200.0\n"
       << "EndSection\n"
       << "Section \"Screen\"\n"
       << "  Identifier \"screen\"\n"
       << "  Device \"card\"\n"
       << "  Monitor \"monitor\"\n"
       << "  DefaultDepth " << depth << "\n"
       << "  SubSection \"Display\"\n"
       << "    Depth " << depth << "\n"
       << "    Virtual " << width << " " << height << "\n"
       << "  EndSubSection\n"
       << "EndSection\n";
  WriteFile(folder / "xorg.conf", conf.str());
  return StartServer({"Xorg", "-displayfd", "{fd}", "-config", folder / "xorg.conf", "-configdir",
                      folder / "conf.d", "-logfile", folder / "xorg.log", "-nolisten", "tcp",
                      "-noreset", "-sharevts", "-novtswitch"},
                     "Xorg with the dummy driver (scripts/bootstrap installs it)");
}

}  // namespace

XServer StartXvfb(const std::string& screen) {
  return StartServer(
      {"Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
      "Xvfb with a screen of " + screen);
}

Desktop::Desktop(const Options& options)
    : width_(options.width), height_(options.height), depth_(options.depth) {
  const std::string screen =
      std::to_string(width_) + "x" + std::to_string(height_) + "x" + std::to_string(depth_);
  const bool outputs = options.outputs && options.monitors > 1;
  const XServer server = outputs
                             ? StartXorgWithOutputs(home_.File(".xorg"), width_, height_, depth_)
                             : StartXvfb(screen);
  server_ = server.pid;
  display_ = server.display;
  const int w = width_ / options.monitors;
  if (outputs) {
    // A mode of the monitor's size, at 60 Hz, on each output.
    const std::string mode = std::to_string(w) + "x" + std::to_string(height_);
    const int htotal = w + 160, vtotal = height_ + 20;
    const std::string clock = std::to_string(htotal * vtotal * 60 / 1000) + "e-3";
    bool made = bool(
        Run({"xrandr", "--newmode", mode, clock, std::to_string(w), std::to_string(w + 16),
             std::to_string(w + 80), std::to_string(htotal), std::to_string(height_),
             std::to_string(height_ + 1), std::to_string(height_ + 4), std::to_string(vtotal)}));
    std::vector<std::string> layout = {"xrandr", "--fb",
                                       std::to_string(width_) + "x" + std::to_string(height_)};
    for (int i = 0; made && i < options.monitors; i++) {
      const std::string output = "DUMMY" + std::to_string(i);
      made = bool(Run({"xrandr", "--addmode", output, mode}));
      layout.insert(layout.end(),
                    {"--output", output, "--mode", mode, "--pos", std::to_string(i * w) + "x0"});
      if (i == options.primary) layout.push_back("--primary");
    }
    // The driver calls an output connected once it shows a mode, and only a poll of the outputs
    // (xrandr's query) tells the server so: what clients read without polling, as GTK and so
    // xfwm4 do, goes by the last poll.
    if (!made || !Run(layout) || !Run({"xrandr", "--query"})) {
      Stop();
      throw std::runtime_error("xrandr cannot connect the dummy driver's outputs");
    }
  } else {
    for (int i = 0; options.monitors > 1 && i < options.monitors; i++) {
      // RandR monitors of their own over the one output, as a desktop of several monitors has.
      // The first holds the output, so that RandR lists no monitor of the output's own around
      // them (xfwm4's compositor, which counts only monitors with an output, then paints the
      // first alone: what the others show is read from their windows, WindowShot).
      const std::string geometry = std::to_string(w) + "/" + std::to_string(w / 4) + "x" +
                                   std::to_string(height_) + "/" + std::to_string(height_ / 4) +
                                   "+" + std::to_string(i * w) + "+0";
      const std::string name = (i == options.primary ? "*monitor" : "monitor") + std::to_string(i);
      if (!Run({"xrandr", "--setmonitor", name, geometry, i == 0 ? "screen" : "none"})) {
        Stop();
        throw std::runtime_error("xrandr cannot make the monitors (scripts/bootstrap installs it)");
      }
    }
  }
  if (options.windowManager.empty()) return;

  if (auto files = kHomeFiles.find(options.windowManager); files != kHomeFiles.end()) {
    for (const auto& [name, text] : files->second) {
      std::filesystem::path path = home_.File(name);
      std::filesystem::create_directories(path.parent_path());
      WriteFile(path, text);
    }
  }
  std::vector<std::string> argv;
  std::istringstream words(options.windowManager);
  for (std::string word; words >> word;) argv.push_back(word);
  const pid_t manager = Start(argv);
  if (!WaitUntil([&] { return WindowManagerReady() || Exited(manager); }) ||
      !WindowManagerReady() || !ManagesWindows()) {
    Stop();
    throw std::runtime_error(options.windowManager + " did not take the screen " +
                             "(scripts/bootstrap installs the window managers the tests use)");
  }
}

Desktop::~Desktop() { Stop(); }

void Desktop::KillServer() {
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  waitpid(server_, nullptr, 0);
  server_ = -1;
}

void Desktop::PauseServer() {
  if (server_ > 0) kill(server_, SIGSTOP);
}

void Desktop::ResumeServer() {
  if (server_ > 0) kill(server_, SIGCONT);
}

void Desktop::Stop() {
  // Without its server every X client ends too; what does not is ended after it.
  for (pid_t group : programs_) kill(-group, SIGTERM);
  if (server_ > 0) {
    kill(server_, SIGCONT);  // a paused server would not hear the end
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
  }
  for (pid_t group : programs_) {
    if (!WaitUntil([&] { return Exited(group); }, 2s)) {
      kill(-group, SIGKILL);
      waitpid(group, nullptr, 0);
    }
  }
  programs_.clear();
}

pid_t Desktop::Start(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(
      argv,
      {"DISPLAY=" + display_, "HOME=" + home_.Path(), "XDG_CONFIG_HOME=" + home_.File(".config")},
      {.quiet = true, .ownGroup = true});
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  setpgid(pid, pid);  // the child does so too; whichever runs first, the group is there for kill
  programs_.push_back(pid);
  return pid;
}

// EWMH: a window manager that has taken the screen names a window of its own on the root
// window, and that window names itself.
bool Desktop::WindowManagerReady() const {
  auto root = Run({"xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"});
  if (!root) return false;
  std::vector<WindowId> check = WindowIds(*root);
  if (check.size() != 1) return false;
  auto own = Run({"xprop", "-id", Hex(check[0]), "-notype", "_NET_SUPPORTING_WM_CHECK"});
  return own && WindowIds(*own) == check;
}

// A window manager names its check window once it has taken the screen, which can be before it
// answers clients: openbox reads its configuration and theme after that, and a request that
// reaches it meanwhile can stay unanswered (a window asked to map is never shown).  It answers
// once it has framed a window of the test's own, asked to map again each time round until then.
bool Desktop::ManagesWindows() const {
  ::Display* x = XOpenDisplay(display_.c_str());
  if (!x) return false;
  const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  const Atom wmState = XInternAtom(x, "WM_STATE", False);
  const bool framed = WaitUntil([&] {
    XMapWindow(x, probe);
    XSync(x, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    if (data) XFree(data);
    return type == wmState;  // ICCCM: the window manager's mark on the windows it manages
  });
  XDestroyWindow(x, probe);
  XCloseDisplay(x);
  return framed;
}

std::optional<std::string> Desktop::Run(const std::vector<std::string>& argv) const {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  // A tool that waits for something that does not come (xwininfo without a window waits for a
  // click) ends after a while.
  pid_t pid = Spawn(argv, {"DISPLAY=" + display_}, {.output = fds[1], .quiet = true, .limit = 10});
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(fds[0]);
  int status = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

WindowId Desktop::FindWindow(const std::string& title, pid_t pid) const {
  std::string pattern = "^";
  for (char c : title) {
    if (std::strchr(".^$*+?()[]{}|\\", c)) pattern += '\\';
    pattern += c;
  }
  std::vector<std::string> search = {"xdotool", "search", "--all"};
  if (pid) search.insert(search.end(), {"--pid", std::to_string(pid)});
  search.insert(search.end(), {"--name", pattern + "$"});  // the pattern comes last
  auto found = Run(search);
  return found ? std::strtoul(found->c_str(), nullptr, 10) : 0;
}

std::vector<WindowId> Desktop::FindWindows(const std::string& title) const {
  std::string pattern = "^";
  for (char c : title) {
    if (std::strchr(".^$*+?()[]{}|\\", c)) pattern += '\\';
    pattern += c;
  }
  std::vector<WindowId> windows;
  auto found = Run({"xdotool", "search", "--all", "--name", pattern + "$"});
  if (!found) return windows;
  std::istringstream lines(*found);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) windows.push_back(std::strtoul(line.c_str(), nullptr, 10));
  }
  return windows;
}

std::optional<WindowPlace> Desktop::Place(WindowId window) const {
  if (!window) return std::nullopt;
  auto answer = Run({"xwininfo", "-id", Hex(window)});
  if (!answer) return std::nullopt;
  auto x = Field(*answer, "Absolute upper-left X:");
  auto y = Field(*answer, "Absolute upper-left Y:");
  auto width = Field(*answer, "Width:");
  auto height = Field(*answer, "Height:");
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height,
                     answer->find("Map State: IsViewable") != std::string::npos};
}

std::vector<std::string> Desktop::State(WindowId window) const {
  std::vector<std::string> atoms;
  if (!window) return atoms;
  auto answer = Run({"xprop", "-id", Hex(window), "-notype", "_NET_WM_STATE"});
  size_t at = answer ? answer->find(" = ") : std::string::npos;
  if (at == std::string::npos) return atoms;
  std::istringstream list(answer->substr(at + 3));
  std::string atom;
  while (list >> atom) {
    if (atom.back() == ',') atom.pop_back();
    atoms.push_back(atom);
  }
  return atoms;
}

std::optional<unsigned long> Desktop::Cardinal(WindowId window, const std::string& property) const {
  std::vector<std::string> argv = {"xprop", "-notype"};
  if (window) {
    argv.insert(argv.end(), {"-id", Hex(window)});
  } else {
    argv.push_back("-root");
  }
  argv.insert(argv.end(), {"-f", property, "32c", property});
  auto answer = Run(argv);
  size_t at = answer ? answer->find(" = ") : std::string::npos;
  if (at == std::string::npos) return std::nullopt;
  return std::stoul(answer->substr(at + 3));
}

std::vector<WindowId> Desktop::Stacking() const {
  auto answer = Run({"xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
  return answer ? WindowIds(*answer) : std::vector<WindowId>{};
}

bool Desktop::RequestClose(WindowId window) const {
  return window && Run({"wmctrl", "-i", "-c", Hex(window)}).has_value();
}

bool Desktop::Minimise(WindowId window) const {
  return window && Run({"xdotool", "windowminimize", std::to_string(window)}).has_value();
}

bool Desktop::Unmap(WindowId window) const {
  return window && Run({"xdotool", "windowunmap", std::to_string(window)}).has_value();
}

bool Desktop::SwitchDesktop(int number) const {
  return Run({"wmctrl", "-s", std::to_string(number)}).has_value();
}

bool Desktop::Xdotool(const std::string& arguments) const {
  std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

bool Desktop::SetKeyboardLayout(const std::string& layout, const std::string& variant) const {
  std::vector<std::string> argv = {"setxkbmap", "-display", display_, layout};
  if (!variant.empty()) argv.insert(argv.end(), {"-variant", variant});
  return Run(argv).has_value();
}

bool Compositor::Installed() { return system("command -v weston >/dev/null 2>&1") == 0; }

bool Compositor::XwaylandInstalled() {
  return Installed() && system("command -v Xwayland >/dev/null 2>&1") == 0;
}

std::string Compositor::XDisplay() const {
  // weston says where Xwayland listens as soon as it does.
  const std::string log = ReadFile(runtime_.File("weston.log"));
  const std::string said = "xserver listening on display ";
  const size_t at = log.find(said);
  if (at == std::string::npos) return "";
  std::string display;
  for (size_t i = at + said.size(); i < log.size() && log[i] != '\n'; ++i) display += log[i];
  return display;
}

Compositor::Compositor(const Desktop& desktop, bool xwayland, int outputs) {
  const std::string config = runtime_.File("weston.ini");
  char background[32];
  std::snprintf(background, sizeof background, "0xff%06x", Background);
  WriteFile(config,
            std::string("[shell]\nbackground-color=") + background + "\npanel-position=none\n");
  const std::string width = std::to_string(desktop.Width() / outputs);
  const std::string height = std::to_string(desktop.Height());
  // Without a window manager weston's window opens at the desktop's origin; the pixman renderer
  // needs no GPU.
  std::vector<std::string> argv = {"weston",
                                   "--backend=x11-backend.so",
                                   "--use-pixman",
                                   "--width=" + width,
                                   "--height=" + height,
                                   "--socket=wayland-gyrell",
                                   "--config=" + config,
                                   "--log=" + runtime_.File("weston.log")};
  if (xwayland) argv.push_back("--xwayland");
  if (outputs > 1) argv.push_back("--output-count=" + std::to_string(outputs));
  pid_ = Spawn(argv, {"DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=" + runtime_.Path()});
  // Each output is a window of its own (named by _NET_WM_NAME alone, which xdotool's --name does
  // not read), all at the origin: side by side, in the order weston made them.
  for (int i = 1; i < outputs; ++i) {
    const std::string x = std::to_string(i * (desktop.Width() / outputs));
    if (!WaitUntil([&] {
          return desktop.Xdotool("search --sync --classname '^weston-1$' windowmove %" +
                                 std::to_string(i + 1) + " " + x + " 0");
        })) {
      Stop(pid_);
      throw std::runtime_error("weston's output " + std::to_string(i) + " has no window");
    }
  }
  // Ready once its shell has drawn the background (with weston's pointer somewhere on it).
  const size_t area = size_t(desktop.Width()) * desktop.Height();
  if (!WaitUntil([&] {
        Image shot = desktop.Screenshot();
        return shot.width == desktop.Width() && shot.CountOther(Background) < area / 100 &&
               (!xwayland || !XDisplay().empty());
      })) {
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
  const int errors =
      open(output_.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = Spawn(argv, environment, {.errors = errors});
  close(errors);
}

Saver::Saver(const Desktop& desktop, const std::vector<std::string>& arguments,
             const std::string& profileDir)
    : Saver(arguments, profileDir, {"DISPLAY=" + desktop.Display(), "WAYLAND_DISPLAY"}) {}

Saver::Saver(const Compositor& compositor, const std::vector<std::string>& arguments,
             const std::string& profileDir)
    : Saver(arguments, profileDir,
            {"DISPLAY", "WAYLAND_DISPLAY=" + compositor.Socket(), "SDL_VIDEODRIVER=wayland"}) {}

Saver::~Saver() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::fputs(Errors().c_str(), stderr);
}

std::string Saver::Errors() const { return ReadFile(output_.File("stderr")); }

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

bool WaitUntilFigureWhole(const Desktop& desktop, std::chrono::milliseconds still) {
  size_t most = 0;
  auto grown = std::chrono::steady_clock::now();
  return WaitUntil([&] {
    const size_t drawn = desktop.Screenshot().CountOther(0x000000);
    const auto now = std::chrono::steady_clock::now();
    if (drawn > most) {
      most = drawn;
      grown = now;
    }
    return most > 0 && now - grown >= still;
  });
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

bool WritePng(const Image& image, const std::string& path) {
  TempDir dir("gyrell-png");
  const std::string ppm = dir.File("shot.ppm");
  WriteFile(ppm, "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) +
                     "\n255\n" + std::string(image.rgb.begin(), image.rgb.end()));
  const pid_t pid = Spawn({"convert", ppm, "png:" + path}, {}, {.quiet = true, .limit = 30});
  int status = -1;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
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
