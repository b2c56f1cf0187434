// MessageBox: a modal dialog with an icon, the text word-wrapped, and a row of buttons, sized to
// its text and centred on its owner (or the screen).

#include "win16/user/dialogs/dialog.h"
#include "win16/user/frame.h"
#include "win16/user/window.h"

#include <algorithm>
#include <map>
#include <vector>

namespace win16::user {

namespace {

// Builds and runs a message box without a dialog template of controls. MessageBox gathers text,
// type, owner and buttons in a Box on its stack and creates an empty dialog, whose WM_INITDIALOG
// records the Box by window and calls Layout to create the controls and to size and place the
// window. The modal loop then runs until WM_COMMAND names one of the buttons, whose id becomes the
// result. The Box must outlive the dialog, since only pointers to it are kept.
constexpr INT kMargin = 12, kIconSize = 32, kButtonWidth = 64, kButtonHeight = 24, kButtonGap = 12;
constexpr WORD kIconId = 0xFFFE, kTextId = 0xFFFF;

struct Button {
  INT id;
  LPCSTR text;
};

struct Box {
  // The caller's pointer, not a copy; it has to stay valid until MessageBox returns.
  LPCSTR text;
  UINT type;
  HWND owner;
  std::vector<Button> buttons;
};

// Links a dialog to its Box without owning it. Entries are made at WM_INITDIALOG and erased at
// WM_DESTROY, before the Box goes out of scope.
std::map<HWND, Box*>& Boxes() {
  static std::map<HWND, Box*> boxes;
  return boxes;
}

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    // MB_OK and unknown types both get a single OK. The list is thus never empty, which Layout
    // relies on when it takes size() - 1.
    default: return {{IDOK, "OK"}};
  }
}

LPCSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

void Layout(HWND box, Box& b) {
  // From here on the layout asks whether an icon was really loaded, so a failed load leaves no gap
  // for it.
  const HICON icon = IconOf(b.type) ? LoadIcon(NULL_HANDLE, IconOf(b.type)) : NULL_HANDLE;

  // The text wraps at five eighths of the screen's width.
  const HDC hdc = GetDC(box);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  const INT widest = INT(GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  RECT text{0, 0, widest, 0};
  DrawText(hdc, b.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ReleaseDC(box, hdc);

  const INT textLeft = INT(kMargin + (icon ? kIconSize + kMargin : 0));
  const INT contentHeight = std::max<INT>(INT(text.bottom), icon ? kIconSize : 0);
  // Centres a text lower than the icon beside it: 16 high against 32 starts at 12 + 8 = 20. A
  // taller text sets the content height itself and starts at the margin.
  const INT textTop = INT(kMargin + (contentHeight - text.bottom) / 2);
  const INT count = INT(b.buttons.size());
  const INT rowWidth = INT(count * kButtonWidth + (count - 1) * kButtonGap);
  // The wider of text and button row decides. With an icon, text 200 wide needs 56 + 200 + 12 =
  // 268; three buttons need 216 + 24 = 240, so the box is 268 wide and the row starts at x = 26.
  const INT width =
      std::max<INT>(INT(textLeft + text.right + kMargin), INT(rowWidth + 2 * kMargin));
  const INT buttonsTop = INT(kMargin + contentHeight + kMargin);
  const INT height = INT(buttonsTop + kButtonHeight + kMargin);

  if (icon) {
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, kIconSize,
                 kIconSize, box, HMENU(kIconId), NULL_HANDLE, nullptr);
    // The id is sign-extended from 16 bits, so 0xFFFE is passed as -2.
    SendDlgItemMessage(box, INT(int16_t(kIconId)), STM_SETICON, icon, 0);
  }
  CreateWindow("STATIC", b.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft, textTop,
               INT(text.right + 1), INT(text.bottom), box, HMENU(kTextId), NULL_HANDLE, nullptr);

  const size_t defIndex =
      std::min<size_t>(size_t((b.type & MB_DEFMASK) >> 8), b.buttons.size() - 1);
  INT x = INT((width - rowWidth) / 2);
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    const DWORD kind = i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    CreateWindow("BUTTON", b.buttons[i].text,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind, x, buttonsTop,
                 kButtonWidth, kButtonHeight, box, HMENU(WORD(b.buttons[i].id)), NULL_HANDLE,
                 nullptr);
    x = INT(x + kButtonWidth + kButtonGap);
  }
  SendMessage(box, DM_SETDEFID, WPARAM(b.buttons[defIndex].id), 0);

  // Centred on the owner, or on the screen; wholly on the screen.
  Window* w = Find(box);
  const Frame f = FrameOf(w->style, w->exStyle);
  // Width and height so far are those of the client area; MoveWindow wants the outer size, with
  // borders and caption.
  const INT outerWidth = INT(width + 2 * f.border),
            outerHeight = INT(height + 2 * f.border + f.caption);
  RECT around{0, 0, INT(GetSystemMetrics(SM_CXSCREEN)), INT(GetSystemMetrics(SM_CYSCREEN))};
  if (b.owner) GetWindowRect(b.owner, &around);
  INT left = INT((around.left + around.right - outerWidth) / 2),
      top = INT((around.top + around.bottom - outerHeight) / 2);
  left =
      std::clamp<INT>(left, 0, std::max<INT>(0, INT(GetSystemMetrics(SM_CXSCREEN) - outerWidth)));
  top = std::clamp<INT>(top, 0, std::max<INT>(0, INT(GetSystemMetrics(SM_CYSCREEN) - outerHeight)));
  MoveWindow(box, left, top, outerWidth, outerHeight, FALSE);
  SetFocus(GetDlgItem(box, b.buttons[defIndex].id));
}

BOOL CALLBACK BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      Box* b = static_cast<Box*>(LParamToPtr(lParam));
      if (!b) return FALSE;
      Boxes()[box] = b;
      Layout(box, *b);
      return FALSE;  // the focus is on the default button already
    }
    case WM_COMMAND: {
      const auto it = Boxes().find(box);
      if (it == Boxes().end()) return FALSE;
      const std::vector<Button>& buttons = it->second->buttons;
      INT id = INT(wParam);
      // Escape (IDCANCEL) answers Cancel, or OK when OK is the only button, else nothing.
      if (id == IDCANCEL && buttons.size() == 1 && buttons[0].id == IDOK) id = IDOK;
      // Escape in a Yes/No box matches no button, so the box stays open. Commands from other
      // controls are dropped the same way.
      if (std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; }))
        EndDialog(box, id);
      return TRUE;
    }
    case WM_DESTROY: Boxes().erase(box); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

INT WINAPI MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (hWndParent != NULL_HANDLE && !IsWindow(hWndParent)) return 0;
  // A child window may be passed as parent; its top-level window then serves as the owner, both
  // for centring and for the modal loop.
  const HWND owner = hWndParent ? TopLevelOf(hWndParent) : NULL_HANDLE;
  Box box{lpText ? lpText : "", uType, owner, ButtonsOf(uType)};
  // Position, size and controls are left empty because Layout supplies them during creation.
  const DIALOGRESOURCE tmpl{0,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                            0,
                            0,
                            0,
                            0,
                            lpCaption ? lpCaption : "Error",
                            0,
                            nullptr,
                            nullptr,
                            0};
  const HWND dialog =
      CreateDialogFromTemplate(NULL_HANDLE, tmpl, owner, BoxProc, PtrToLParam(&box));
  // Nothing was shown; 0 is no button's id, so the caller can tell this from an answer.
  if (!dialog) return 0;
  return RunModalDialog(dialog, owner, MSGF_MESSAGEBOX);
}
