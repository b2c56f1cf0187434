// WinHelp and its viewer.  A help file is plain text: a line "[n] Title" starts the topic with
// context number n, the lines after it are its text (lines of a paragraph are joined, an empty
// line separates paragraphs) and lines starting with '#' are comments.  The viewer is a
// top-level window with the topic's title as caption, its text word-wrapped, and a Close button;
// it grows to hold the whole topic, as far as the screen allows.

#include "win16/user/dialogs/winhelp.h"

#include "win16/kernel/booted.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace win16::user {

namespace {

constexpr const char* kViewerClass = "MS_WINHELP";
constexpr INT kWidth = 420, kHeight = 300, kMargin = 10, kButtonWidth = 72, kButtonHeight = 24;
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
constexpr std::uintmax_t kLargestFile = 1 << 20;

struct Topic {
  DWORD context = 0;
  std::string title;
  std::string text;
};

struct Help {
  std::string directory;
  HWND viewer = NULL_HANDLE;
  HFONT font = NULL_HANDLE;
  std::string text;
};

kernel::Booted<Help> help("the help viewer");

Help& State() { return *help; }

// Where help files are looked for, in order: the directory a test set, else the installed help
// directory relative to the running executable (so that an installed tree can be moved whole),
// then the "help" folder beside it, as in the build tree.
std::vector<std::filesystem::path> HelpDirectories() {
  if (!State().directory.empty()) return {State().directory};
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {"help"};
  const std::filesystem::path bin = exe.parent_path();
  return {(bin / WIN16_HELP_FROM_BINDIR).lexically_normal(), bin / "help"};
}

// The file of that name in one of the help directories, found without regard to case as the
// platform's file names are.
std::optional<std::filesystem::path> HelpFile(const std::string& name) {
  std::string wanted = name;
  AnsiUpper(wanted.data());
  for (const std::filesystem::path& dir : HelpDirectories()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(dir / name, error)) return dir / name;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      std::string found = entry.path().filename().string();
      AnsiUpper(found.data());
      if (found == wanted && entry.is_regular_file(error)) return entry.path();
    }
  }
  return std::nullopt;
}

// A missing help file is the installation's fault, not the user's: the caller can only say that
// help cannot start, so the places looked in go to stderr.
void ReportMissing(const std::string& name) {
  std::string places;
  for (const std::filesystem::path& dir : HelpDirectories()) places += (places.empty() ? "" : ", ") + dir.string();
  std::fprintf(stderr, "win16: cannot show help: no file %s in %s\n", name.c_str(), places.c_str());
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// A "[n] Title" line: the topic it starts.
std::optional<Topic> Header(const std::string& line) {
  if (line.empty() || line[0] != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string::npos || close == 1 || close > 11) return std::nullopt;
  unsigned long long context = 0;
  for (size_t i = 1; i < close; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
    context = context * 10 + unsigned(line[i] - '0');
  }
  if (context > 0xFFFFFFFFull) return std::nullopt;
  return Topic{DWORD(context), Trimmed(line.substr(close + 1)), ""};
}

std::vector<Topic> ReadTopics(const std::filesystem::path& path) {
  std::vector<Topic> topics;
  std::error_code error;
  if (std::filesystem::file_size(path, error) > kLargestFile || error) return topics;
  std::ifstream in(path);
  std::string line;
  bool paragraphOpen = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (auto topic = Header(line)) {
      topics.push_back(*topic);
      paragraphOpen = false;
      continue;
    }
    if (topics.empty()) continue;
    std::string& text = topics.back().text;
    const std::string words = Trimmed(line);
    if (words.empty()) {
      paragraphOpen = false;
    } else {
      if (!text.empty()) text += paragraphOpen ? " " : "\n\n";
      text += words;
      paragraphOpen = true;
    }
  }
  return topics;
}

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Help& h = State();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      RECT text{kMargin, kMargin, INT(rc.right - kMargin), INT(rc.bottom - 2 * kMargin - kButtonHeight)};
      if (h.font) SelectObject(hdc, h.font);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      DrawText(hdc, h.text.c_str(), -1, &text, kTextFormat);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) DestroyWindow(hwnd);
      return 0;
    case WM_COMMAND:
      if (wParam == IDCANCEL) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (h.viewer == hwnd) h.viewer = NULL_HANDLE;
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HWND MakeViewer() {
  Help& h = State();
  if (IsWindow(h.viewer)) return h.viewer;
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewerProc;
  wc.hCursor = LoadCursor(NULL_HANDLE, IDC_ARROW);
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = kViewerClass;
  RegisterClass(&wc);  // fails harmlessly once the class is there
  const INT x = INT((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2), y = INT((GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
  h.viewer = CreateWindow(kViewerClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, std::max<INT>(x, 0),
                          std::max<INT>(y, 0), kWidth, kHeight, NULL_HANDLE, NULL_HANDLE, NULL_HANDLE,
                          nullptr);
  if (!h.viewer) return NULL_HANDLE;
  if (!h.font) {
    h.font = CreateFont(-MulDiv(10, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                        VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  }
  RECT rc;
  GetClientRect(h.viewer, &rc);
  const HWND close = CreateWindow("BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  INT(rc.right - kMargin - kButtonWidth), INT(rc.bottom - kMargin - kButtonHeight),
                                  kButtonWidth, kButtonHeight, h.viewer, HMENU(IDCANCEL), NULL_HANDLE, nullptr);
  if (close && h.font) SendMessage(close, WM_SETFONT, h.font, FALSE);
  return h.viewer;
}

// Sizes the viewer to hold its text above the Close button, centred on the screen, and puts the
// button at the bottom right.
void FitViewer(HWND viewer) {
  Help& h = State();
  RECT client;
  GetClientRect(viewer, &client);
  RECT text{0, 0, INT(client.right - 2 * kMargin), 0};
  const HDC hdc = GetDC(viewer);
  if (h.font) SelectObject(hdc, h.font);
  DrawText(hdc, h.text.c_str(), -1, &text, kTextFormat | DT_CALCRECT);
  ReleaseDC(viewer, hdc);

  RECT window;
  GetWindowRect(viewer, &window);
  const INT frame = INT((window.bottom - window.top) - client.bottom);
  const INT screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const INT width = INT(window.right - window.left);
  const INT height = std::min<INT>(INT(frame + 3 * kMargin + (text.bottom - text.top) + kButtonHeight),
                                   screenHeight);
  SetWindowPos(viewer, NULL_HANDLE, std::max<INT>(INT((screenWidth - width) / 2), 0),
               std::max<INT>(INT((screenHeight - height) / 2), 0), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(viewer, &client);
  if (const HWND close = GetDlgItem(viewer, IDCANCEL)) {
    MoveWindow(close, INT(client.right - kMargin - kButtonWidth), INT(client.bottom - kMargin - kButtonHeight),
               kButtonWidth, kButtonHeight, TRUE);
  }
}

}  // namespace

void SetHelpDirectory(const std::string& directory) { State().directory = directory; }

HWND HelpViewerWindow() { return IsWindow(State().viewer) ? State().viewer : NULL_HANDLE; }

std::string HelpViewerText() { return State().text; }

void StartHelp() { help.Start(); }
void StopHelp() { help.Stop(); }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// Only bare file names are looked up: a name with a directory in it is refused.
BOOL WINAPI WinHelp(HWND /*hWndMain*/, LPCSTR lpszHelp, UINT uCommand, DWORD dwData) {
  Help& h = State();
  if (uCommand == HELP_QUIT) {
    if (IsWindow(h.viewer)) DestroyWindow(h.viewer);
    return TRUE;
  }
  if (!lpszHelp || !*lpszHelp) return FALSE;
  const std::string name = lpszHelp;
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) return FALSE;
  if (uCommand != HELP_CONTEXT && uCommand != HELP_INDEX) return FALSE;
  const std::optional<std::filesystem::path> path = HelpFile(name);
  if (!path) {
    ReportMissing(name);
    return FALSE;
  }
  const std::vector<Topic> topics = ReadTopics(*path);
  const auto topic = uCommand == HELP_INDEX
                         ? topics.begin()
                         : std::find_if(topics.begin(), topics.end(), [&](const Topic& t) { return t.context == dwData; });
  if (topic == topics.end()) return FALSE;

  const HWND viewer = MakeViewer();
  if (!viewer) return FALSE;
  h.text = topic->text;
  SetWindowText(viewer, topic->title.c_str());
  FitViewer(viewer);
  InvalidateRect(viewer, nullptr, TRUE);
  ShowWindow(viewer, SW_SHOWNORMAL);
  return TRUE;
}
