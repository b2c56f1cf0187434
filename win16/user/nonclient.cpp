// The frame and caption: painting them in the active or inactive colours, clicks on the caption
// (dragging it moves the window) and the system-menu box, Alt+Space, and a Close that the system
// menu has greyed.

#include "win16/user/nonclient.h"

#include "win16/gdi/dc.h"
#include "win16/user/focus.h"
#include "win16/user/frame.h"
#include "win16/user/geometry.h"
#include "win16/user/paint.h"
#include "win16/user/system_colors.h"

namespace win16::user {

namespace {

// Paints a window's frame and caption and turns clicks and keys on them into system commands.
// NonClientMessage is the entry: paint and activation messages go to PaintFrame, while a caption
// click or Alt+Space is sent back to a window as WM_SYSCOMMAND, which arrives here again if the
// window passes it on. That second pass calls the callbacks held in this variable, each checked
// for null first, so painting works before SetFrameCommands has run.
FrameCommands commands;

void Fill(HDC hdc, INT left, INT top, INT right, INT bottom, INT color) {
  const RECT r{left, top, right, bottom};
  // Right and bottom are exclusive, and an empty or inverted rectangle, as in a very small window,
  // draws nothing.
  if (left < right && top < bottom) FillRect(hdc, &r, SystemColorBrush(color));
}

// A rectangle's outline, one pixel wide.
void Outline(HDC hdc, INT left, INT top, INT right, INT bottom, INT color) {
  Fill(hdc, left, top, right, INT(top + 1), color);
  Fill(hdc, left, INT(bottom - 1), right, bottom, color);
  Fill(hdc, left, top, INT(left + 1), bottom, color);
  Fill(hdc, INT(right - 1), top, right, bottom, color);
}

// The box at the caption's left that opens the system menu: a bar like a space bar.
void PaintMenuBox(HDC hdc, const RECT& box) {
  Fill(hdc, box.left, box.top, box.right, box.bottom, COLOR_BTNFACE);
  // This dividing line lies one pixel beyond the box, so PaintFrame starts the title area at
  // box.right + 1.
  Fill(hdc, box.right, box.top, INT(box.right + 1), box.bottom, COLOR_WINDOWFRAME);
  // Centres the bar: in a box 18 wide, (18 - 13) / 2 puts it 2 pixels from the left.
  const INT width = 13, x = INT(box.left + (box.right - box.left - width) / 2);
  const INT y = INT(box.top + (box.bottom - box.top - 3) / 2);
  // The order matters: the shadow goes first, one pixel right and down, and the bar then covers
  // all but its edge. The outline comes last and leaves a single bright row of 11 pixels.
  Fill(hdc, INT(x + 1), INT(y + 1), INT(x + width + 1), INT(y + 4), COLOR_BTNSHADOW);
  Fill(hdc, x, y, INT(x + width), INT(y + 3), COLOR_BTNHIGHLIGHT);
  Outline(hdc, x, y, INT(x + width), INT(y + 3), COLOR_WINDOWFRAME);
}

bool CloseGreyed(HWND hwnd) {
  Window* w = Find(hwnd);
  // A class with CS_NOCLOSE counts as greyed whatever the callback would say.
  if (w && (w->cls->style & CS_NOCLOSE)) return true;
  return commands.closeGreyed && commands.closeGreyed(hwnd);
}

}  // namespace

void SetFrameCommands(const FrameCommands& installed) { commands = installed; }

void PaintFrame(HWND hwnd, bool active) {
  Window* w = Find(hwnd);
  if (!w || !Shows(*w)) return;
  const Frame f = FrameOf(w->style, w->exStyle);
  if (f.border == 0 && f.caption == 0) return;
  const INT width = INT(w->rect.right - w->rect.left), height = INT(w->rect.bottom - w->rect.top);
  // The frame changes as a whole (active or not, a new caption text), under windows above too.
  gdi::Region frame = gdi::Region::FromRect(WindowScreenRect(*w));
  // Taking the client area out leaves only the border and caption in the region.
  frame.Subtract(gdi::Region::FromRect(ClientScreenRect(*w)));
  NoteRepainted(hwnd, frame);
  const HDC hdc = gdi::OpenDc(hwnd, false);
  const INT b = f.border;
  if (b == 1) {
    Outline(hdc, 0, 0, width, height, COLOR_WINDOWFRAME);
  } else if (b > 1) {
    // A black edge outside and inside, the band between in the frame's colour.
    const INT band = (w->style & WS_THICKFRAME)
                         ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                         : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The four strips overlap at the corners, and the outlines must follow or the band would cover
    // them. With a border of 4, the lines take pixels 0 and 3 and the band shows in 1 and 2.
    Fill(hdc, 0, 0, width, b, band);
    Fill(hdc, 0, INT(height - b), width, height, band);
    Fill(hdc, 0, 0, b, height, band);
    Fill(hdc, INT(width - b), 0, width, height, band);
    Outline(hdc, 0, 0, width, height, COLOR_WINDOWFRAME);
    Outline(hdc, INT(b - 1), INT(b - 1), INT(width - b + 1), INT(height - b + 1),
            COLOR_WINDOWFRAME);
  }
  if (f.caption > 0) {
    // The bar stops one row short of the caption's height, leaving that row for the line beneath
    // it. With border 4 and caption 20, it fills rows 4 to 22 and the line is row 23.
    RECT bar{b, b, INT(width - b), INT(b + f.caption - 1)};
    Fill(hdc, bar.left, bar.top, bar.right, bar.bottom,
         active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(hdc, bar.left, bar.bottom, bar.right, INT(bar.bottom + 1), COLOR_WINDOWFRAME);
    if (w->style & WS_SYSMENU) {
      const RECT box{bar.left, bar.top, INT(bar.left + GetSystemMetrics(SM_CXSIZE)), bar.bottom};
      PaintMenuBox(hdc, box);
      // The title is centred in what remains to the right of the box, not across the whole window.
      bar.left = INT(box.right + 1);
    }
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const std::string title = w->text;
    DrawText(hdc, title.c_str(), -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  ReleaseDC(hwnd, hdc);
}

bool NonClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_NCPAINT: PaintFrame(hwnd, ActiveWindow() == hwnd); return true;
    case WM_NCACTIVATE:
      PaintFrame(hwnd, wParam != 0);
      // TRUE lets the change of activation go ahead.
      result = TRUE;
      return true;
    case WM_NCLBUTTONDOWN:
      // The low four bits of the command carry the hit-test code, so the WM_SYSCOMMAND case can
      // tell a mouse move from a keyboard one.
      if (wParam == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
      if (wParam == HTCAPTION) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return true;
    case WM_SYSCHAR:
      // Other system characters are left to DefWindowProc.
      if (wParam != ' ') return false;
      SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return true;
    case WM_SYSCOMMAND: {
      Window* w = Find(hwnd);
      // WS_CAPTION is two bits, so both must be set; a plain border has only one of them.
      const bool hasMenu = w && (w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION;
      // Drops the low four bits so that SC_MOVE | HTCAPTION still matches SC_MOVE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: return CloseGreyed(hwnd);  // a greyed Close closes nothing
        case SC_KEYMENU:
          if (hasMenu && LOWORD(lParam) == ' ' && commands.trackSystemMenu) {
            commands.trackSystemMenu(hwnd, false);
          }
          return true;
        case SC_MOUSEMENU:
          if (hasMenu && commands.trackSystemMenu) commands.trackSystemMenu(hwnd, true);
          return true;
        case SC_MOVE:
          if (commands.trackMove) {
            // The casts keep the sign: a coordinate of 0xFFFF is -1, just off the screen's left or
            // top edge.
            commands.trackMove(hwnd, (wParam & 0x000F) == HTCAPTION,
                               POINT{INT(int16_t(LOWORD(lParam))), INT(int16_t(HIWORD(lParam)))});
          }
          return true;
        default: return false;
      }
    }
    default: return false;
  }
}

}  // namespace win16::user
