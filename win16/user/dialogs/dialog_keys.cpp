// The dialog keyboard (IsDialogMessage): Tab and groups, Enter and Escape, mnemonics; and the
// calls that find and set a dialog's controls.

#include "win16/user/dialogs/dialog_keys.h"

#include "win16/user/dialogs/dialog.h"
#include "win16/user/window.h"

#include <cctype>
#include <cstdio>

namespace win16::user {

namespace {

// Handles the keyboard of a dialog and the access to its controls. IsDialogMessage asks the window
// that gets a key, with WM_GETDLGCODE, which keys it wants for itself, uses others for moving,
// pressing and mnemonics, and dispatches what it does not use. Moves go through GetNextDlgTabItem
// or GetNextDlgGroupItem to SetDialogFocus, which ends in UpdateDefaultLook so that the default
// button's look follows the focus. Presses end as WM_COMMAND to the dialog. The order of controls
// is that of the dialog's children list, and ids are looked up among direct children only.
UINT DialogCode(HWND control, MSG* msg = nullptr) {
  return UINT(
      SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, msg ? PtrToLParam(msg) : 0));
}

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The dialog's own control that holds `hwnd` (a control may have children of its own).
HWND ControlOf(HWND dialog, HWND hwnd) {
  // Climbs the parents, so a focus in a control's own child window counts as the control's. The
  // dialog itself gives NULL_HANDLE.
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->parent == dialog) return w->handle;
  }
  return NULL_HANDLE;
}

bool Usable(HWND control) {
  Window* w = Find(control);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

DWORD StyleOf(HWND control) { return DWORD(GetWindowLong(control, GWL_STYLE)); }

// The mnemonic of a control's text ("&x"), upper-cased, or 0.
unsigned char Mnemonic(HWND control) {
  char text[256];
  GetWindowText(control, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    // A doubled & stands for the character itself: "Cut && &Paste" gives P. A lone & at the end
    // gives 0.
    if (p[1] == '&') {
      ++p;
      continue;
    }
    char c[2] = {p[1], 0};
    AnsiUpper(c);
    return static_cast<unsigned char>(c[0]);
  }
  return 0;
}

void Command(HWND dialog, WORD id, HWND control) {
  SendMessage(dialog, WM_COMMAND, id, MAKELONG(control, BN_CLICKED));
}

// Enter: the focused push button, else the default button, else IDOK.  A disabled button
// takes no Enter.
void PressDefault(HWND dialog, HWND focus) {
  WORD id = IDOK;
  if (focus && IsPushButton(DialogCode(focus))) {
    id = WORD(GetDlgCtrlID(focus));
  } else {
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
  }
  const HWND button = GetDlgItem(dialog, INT(int16_t(id)));
  if (button && !IsWindowEnabled(button)) return;
  Command(dialog, id, button);
}

// A control whose mnemonic is `key`, searched from the one after the focus.
bool HandleMnemonic(HWND dialog, HWND focus, unsigned char key) {
  char c[2] = {char(key), 0};
  AnsiUpper(c);
  const unsigned char wanted = static_cast<unsigned char>(c[0]);
  if (wanted == 0 || wanted == ' ') return false;
  // A copy, because the messages sent below can run program code that changes the children.
  const std::vector<HWND> controls = Find(dialog)->children;
  const size_t n = controls.size();
  size_t start = 0;
  // The focused control comes last: with five controls and the focus on index 2, the order is 3,
  // 4, 0, 1, 2. Controls that share a mnemonic and take the focus are thus reached in turn.
  if (const HWND current = ControlOf(dialog, focus)) {
    for (size_t i = 0; i < n; ++i) {
      if (controls[i] == current) start = i + 1;
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const HWND control = controls[(start + k) % n];
    if (!Usable(control)) continue;
    const UINT code = DialogCode(control);
    // With SS_NOPREFIX a label shows & as it is, so it has no mnemonic. The bit is a static
    // control's style and is not read as such on buttons.
    if ((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
    if (Mnemonic(control) != wanted) continue;
    if (code & DLGC_STATIC) {
      // A label hands its mnemonic to the control after it.
      if (const HWND next = GetNextDlgTabItem(dialog, control, FALSE); next && next != control) {
        SetDialogFocus(dialog, next);
      }
    } else if (IsPushButton(code)) {
      Command(dialog, WORD(GetDlgCtrlID(control)), control);
    } else if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
      SetDialogFocus(dialog, control);
      ClickDialogButton(control);
    } else {
      SetDialogFocus(dialog, control);
    }
    return true;
  }
  return false;
}

// An arrow key: the next control of the group that can take the focus; an automatic radio
// button that it lands on is checked.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
  const HWND from = ControlOf(dialog, focus);
  if (!from) return;
  HWND to = from;
  // The count bounds the walk. From a hidden or disabled control in a group that otherwise holds
  // only labels it would go round for ever, since such a start is not answered again.
  for (size_t steps = Find(dialog)->children.size(); steps > 0; --steps) {
    to = GetNextDlgGroupItem(dialog, to, previous);
    if (!to || to == from) return;
    const UINT code = DialogCode(to);
    if ((code & DLGC_STATIC) && !(code & DLGC_RADIOBUTTON)) continue;  // labels take no focus
    SetDialogFocus(dialog, to);
    if ((code & DLGC_RADIOBUTTON) && (StyleOf(to) & 0x0F) == BS_AUTORADIOBUTTON)
      ClickDialogButton(to);
    return;
  }
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
  SetFocus(control);
  // The focus may have gone elsewhere while it was being set. The range from 0 to 0xFFFF selects
  // the whole text, so that typing replaces it.
  if (GetFocus() == control && (DialogCode(control) & DLGC_HASSETSEL)) {
    SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  }
  UpdateDefaultLook(dialog);
}

void UpdateDefaultLook(HWND dialog) {
  Window* d = Find(dialog);
  if (!d) return;
  const HWND focus = ControlOf(dialog, GetFocus());
  // A push button looks default while it has the focus; otherwise the button with the dialog's
  // default id does. Only the style changes, not the id, so the look returns when the focus moves
  // on.
  HWND wanted = NULL_HANDLE;
  if (focus && IsPushButton(DialogCode(focus))) {
    wanted = focus;
  } else if (const WORD id = DialogDefaultId(dialog)) {
    wanted = GetDlgItem(dialog, INT(int16_t(id)));
  }
  const std::vector<HWND> controls = d->children;
  for (HWND c : controls) {
    const UINT code = DialogCode(c);
    if ((code & DLGC_DEFPUSHBUTTON) && c != wanted) {
      SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    } else if ((code & DLGC_UNDEFPUSHBUTTON) && c == wanted) {
      SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
  }
}

void ClickDialogButton(HWND control) {
  const HWND dialog = GetParent(control);
  switch (StyleOf(control) & 0x0F) {
    case BS_AUTOCHECKBOX:
      SendMessage(control, BM_SETCHECK, SendMessage(control, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
      break;
    case BS_AUTO3STATE:
      SendMessage(control, BM_SETCHECK, WPARAM((SendMessage(control, BM_GETCHECK, 0, 0) + 1) % 3),
                  0);
      break;
    case BS_AUTORADIOBUTTON: {
      // Checks this one and unchecks the other radio buttons of its group.
      HWND c = control;
      do {
        if (c != control && (DialogCode(c) & DLGC_RADIOBUTTON)) SendMessage(c, BM_SETCHECK, 0, 0);
        c = GetNextDlgGroupItem(dialog, c, FALSE);
      } while (c && c != control);
      SendMessage(control, BM_SETCHECK, 1, 0);
      break;
    }
    default: break;
  }
  // Sent after the new check is in place, so that the program reads the new state when it handles
  // WM_COMMAND.
  if (dialog) Command(dialog, WORD(GetDlgCtrlID(control)), control);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// Messages for other windows are not the dialog's; the dialog's own are handled or dispatched.
BOOL WINAPI IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hDlg) || !IsSelfOrDescendant(hDlg, lpMsg->hwnd)) return FALSE;
  MSG& msg = *lpMsg;
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  const UINT code = key ? DialogCode(msg.hwnd, &msg) : 0;
  if (key && !(code & DLGC_WANTALLKEYS)) {
    const HWND focus = msg.hwnd;
    switch (msg.message) {
      case WM_KEYDOWN:
        switch (msg.wParam) {
          case VK_TAB:
            // The break leaves the key to the control: control goes on to the dispatch at the end.
            if (code & DLGC_WANTTAB) break;
            {
              const HWND current = ControlOf(hDlg, focus);
              const HWND next = GetNextDlgTabItem(hDlg, current, GetKeyState(VK_SHIFT) < 0);
              if (next) SetDialogFocus(hDlg, next);
            }
            return TRUE;
          case VK_LEFT:
          case VK_UP:
          case VK_RIGHT:
          case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            MoveInGroup(hDlg, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
            return TRUE;
          case VK_RETURN: PressDefault(hDlg, ControlOf(hDlg, focus)); return TRUE;
          case VK_ESCAPE:
            if (GetKeyState(VK_CONTROL) < 0) break;  // Ctrl+Esc is the task list's, not Cancel
            Command(hDlg, IDCANCEL, GetDlgItem(hDlg, IDCANCEL));
            return TRUE;
          default: break;
        }
        break;
      case WM_CHAR:
        if (code & DLGC_WANTCHARS) break;
        // Characters up to the blank, such as those of Enter and Tab, are not taken as mnemonics.
        if (msg.wParam > ' ' &&
            HandleMnemonic(hDlg, focus, static_cast<unsigned char>(msg.wParam))) {
          return TRUE;
        }
        break;
      case WM_SYSCHAR:
        if (HandleMnemonic(hDlg, focus, static_cast<unsigned char>(msg.wParam))) return TRUE;
        break;
      default: break;
    }
  }
  // Mouse and paint messages come here too, as do keys the dialog has no use for. TRUE tells the
  // caller not to dispatch the message again.
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, INT nIDDlgItem) {
  Window* d = Find(hDlg);
  if (!d) return NULL_HANDLE;
  for (HWND c : d->children) {
    // The id is compared as a word, so -1 finds an id stored as 0xFFFF. Among equal ids the first
    // child wins.
    if (Find(c)->id == WORD(nIDDlgItem)) return c;
  }
  return NULL_HANDLE;
}

INT WINAPI GetDlgCtrlID(HWND hWnd) {
  Window* w = Find(hWnd);
  // Only a child window has a control id; the cast gives 0xFFFF back as -1.
  return w && (w->style & WS_CHILD) ? INT(int16_t(w->id)) : 0;
}

INT WINAPI GetDlgItemText(HWND hDlg, INT nIDDlgItem, LPSTR lpString, INT nMaxCount) {
  // A missing control leaves an empty string rather than the buffer's old contents.
  if (lpString && nMaxCount > 0) lpString[0] = '\0';
  const HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control ? GetWindowText(control, lpString, nMaxCount) : 0;
}

void WINAPI SetDlgItemText(HWND hDlg, INT nIDDlgItem, LPCSTR lpString) {
  if (const HWND control = GetDlgItem(hDlg, nIDDlgItem)) SetWindowText(control, lpString);
}

// Leading blanks, an optional minus sign when signed, then digits and nothing else; the value
// must fit the 16-bit range.
UINT WINAPI GetDlgItemInt(HWND hDlg, INT nIDDlgItem, BOOL FAR* lpTranslated, BOOL bSigned) {
  // Stays FALSE on each early return, which is how a caller tells a failure from a real 0.
  if (lpTranslated) *lpTranslated = FALSE;
  char text[64];
  if (!GetDlgItem(hDlg, nIDDlgItem)) return 0;
  GetDlgItemText(hDlg, nIDDlgItem, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (bSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    // Stopping here keeps value from overflowing however many digits follow.
    if (value > 65535) return 0;
  }
  if (*p) return 0;
  if (negative) value = -value;
  // When signed, "40000" passes the loop and fails here, while "-32768" is accepted. When
  // unsigned, a minus sign has already failed the digit test.
  if (bSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return UINT(value);
}

void WINAPI SetDlgItemInt(HWND hDlg, INT nIDDlgItem, UINT uValue, BOOL bSigned) {
  char text[16];
  if (bSigned) {
    std::snprintf(text, sizeof text, "%d", int(INT(uValue)));
  } else {
    std::snprintf(text, sizeof text, "%u", unsigned(uValue));
  }
  SetDlgItemText(hDlg, nIDDlgItem, text);
}

LRESULT WINAPI SendDlgItemMessage(HWND hDlg, INT nIDDlgItem, UINT msg, WPARAM wParam,
                                  LPARAM lParam) {
  const HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control ? SendMessage(control, msg, wParam, lParam) : 0;
}

void WINAPI CheckDlgButton(HWND hDlg, INT nIDButton, UINT uCheck) {
  SendDlgItemMessage(hDlg, nIDButton, BM_SETCHECK, WPARAM(uCheck), 0);
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, INT nIDButton) {
  return UINT(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

void WINAPI CheckRadioButton(HWND hDlg, INT nIDFirstButton, INT nIDLastButton, INT nIDCheckButton) {
  // A check id outside the range clears every button in it.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    CheckDlgButton(hDlg, INT(id), id == nIDCheckButton ? 1 : 0);
  }
}

// Tab stops that are shown and enabled, in template order, round the dialog.
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* d = Find(hDlg);
  if (!d) return NULL_HANDLE;
  const std::vector<HWND>& controls = d->children;
  const size_t n = controls.size();
  if (n == 0) return NULL_HANDLE;
  const HWND from = ControlOf(hDlg, hCtl);
  // With four controls, forwards starts from 3 and tries (3 + 1) % 4 = 0 first; backwards starts
  // from 0 and tries (0 + 4 - 1) % 4 = 3.
  size_t at = bPrevious ? 0 : n - 1;  // with no control, start at the first (or the last)
  for (size_t i = 0; i < n; ++i) {
    if (controls[i] == from) at = i;
  }
  // k runs up to n, so the starting control is tried last and answers itself when it is the only
  // tab stop.
  for (size_t k = 1; k <= n; ++k) {
    const HWND c = controls[bPrevious ? (at + n - k) % n : (at + k) % n];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return from;
}

// A group runs from a control with WS_GROUP to the one before the next such control.
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* d = Find(hDlg);
  const HWND from = ControlOf(hDlg, hCtl);
  if (!d || !from) return NULL_HANDLE;
  const std::vector<HWND>& controls = d->children;
  size_t at = 0;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == from) at = i;
  }
  // The first child begins a group even without WS_GROUP, and the end of the list closes the last
  // group.
  size_t first = at;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < controls.size() && !(StyleOf(controls[end]) & WS_GROUP)) ++end;
  const size_t n = end - first;
  for (size_t k = 1; k < n; ++k) {
    // In a group at indexes 3 to 5 (first 3, n 3), from index 4, next is 3 + (1 + 1) % 3 = 5 and
    // previous is 3 + (1 + 3 - 1) % 3 = 3.
    const size_t i = first + (bPrevious ? (at - first + n - k) % n : (at - first + k) % n);
    if (Usable(controls[i])) return controls[i];
  }
  // With no other usable control in the group the start itself is answered, which MoveInGroup
  // takes as nowhere to go.
  return from;
}
