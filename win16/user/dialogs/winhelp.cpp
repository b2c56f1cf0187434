// WinHelp and its viewer.  A help file is plain text: a line "[n] Title" starts the topic with
// context number n, the lines after it are its text (lines of a paragraph are joined, an empty
// line separates paragraphs) and lines starting with '#' are comments.  The viewer is a
// top-level window with the topic's title as caption: a menu bar (File, Help), a row of buttons
// (Contents and Back go to the file's first topic and to the topic shown before; Search and
// History mean nothing for these files and are greyed), and the topic, word-wrapped, in an area
// that scrolls by lines.  All of it is in the System font, as the period's viewer wrote.

#include "win16/user/dialogs/winhelp.h"

#include "win16/kernel/booted.h"
#include "win16/user/dialogs/menu.h"
#include "win16/user/system_colors.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace win16::user {

namespace {

constexpr const char* kViewerClass = "MS_WINHELP";
constexpr const char* kTopicClass = "MS_WINHELPTOPIC";
constexpr INT kWidth = 440, kHeight = 330, kMargin = 8, kButtonWidth = 64, kButtonHeight = 22;
constexpr INT kButtonGap = 4, kButtonRow = kButtonHeight + 2 * kButtonGap, kMenuPadding = 8;
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
constexpr std::uintmax_t kLargestFile = 1 << 20;

// The menu bar's commands.
enum : UINT { kOpen = 100, kPrint, kExit, kHowToUse, kAbout };

struct Topic {
  DWORD context = 0;
  std::string title;
  std::string text;
};

struct Help {
  std::vector<std::string> directories;  // the platform's, from Boot
  std::string directory;                 // a test's, in place of them
  HWND viewer = NULL_HANDLE;
  std::filesystem::path file;  // the file the viewer shows, and its topics
  std::vector<Topic> topics;
  size_t current = 0;
  std::vector<size_t> back;  // the topics shown before, the latest last
  INT scroll = 0;            // the topic's first line in view
};

kernel::Booted<Help> help("the help viewer");

Help& State() { return *help; }

// Where help files are looked for, in order: the directory a test set, else the platform's,
// relative ones from the running executable's directory (so that an installed tree can be moved
// whole).
std::vector<std::filesystem::path> HelpDirectories() {
  if (!State().directory.empty()) return {State().directory};
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path bin = error ? std::filesystem::path() : exe.parent_path();
  std::vector<std::filesystem::path> found;
  for (const std::string& dir : State().directories)
    found.push_back((bin / dir).lexically_normal());
  return found;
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
  for (const std::filesystem::path& dir : HelpDirectories())
    places += (places.empty() ? "" : ", ") + dir.string();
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

// The menu bar's titles, their popups, and where each title lies on the bar.
struct MenuTitle {
  const char* text;
  char mnemonic;
  std::vector<MenuItem> items;
};

const std::vector<MenuTitle>& MenuTitles() {
  static const std::vector<MenuTitle> titles{{"&File",
                                              'f',
                                              {{kOpen, MF_GRAYED, "&Open..."},
                                               {kPrint, MF_GRAYED, "&Print Topic"},
                                               {0, MF_SEPARATOR, ""},
                                               {kExit, 0, "E&xit"}}},
                                             {"&Help",
                                              'h',
                                              {{kHowToUse, MF_GRAYED, "&How to Use Help"},
                                               {0, MF_SEPARATOR, ""},
                                               {kAbout, 0, "&About Help..."}}}};
  return titles;
}

INT MenuBarHeight() { return GetSystemMetrics(SM_CYMENU); }

std::vector<RECT> MenuTitleRects(HWND viewer) {
  std::vector<RECT> rects;
  const HDC hdc = GetDC(viewer);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  INT x = 0;
  for (const MenuTitle& title : MenuTitles()) {
    RECT r{0, 0, 0, 0};
    DrawText(hdc, title.text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    rects.push_back(RECT{x, 0, INT(x + r.right + 2 * kMenuPadding), MenuBarHeight()});
    x = rects.back().right;
  }
  ReleaseDC(viewer, hdc);
  return rects;
}

INT ButtonRowTop() { return INT(MenuBarHeight() + 1); }
INT TopicTop() { return INT(ButtonRowTop() + kButtonRow + 1); }

void PaintViewer(HWND hwnd, HDC hdc, int openTitle) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const RECT bar{0, 0, rc.right, MenuBarHeight()};
  FillRect(hdc, &bar, SystemColorBrush(COLOR_MENU));
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  const std::vector<RECT> titles = MenuTitleRects(hwnd);
  for (size_t i = 0; i < titles.size(); ++i) {
    const bool open = int(i) == openTitle;
    if (open) FillRect(hdc, &titles[i], SystemColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(open ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT text = titles[i];
    DrawText(hdc, MenuTitles()[i].text, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  const RECT row{0, ButtonRowTop(), rc.right, INT(ButtonRowTop() + kButtonRow)};
  FillRect(hdc, &row, SystemColorBrush(COLOR_BTNFACE));
  for (const INT y : {MenuBarHeight(), INT(TopicTop() - 1)}) {
    const RECT line{0, y, rc.right, INT(y + 1)};
    FillRect(hdc, &line, SystemColorBrush(COLOR_WINDOWFRAME));
  }
}

HWND TopicWindow(HWND viewer) { return GetDlgItem(viewer, kHelpTopic); }
HWND TopicBar(HWND viewer) { return GetDlgItem(viewer, kHelpTopicScrollBar); }

const std::string& CurrentText() {
  static const std::string none;
  const Help& h = State();
  return h.current < h.topics.size() ? h.topics[h.current].text : none;
}

// The height of a line of the topic's text and the lines of the whole topic, at the topic
// window's width less its margins.
struct TopicLines {
  INT lineHeight = 1;
  INT lines = 0;
  INT shown = 0;  // whole lines in view
};

TopicLines MeasureTopic(HWND viewer) {
  const HWND topic = TopicWindow(viewer);
  RECT rc;
  GetClientRect(topic, &rc);
  const HDC hdc = GetDC(topic);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  RECT text{0, 0, INT(rc.right - 2 * kMargin), 0};
  DrawText(hdc, CurrentText().c_str(), -1, &text, kTextFormat | DT_CALCRECT);
  ReleaseDC(topic, hdc);
  TopicLines m;
  m.lineHeight = std::max<INT>(1, tm.tmHeight);
  m.lines = INT((text.bottom - text.top + m.lineHeight - 1) / m.lineHeight);
  m.shown = std::max<INT>(1, INT((rc.bottom - 2 * kMargin) / m.lineHeight));
  return m;
}

// Scrolls the topic to line `line`, kept within the topic; the scroll bar follows.
void ScrollTopic(HWND viewer, INT line) {
  Help& h = State();
  const TopicLines m = MeasureTopic(viewer);
  const INT last = std::max<INT>(0, INT(m.lines - m.shown));
  line = std::clamp<INT>(line, 0, last);
  const HWND bar = TopicBar(viewer);
  SetScrollRange(bar, SB_CTL, 0, last, FALSE);
  SetScrollPos(bar, SB_CTL, line, FALSE);
  EnableWindow(bar, last > 0);
  InvalidateRect(bar, nullptr, FALSE);
  if (line != h.scroll) InvalidateRect(TopicWindow(viewer), nullptr, TRUE);
  h.scroll = line;
}

void ShowTopic(HWND viewer, size_t index, bool remember) {
  Help& h = State();
  if (index >= h.topics.size()) return;
  if (remember && index != h.current) h.back.push_back(h.current);
  h.current = index;
  h.scroll = 0;
  SetWindowText(viewer, h.topics[index].title.c_str());
  EnableWindow(GetDlgItem(viewer, kHelpBack), !h.back.empty());
  InvalidateRect(TopicWindow(viewer), nullptr, TRUE);
  ScrollTopic(viewer, 0);
}

void Scroll(HWND viewer, WPARAM code, INT thumb) {
  const TopicLines m = MeasureTopic(viewer);
  const INT line = State().scroll;
  switch (code) {
    case SB_LINEUP: ScrollTopic(viewer, INT(line - 1)); break;
    case SB_LINEDOWN: ScrollTopic(viewer, INT(line + 1)); break;
    case SB_PAGEUP: ScrollTopic(viewer, INT(line - m.shown)); break;
    case SB_PAGEDOWN: ScrollTopic(viewer, INT(line + m.shown)); break;
    case SB_TOP: ScrollTopic(viewer, 0); break;
    case SB_BOTTOM: ScrollTopic(viewer, INT(m.lines)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTopic(viewer, thumb); break;
    default: break;
  }
}

// Opens menu `index` of the bar below its title, with the title highlighted meanwhile.
void OpenMenu(HWND viewer, size_t index) {
  const std::vector<RECT> titles = MenuTitleRects(viewer);
  if (index >= titles.size()) return;
  POINT at{titles[index].left, titles[index].bottom};
  ClientToScreen(viewer, &at);
  auto highlight = [&](int title) {
    const HDC hdc = GetDC(viewer);
    PaintViewer(viewer, hdc, title);
    ReleaseDC(viewer, hdc);
  };
  highlight(int(index));
  const UINT chosen = TrackMenuAt(viewer, MenuTitles()[index].items, at);
  if (!IsWindow(viewer)) return;
  highlight(-1);
  if (chosen) PostMessage(viewer, WM_COMMAND, WPARAM(chosen), 0);
}

void Command(HWND viewer, WPARAM id) {
  Help& h = State();
  switch (id) {
    case kHelpContents: ShowTopic(viewer, 0, true); break;
    case kHelpBack:
      if (!h.back.empty()) {
        const size_t previous = h.back.back();
        h.back.pop_back();
        ShowTopic(viewer, previous, false);
      }
      break;
    case kAbout:
      MessageBox(viewer, "Shows the topics of the program's help file.", "About Help",
                 MB_OK | MB_ICONINFORMATION);
      break;
    case kExit:
    case IDCANCEL: DestroyWindow(viewer); return;
    default: return;
  }
  if (IsWindow(viewer)) SetFocus(viewer);  // the keys scroll the topic again
}

bool Key(HWND viewer, WPARAM vk) {
  switch (vk) {
    case VK_ESCAPE: DestroyWindow(viewer); return true;
    case VK_UP: Scroll(viewer, SB_LINEUP, 0); return true;
    case VK_DOWN: Scroll(viewer, SB_LINEDOWN, 0); return true;
    case VK_PRIOR: Scroll(viewer, SB_PAGEUP, 0); return true;
    case VK_NEXT: Scroll(viewer, SB_PAGEDOWN, 0); return true;
    case VK_HOME: Scroll(viewer, SB_TOP, 0); return true;
    case VK_END: Scroll(viewer, SB_BOTTOM, 0); return true;
    default: return false;
  }
}

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Help& h = State();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      PaintViewer(hwnd, hdc, -1);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT pt{INT(int16_t(LOWORD(lParam))), INT(int16_t(HIWORD(lParam)))};
      const std::vector<RECT> titles = MenuTitleRects(hwnd);
      for (size_t i = 0; i < titles.size(); ++i) {
        const RECT& r = titles[i];
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) OpenMenu(hwnd, i);
      }
      return 0;
    }
    case WM_SYSCHAR: {
      const char c = char(std::tolower(static_cast<unsigned char>(wParam)));
      for (size_t i = 0; i < MenuTitles().size(); ++i) {
        if (MenuTitles()[i].mnemonic == c) {
          OpenMenu(hwnd, i);
          return 0;
        }
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_KEYDOWN:
      if (!Key(hwnd, wParam)) return DefWindowProc(hwnd, msg, wParam, lParam);
      return 0;
    case WM_VSCROLL: Scroll(hwnd, wParam, INT(int16_t(LOWORD(lParam)))); return 0;
    case WM_COMMAND: Command(hwnd, wParam); return 0;
    case WM_DESTROY:
      if (h.viewer == hwnd) h.viewer = NULL_HANDLE;
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The topic's area: its text from the line scrolled to, on the window's colour.
LRESULT CALLBACK TopicProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Help& h = State();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      SelectObject(hdc, GetStockObject(SYSTEM_FONT));
      TEXTMETRIC tm;
      GetTextMetrics(hdc, &tm);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      const INT lineHeight = std::max<INT>(1, tm.tmHeight);
      RECT text{kMargin, INT(kMargin - h.scroll * lineHeight), INT(rc.right - kMargin), rc.bottom};
      DrawText(hdc, CurrentText().c_str(), -1, &text, kTextFormat);
      // The lines scrolled past and a line cut at the bottom leave the margins clear.
      const INT shown = std::max<INT>(1, INT((rc.bottom - 2 * kMargin) / lineHeight));
      const RECT above{0, 0, rc.right, kMargin},
          below{0, INT(kMargin + shown * lineHeight), rc.right, rc.bottom};
      FillRect(hdc, &above, SystemColorBrush(COLOR_WINDOW));
      FillRect(hdc, &below, SystemColorBrush(COLOR_WINDOW));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(GetParent(hwnd)); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool RegisterViewerClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewerProc;
  wc.hCursor = LoadCursor(NULL_HANDLE, IDC_ARROW);
  wc.hbrBackground = COLOR_BTNFACE + 1;
  wc.lpszClassName = kViewerClass;
  if (!FindClass(kViewerClass, NULL_HANDLE) && !RegisterClass(&wc)) return false;
  wc.lpfnWndProc = TopicProc;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = kTopicClass;
  return FindClass(kTopicClass, NULL_HANDLE) || RegisterClass(&wc);
}

HWND MakeViewer() {
  Help& h = State();
  if (IsWindow(h.viewer)) return h.viewer;
  if (!RegisterViewerClasses()) return NULL_HANDLE;
  const INT width = std::min<INT>(kWidth, GetSystemMetrics(SM_CXSCREEN));
  const INT height = std::min<INT>(kHeight, GetSystemMetrics(SM_CYSCREEN));
  const INT x = INT((GetSystemMetrics(SM_CXSCREEN) - width) / 2),
            y = INT((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  const HWND viewer = CreateWindow(kViewerClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y,
                                   width, height, NULL_HANDLE, NULL_HANDLE, NULL_HANDLE, nullptr);
  if (!viewer) return NULL_HANDLE;
  RECT rc;
  GetClientRect(viewer, &rc);
  struct Button {
    WORD id;
    const char* text;
    bool enabled;
  };
  INT x0 = kButtonGap;
  for (const Button& b :
       {Button{kHelpContents, "&Contents", true}, Button{kHelpSearch, "&Search", false},
        Button{kHelpBack, "&Back", false}, Button{kHelpHistory, "His&tory", false}}) {
    const HWND button = CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x0,
                                     INT(ButtonRowTop() + kButtonGap), kButtonWidth, kButtonHeight,
                                     viewer, HMENU(b.id), NULL_HANDLE, nullptr);
    if (!button) {
      DestroyWindow(viewer);
      return NULL_HANDLE;
    }
    EnableWindow(button, b.enabled);
    x0 = INT(x0 + kButtonWidth + kButtonGap);
  }
  const INT bar = GetSystemMetrics(SM_CXVSCROLL), top = TopicTop();
  const HWND topic =
      CreateWindow(kTopicClass, "", WS_CHILD | WS_VISIBLE, 0, top, INT(rc.right - bar),
                   INT(rc.bottom - top), viewer, HMENU(kHelpTopic), NULL_HANDLE, nullptr);
  const HWND scroll =
      CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, INT(rc.right - bar), top, bar,
                   INT(rc.bottom - top), viewer, HMENU(kHelpTopicScrollBar), NULL_HANDLE, nullptr);
  if (!topic || !scroll) {
    DestroyWindow(viewer);
    return NULL_HANDLE;
  }
  h.viewer = viewer;
  return viewer;
}

}  // namespace

void SetHelpDirectory(const std::string& directory) { State().directory = directory; }

HWND HelpViewerWindow() { return IsWindow(State().viewer) ? State().viewer : NULL_HANDLE; }

std::string HelpViewerText() { return IsWindow(State().viewer) ? CurrentText() : std::string(); }

void StartHelp(const std::vector<std::string>& directories) {
  help.Start().directories = directories;
}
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
  std::vector<Topic> topics = ReadTopics(*path);
  const auto topic = uCommand == HELP_INDEX
                         ? topics.begin()
                         : std::find_if(topics.begin(), topics.end(),
                                        [&](const Topic& t) { return t.context == dwData; });
  if (topic == topics.end()) return FALSE;
  const size_t index = size_t(topic - topics.begin());

  const bool shown = IsWindow(h.viewer) && h.file == *path;
  const HWND viewer = MakeViewer();
  if (!viewer) return FALSE;
  if (!shown) h.back.clear();
  h.file = *path;
  h.topics = std::move(topics);
  if (!shown) h.current = index;
  ShowTopic(viewer, index, shown);
  ShowWindow(viewer, SW_SHOWNORMAL);
  return TRUE;
}
