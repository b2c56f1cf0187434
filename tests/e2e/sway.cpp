/*
 * Runs a headless sway for a test, starts clients in it and feeds it input. The constructor writes
 * a configuration into a runtime directory of its own, launches sway and waits for its two
 * sockets, whose paths the later calls hand to grim, swaymsg and the clients. Pictures and window
 * facts come from the output of those tools, read through pipes and parsed here. Input goes as
 * text lines to a helper process, and Sync waits for its answer. What Launch starts leads its own
 * process group, which End takes down as a whole.
 */
#include "sway.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/input-event-codes.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace e2e {
namespace {

// Starts `argv` with exactly `environment`, its standard input, output and error output on the
// given descriptors (/dev/null for input and output, the test's own for errors, when -1), ended
// with the test.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             int input = -1, int output = -1, int errors = -1) {
  const pid_t pid = fork();
  // The parent returns here, with -1 when fork failed; End ignores such a pid.
  if (pid != 0) return pid;
  // A group of its own lets End signal -pid and so reach the children the program started as well.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int devnull = open("/dev/null", O_RDWR);
  // The copies dup2 makes stay open across exec, even where the originals are close-on-exec, as
  // VirtualInput's pipe ends are.
  dup2(input >= 0 ? input : devnull, 0);
  dup2(output >= 0 ? output : devnull, 1);
  if (errors >= 0) dup2(errors, 2);
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // The program is looked up in the test's own PATH, not in the one inside `environment`.
  execvpe(args[0], args.data(), env.data());
  // _exit skips the exit handlers and buffered output that the child copied from the test.
  _exit(127);
}

// Ends a process group that Launch started.
void End(pid_t pid) {
  // Without this, 0 would signal the test's own group and -1 would become process 1.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  // waitpid gives 0 while the child runs, its pid once it ended and -1 if it was reaped before;
  // the last two both end the wait.
  if (!WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, std::chrono::seconds(5))) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Launch passes on no variable by itself, so the programs it starts get their PATH from this
// entry.
std::string Path() {
  const char* path = std::getenv("PATH");
  return std::string("PATH=") + (path ? path : "/usr/bin:/bin");
}

// The first name in `dir` that starts with `prefix` and does not end with `unless`.
std::optional<std::string> Named(const std::string& dir, const std::string& prefix,
                                 const std::string& unless) {
  // With an error code given, a directory that cannot be opened yields an empty range instead of
  // an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(prefix) && !name.ends_with(unless)) return entry.path().string();
  }
  return std::nullopt;
}

// Reads a binary PPM (P6, 8 bits a channel).
Image ParsePpm(const std::string& data) {
  Image image;
  size_t at = 0;
  // Skips white space, then returns the run of characters up to the next, leaving `at` on the
  // white space behind it. At the end of the data it returns an empty string, which atoi reads as
  // 0.
  auto token = [&]() -> std::string {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    const size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  if (token() != "P6") return image;
  const int width = std::atoi(token().c_str()), height = std::atoi(token().c_str());
  if (token() != "255" || width <= 0 || height <= 0) return image;
  // Just one byte of white space parts the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to have the value of a space or newline.
  ++at;
  const size_t bytes = size_t(width) * height * 3;
  if (data.size() - at < bytes) return image;
  image.width = width;
  image.height = height;
  image.rgb.assign(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + bytes));
  return image;
}

}  // namespace

bool Sway::Installed() {
  return std::system(
             "command -v sway >/dev/null && command -v swaymsg >/dev/null && "
             "command -v grim >/dev/null") == 0;
}

Sway::Sway(const std::vector<Output>& outputs, const std::string& config) {
  // sway's user: nobody for a test run by root, else the test's own.
  uid_t uid = geteuid();
  gid_t gid = getegid();
  std::vector<std::string> argv;
  if (uid == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) throw std::runtime_error("there is no user nobody to run sway as");
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    // setpriv changes the ids and then executes sway in the same process, so pid_ is sway's own
    // pid.
    argv = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
            "--clear-groups", "--"};
  }
  std::string text;
  int x = 0;
  for (size_t i = 0; i < outputs.size(); ++i) {
    // Outputs stand side by side from the left: widths of 800 and 640 put them at 0 and 800.
    text += "output " + OutputName(int(i)) + " resolution " + std::to_string(outputs[i].width) +
            "x" + std::to_string(outputs[i].height) + " position " + std::to_string(x) + " 0\n";
    x += outputs[i].width;
  }
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06X", BarColour);
  // No X server: its display numbers are the X tests' to take.
  text += "xwayland disable\n";
  text += std::string("bar {\n  position top\n  colors {\n    background ") + colour + "\n  }\n}\n";
  text += config;
  // 9 is the length of the mark. Each round searches from the start again, so the loop ends only
  // because the path does not contain the mark itself.
  for (size_t at; (at = text.find("@RUNTIME@")) != std::string::npos;) {
    text.replace(at, 9, runtime_.Path());
  }
  const std::string file = runtime_.File("config");
  WriteFile(file, text);
  // Done while the test still has its own rights: once setpriv has switched users, sway could not
  // open a directory of mode 0700 that belongs to root.
  if (chown(runtime_.Path().c_str(), uid, gid) != 0 || chown(file.c_str(), uid, gid) != 0 ||
      chmod(runtime_.Path().c_str(), 0700) != 0) {
    throw std::runtime_error("cannot give the runtime directory to sway's user");
  }
  argv.insert(argv.end(), {"sway", "-c", file});
  // What it says goes to a log of its own, which a test that fails may look at.
  const int log =
      open(runtime_.File("sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The environment is complete as listed: outputs without hardware, drawing in software, no need
  // for input devices, and as many outputs as the configuration names.
  pid_ = Launch(argv,
                {"HOME=" + runtime_.Path(), "XDG_RUNTIME_DIR=" + runtime_.Path(), Path(),
                 "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())},
                -1, -1, log);
  if (log >= 0) close(log);
  // Ready once every output shows its bar.
  const bool ready = WaitUntil([&] {
    // Once sway has ended this is never 0 again, so a sway that died cannot count as ready.
    if (waitpid(pid_, nullptr, WNOHANG) != 0) return false;
    const auto socket = Named(runtime_.Path(), "wayland-", ".lock");
    const auto ipc = Named(runtime_.Path(), "sway-ipc.", ".lock");
    if (!socket || !ipc) return false;
    // Set inside the wait because Screenshot below already needs the socket's path.
    socket_ = *socket;
    ipc_ = *ipc;
    for (size_t i = 0; i < outputs.size(); ++i) {
      if (Screenshot(int(i)).CountOther(BarColour) ==
          size_t(outputs[i].width) * outputs[i].height) {
        return false;
      }
    }
    return true;
  });
  if (!ready) {
    // A constructor that throws gets no destructor call, so sway has to be ended here.
    End(pid_);
    throw std::runtime_error("sway did not start: " + ReadFile(runtime_.File("sway.log")));
  }
}

Sway::~Sway() {
  // Clients go first, while their compositor still runs.
  for (pid_t client : clients_) End(client);
  End(pid_);
}

Image Sway::Screenshot(int output) const {
  // socket_ is a full path, which Wayland clients take as it is, without XDG_RUNTIME_DIR.
  const std::string command =
      "WAYLAND_DISPLAY='" + socket_ + "' grim -t ppm -o " + OutputName(output) + " - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string data;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) data.append(chunk, n);
  if (pclose(pipe) != 0) return {};
  return ParsePpm(data);
}

bool Sway::Message(const std::string& command) const {
  // The command stands between single quotes for the shell, so it must not contain one.
  const std::string line = "swaymsg -s '" + ipc_ + "' '" + command + "' >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

void Sway::Kill() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes a second Kill, and End in the destructor, do nothing.
  pid_ = -1;
}

namespace {

// sway's tree of containers, as swaymsg prints it (JSON, one key a line).
std::string TreeOf(const std::string& ipc) {
  FILE* pipe = popen(("swaymsg -s '" + ipc + "' -t get_tree 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string tree;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) tree.append(chunk, n);
  pclose(pipe);
  return tree;
}

// The value of `"key": ` in `text` from `from` on, up to the end of its line.
std::string ValueAfter(const std::string& text, const std::string& key, size_t from) {
  const size_t at = text.find("\"" + key + "\": ", from);
  if (at == std::string::npos) return {};
  // The 4 covers both quotes, the colon and the space. For "width": 640, the value starts 9
  // characters on and reads 640 with its comma, where atoi stops.
  const size_t start = at + key.size() + 4;
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

bool Sway::HasWindow(const std::string& appId) const { return FindWindow(appId).has_value(); }

std::optional<Sway::Window> Sway::FindWindow(const std::string& appId) const {
  const std::string tree = TreeOf(ipc_);
  const size_t app = tree.find("\"app_id\": \"" + appId + "\"");
  if (app == std::string::npos) return std::nullopt;
  // The container's own keys stand between its "id" and its "app_id".
  const size_t start = tree.rfind("\"id\": ", app);
  if (start == std::string::npos) return std::nullopt;
  Window window;
  window.floating = ValueAfter(tree, "type", start).find("floating_con") != std::string::npos;
  window.border = ValueAfter(tree, "border", start);
  // Drops the opening quote, the closing quote and the comma: "pixel", has 8 characters, of which
  // 5 are kept from the second on.
  if (window.border.size() >= 3) window.border = window.border.substr(1, window.border.size() - 3);
  const size_t rect = tree.find("\"window_rect\": ", start);
  // A rectangle found behind the app_id would belong to another container.
  if (rect == std::string::npos || rect > app) return std::nullopt;
  window.width = std::atoi(ValueAfter(tree, "width", rect).c_str());
  window.height = std::atoi(ValueAfter(tree, "height", rect).c_str());
  return window;
}

pid_t Sway::Start(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment) {
  std::vector<std::string> env = {"WAYLAND_DISPLAY=" + socket_,
                                  "XDG_RUNTIME_DIR=" + runtime_.Path(), Path()};
  env.insert(env.end(), environment.begin(), environment.end());
  const pid_t pid = Launch(argv, env);
  // The destructor ends it, so the caller need not.
  clients_.push_back(pid);
  return pid;
}

std::vector<std::string> Sway::ClientEnvironment() const {
  return {"DISPLAY", "WAYLAND_DISPLAY=" + socket_, "SDL_VIDEODRIVER"};
}

VirtualInput::VirtualInput(const Sway& sway, const std::string& layout,
                           const std::string& variant) {
#ifdef GYRELL_WAYLAND_INPUT
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_ = Launch({GYRELL_WAYLAND_INPUT, layout, variant},
                {"WAYLAND_DISPLAY=" + sway.Socket(), Path()}, in[0], out[1]);
  // With the helper's ends closed here, its death shows as end of file on from_ and as a failed
  // write on to_.
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
  signal(SIGPIPE, SIG_IGN);  // a helper that failed is told of in the answers it does not give
#else
  (void)sway, (void)layout, (void)variant;
#endif
  if (!Sync()) throw std::runtime_error("the virtual keyboard and pointer did not start");
}

VirtualInput::~VirtualInput() {
  if (to_ >= 0) close(to_);
  if (from_ >= 0) close(from_);
  End(pid_);
}

bool VirtualInput::Send(const std::string& line) {
  const std::string text = line + "\n";
  // A partial write counts as failure. The input methods drop this result, so a lost helper shows
  // at the next Sync.
  return to_ >= 0 && write(to_, text.data(), text.size()) == ssize_t(text.size());
}

void VirtualInput::Key(int code, bool down) {
  Send("key " + std::to_string(code) + (down ? " 1" : " 0"));
}

void VirtualInput::Tap(int code, int with) {
  // The modifier goes down before the key and up after it, or the key would arrive unmodified; 0
  // means none.
  if (with) Send("key " + std::to_string(with) + " 1");
  Send("key " + std::to_string(code) + " 1");
  Send("key " + std::to_string(code) + " 0");
  if (with) Send("key " + std::to_string(with) + " 0");
}

void VirtualInput::Type(const std::string& text) {
  // Linux numbers the letters by the keyboard's rows.
  static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // Codes run on within a row, so "e", at index 2 of the first row, is KEY_Q + 2. They name places
  // on the keyboard: another layout may turn them into other letters.
  static const int kFirst[] = {KEY_Q, KEY_A, KEY_Z};
  for (const char c : text) {
    for (int row = 0; row < 3; ++row) {
      // strchr also finds the terminating zero, hence the test of `c`. Characters other than a to
      // z are skipped.
      if (const char* at = std::strchr(kRows[row], c); at && c)
        Tap(kFirst[row] + int(at - kRows[row]));
    }
  }
}

void VirtualInput::Press(const std::string& keys) { Send("press " + keys); }

void VirtualInput::Move(int dx, int dy) {
  Send("move " + std::to_string(dx) + " " + std::to_string(dy));
}

void VirtualInput::Click(int button) {
  Send("button " + std::to_string(button) + " 1");
  Send("button " + std::to_string(button) + " 0");
}

bool VirtualInput::Sync() {
  // "ready", which the helper says first, comes before it.
  if (from_ < 0 || !Send("sync")) return false;
  std::string got;
  const auto until = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < until) {
    pollfd readable{from_, POLLIN, 0};
    // Short waits let the loop look at the deadline again; a timeout and an interrupted poll both
    // just go round once more.
    if (poll(&readable, 1, 100) <= 0) continue;
    char c;
    // One byte at a time, so nothing behind the answer's newline is taken from the next Sync. End
    // of file means the helper is gone.
    if (read(from_, &c, 1) != 1) return false;
    if (c != '\n') {
      got += c;
      continue;
    }
    if (got == "ok") return true;
    got.clear();
  }
  return false;
}

}  // namespace e2e
