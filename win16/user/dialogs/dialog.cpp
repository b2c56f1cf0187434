// Dialog boxes: the dialog class, dialogs made from the module's templates, DefDlgProc and the
// modal loop of DialogBox.

#include "win16/user/dialogs/dialog.h"

#include "win16/gdi/font.h"
#include "win16/kernel/booted.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"
#include "win16/kernel/profile.h"
#include "win16/user/dialogs/dialog_keys.h"
#include "win16/user/frame.h"
#include "win16/user/timers.h"
#include "win16/user/window.h"

#include <functional>
#include <map>

namespace win16::user {

namespace {

// Creates dialogs and runs them modally. DialogBoxParam finds the template,
// CreateDialogFromTemplate makes the window, font and controls and sends WM_INITDIALOG, and
// RunModalDialog takes messages until EndDialog, WM_QUIT or the end of the window. What a dialog
// needs beyond its window lives in a Dialog record keyed by its handle, made at its first message
// and erased at WM_NCDESTROY. DefDlgProc asks the program's dialog procedure first and supplies
// the default behaviour from that record. StartDialogs has to run before any of this is used.
constexpr const char* kDialogClass = "#32770";

// What the modal loop of one dialog waits for.
struct Modal {
  bool ended = false;
  INT result = 0;
};

// ended and result keep an EndDialog that comes before the modal loop starts; modal is set only
// while RunModalDialog runs. ownsFont tells whether WM_NCDESTROY has to delete the font.
struct Dialog {
  DLGPROC proc = nullptr;
  HFONT font = NULL_HANDLE;  // NULL_HANDLE: the System font
  bool ownsFont = false;
  SIZE units{8, 16};
  WORD defId = 0;
  HWND focus = NULL_HANDLE;  // the control that had the focus when the dialog lost it
  Modal* modal = nullptr;
  bool ended = false;
  INT result = 0;
};

struct Dialogs {
  std::map<HWND, Dialog> records;
  Dialog pending;  // the dialog being created, until its window has a handle
  bool creating = false;
};

kernel::Booted<Dialogs> dialogs("the dialogs");

Dialogs& State() { return *dialogs; }

// CreateWindowEx sends messages before it returns the handle, so the record cannot be stored under
// its key beforehand. Instead the first unknown handle asked about while creating is set takes the
// pending record, and clearing the flag stops a second window from taking it too.
Dialog* Record(HWND hwnd) {
  Dialogs& s = State();
  auto it = s.records.find(hwnd);
  if (it != s.records.end()) return &it->second;
  if (!s.creating) return nullptr;
  // The first message of a window being created: it is the dialog under construction.
  s.creating = false;
  return &s.records.emplace(hwnd, s.pending).first->second;
}

bool RegisterDialogClass() {
  if (FindClass(kDialogClass, NULL_HANDLE)) return true;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(NULL_HANDLE, IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  return RegisterClass(&wc) != 0;
}

const DIALOGRESOURCE* FindTemplate(HINSTANCE instance, LPCSTR name) {
  const MODULEDEFINITION* module = kernel::FindModule(instance);
  // Templates are found by number only; a name given as a string finds none.
  if (!module || !IS_INTRESOURCE(name)) return nullptr;
  for (UINT i = 0; i < module->dialogCount; ++i) {
    if (module->dialogs[i].id == UINT(uintptr_t(name))) return &module->dialogs[i];
  }
  return nullptr;
}

// A horizontal unit is a quarter of units.cx, a vertical one an eighth of units.cy. With units 8
// by 16, x 10, y 20, cx 50 and cy 14 give left 20, top 40, right 120 and bottom 68. Sizes are
// rounded apart from positions, so equal template sizes stay equal in pixels.
RECT DialogUnitsToPixels(const SIZE& units, INT x, INT y, INT cx, INT cy) {
  const INT left = MulDiv(x, units.cx, 4), top = MulDiv(y, units.cy, 8);
  return RECT{left, top, INT(left + MulDiv(cx, units.cx, 4)), INT(top + MulDiv(cy, units.cy, 8))};
}

// The dialog's background: the brush that WM_CTLCOLOR answers for CTLCOLOR_DLG.
LRESULT EraseDialog(HWND dialog, HDC hdc) {
  HBRUSH brush =
      HBRUSH(SendMessage(dialog, WM_CTLCOLOR, WPARAM(hdc), MAKELONG(dialog, CTLCOLOR_DLG)));
  RECT rc;
  GetClientRect(dialog, &rc);
  if (brush) {
    FillRect(hdc, &rc, brush);
  } else {
    const HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(hdc, &rc, window);
    DeleteObject(window);
  }
  return 1;
}

// Messages whose answer is the dialog procedure's result itself rather than DWL_MSGRESULT.
bool AnswersDirectly(UINT msg) { return msg == WM_CTLCOLOR || msg == WM_INITDIALOG; }

}  // namespace

bool IsDialogWindow(HWND hwnd) { return Record(hwnd) != nullptr && Find(hwnd) != nullptr; }

HWND CreateDialogFromTemplate(HINSTANCE instance, const DIALOGRESOURCE& tmpl, HWND owner,
                              DLGPROC proc, LPARAM initParam) {
  if (!RegisterDialogClass()) return NULL_HANDLE;
  Dialog d;
  d.proc = proc;
  if (tmpl.style & DS_SETFONT) {
    const HDC screen = GetDC(NULL_HANDLE);
    // A negative height asks for the height of the characters, not of the cell: 9 points at 96
    // pixels per inch are 9 * 96 / 72 = 12, passed as -12.
    const INT height = INT(-MulDiv(tmpl.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(NULL_HANDLE, screen);
    // Dialog fonts are bold on this desktop, as its System font is.
    d.font = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                        tmpl.faceName ? tmpl.faceName : "");
    d.ownsFont = d.font != NULL_HANDLE;
  }
  if (d.font) {
    d.units = gdi::DialogBaseUnits(d.font);
  } else {
    const DWORD base = GetDialogBaseUnits();
    d.units = SIZE{INT(LOWORD(base)), INT(HIWORD(base))};
  }

  // The template places the client area, relative to the owner's client area; a dialog that
  // does not fit on the screen stays where its template puts it.
  const DWORD exStyle = (tmpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // The window stays hidden until its controls are in place and WM_INITDIALOG has been handled.
  const DWORD style = tmpl.style & ~WS_VISIBLE;
  RECT r = DialogUnitsToPixels(d.units, tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
  if (owner && !(tmpl.style & DS_ABSALIGN)) {
    POINT o{0, 0};
    ClientToScreen(owner, &o);
    r.left = INT(r.left + o.x), r.right = INT(r.right + o.x), r.top = INT(r.top + o.y),
    r.bottom = INT(r.bottom + o.y);
  }
  // Grows the client rectangle by the frame: 20, 40, 120, 68 with a border of 1 and a caption of
  // 20 becomes 19, 19, 121, 69.
  const Frame f = FrameOf(style, exStyle);
  r.left = INT(r.left - f.border), r.right = INT(r.right + f.border);
  r.top = INT(r.top - f.border - f.caption), r.bottom = INT(r.bottom + f.border);

  Dialogs& s = State();
  s.pending = d;
  s.creating = true;
  const HWND dialog = CreateWindowEx(exStyle, kDialogClass, tmpl.caption ? tmpl.caption : "", style,
                                     r.left, r.top, INT(r.right - r.left), INT(r.bottom - r.top),
                                     owner, NULL_HANDLE, instance, nullptr);
  s.creating = false;
  if (!dialog) {
    if (d.ownsFont) DeleteObject(d.font);
    return NULL_HANDLE;
  }
  if (d.font) SendMessage(dialog, WM_SETFONT, d.font, FALSE);

  for (UINT i = 0; i < tmpl.itemCount; ++i) {
    const DLGITEMRESOURCE& item = tmpl.items[i];
    const RECT c = DialogUnitsToPixels(d.units, item.x, item.y, item.cx, item.cy);
    const HWND control =
        CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className, item.text ? item.text : "",
                       (item.style | WS_CHILD) & ~WS_POPUP, c.left, c.top, INT(c.right - c.left),
                       INT(c.bottom - c.top), dialog, HMENU(WORD(item.id)), instance, nullptr);
    if (!control) {  // a dialog lacking one of its controls is not made at all
      // WM_NCDESTROY frees the dialog's font on the way, so it is not deleted here.
      DestroyWindow(dialog);
      return NULL_HANDLE;
    }
    if (d.font) SendMessage(control, WM_SETFONT, d.font, FALSE);
    // The record is looked up anew for each control, because the messages sent meanwhile can reach
    // program code. The first control that reports itself as the default push button gives the id;
    // later ones leave it.
    Dialog* rec = Record(dialog);
    if (rec && rec->defId == 0 &&
        (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      rec->defId = WORD(item.id);
    }
  }

  const HWND first = GetNextDlgTabItem(dialog, NULL_HANDLE, FALSE);
  // A true answer asks for the focus to be set here; with false it is left as the procedure
  // arranged it. The procedure may also have destroyed the control or the whole dialog, hence the
  // checks here and below.
  if (SendMessage(dialog, WM_INITDIALOG, first, initParam) && IsWindow(first)) {
    SetDialogFocus(dialog, first);
  }
  if (!IsWindow(dialog)) return NULL_HANDLE;
  if (tmpl.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : NULL_HANDLE;
}

bool WaitForMessage(MSG& msg, const std::function<bool()>& running) {
  const Filter all;
  for (;;) {
    // Checked before each look at the queue, so a loop that was ended by a sent message takes
    // nothing more from the queue.
    if (!running()) return false;
    if (PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_REMOVE)) return true;
    HostIdle(NextTimerDue(all));
  }
}

INT RunModalDialog(HWND dialog, HWND owner, INT filterCode) {
  Modal modal;
  if (Dialog* d = Record(dialog)) {
    d->modal = &modal;
    // An EndDialog during WM_INITDIALOG found no loop to tell; its result is taken over here and
    // the loop below does not run.
    modal.ended = d->ended;
    modal.result = d->result;
  }
  // An owner that was already disabled stays so at the end, which keeps nested modal dialogs from
  // enabling a window that an outer one still holds.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  if (IsWindow(dialog) && !modal.ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (GetActiveWindow() == dialog && !IsSelfOrDescendant(dialog, GetFocus())) {
      SendMessage(dialog, WM_SETFOCUS, NULL_HANDLE, 0);
    }
  }
  const bool idleMessages = !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
  while (IsWindow(dialog) && !modal.ended) {
    MSG msg;
    // The owner hears WM_ENTERIDLE when the queue is empty, before the wait. Its handler may end
    // the dialog, which WaitForMessage notices before it takes a message.
    if (!PeekMessage(&msg, NULL_HANDLE, 0, 0, PM_NOREMOVE) && owner && idleMessages) {
      SendMessage(owner, WM_ENTERIDLE, WPARAM(filterCode), MAKELONG(dialog, 0));
    }
    if (!WaitForMessage(msg, [&] { return IsWindow(dialog) && !modal.ended; })) break;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(INT(msg.wParam));  // the loop that asked to quit sees it again
      break;
    }
    if (CallMsgFilter(&msg, filterCode)) continue;
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (IsWindow(dialog)) UpdateDefaultLook(dialog);
  }
  // The record still exists while the dialog is destroyed below, but modal is a local of this call
  // and must not be reached after it.
  if (Dialog* d = Record(dialog)) d->modal = nullptr;
  kernel::CommitProfiles();  // what the dialog wrote is one update, done before its caller goes on
  // The owner is enabled before the dialog goes, so that it can take the activation back.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    // The owner takes the activation back as the dialog goes.
    if (owner && GetActiveWindow() == dialog) SetActiveWindow(owner);
    DestroyWindow(dialog);
  }
  return modal.ended ? modal.result : 0;
}

WORD DialogDefaultId(HWND dialog) {
  const Dialog* d = Record(dialog);
  return d ? d->defId : 0;
}

SIZE DialogUnits(HWND dialog) {
  const Dialog* d = Record(dialog);
  return d ? d->units : SIZE{8, 16};
}

void StartDialogs() { dialogs.Start(); }
void StopDialogs() { dialogs.Stop(); }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

INT WINAPI DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent,
                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const DIALOGRESOURCE* tmpl = FindTemplate(hInstance, lpTemplate);
  if (!tmpl) return -1;
  if (hWndParent != NULL_HANDLE && !IsWindow(hWndParent)) return -1;
  // A control given as parent stands for its top-level window, which is the one that gets
  // disabled.
  const HWND owner = hWndParent ? TopLevelOf(hWndParent) : NULL_HANDLE;
  const HWND dialog = CreateDialogFromTemplate(hInstance, *tmpl, owner, lpDialogFunc, dwInitParam);
  if (!dialog) return -1;
  return RunModalDialog(dialog, owner, MSGF_DIALOGBOX);
}

INT WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent,
                     DLGPROC lpDialogFunc) {
  return DialogBoxParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0);
}

// The modal loop ends once the current message has been handled.
void WINAPI EndDialog(HWND hDlg, INT nResult) {
  // Destroys nothing: RunModalDialog sees the flag and takes the dialog down itself.
  Dialog* d = Find(hDlg) ? Record(hDlg) : nullptr;
  if (!d) return;
  d->ended = true;
  d->result = nResult;
  if (d->modal) {
    d->modal->ended = true;
    d->modal->result = nResult;
  }
}

LRESULT WINAPI DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = Record(hDlg);
  if (!d) return DefWindowProc(hDlg, msg, wParam, lParam);
  if (DLGPROC proc = d->proc) {
    // Cleared for each message, so a procedure that returns TRUE without setting it answers 0. A
    // message sent to the same dialog from inside the procedure clears it too, so the procedure
    // has to set it last.
    SetWindowLong(hDlg, DWL_MSGRESULT, 0);
    const BOOL handled = proc(hDlg, msg, wParam, lParam);
    if (handled) return AnswersDirectly(msg) ? handled : GetWindowLong(hDlg, DWL_MSGRESULT);
    // The procedure may have destroyed the dialog, and with it the record that d points to.
    if (!(d = Record(hDlg)) || !IsWindow(hDlg)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
      // Close means Cancel, unless the Cancel button is there and disabled.
      const HWND cancel = GetDlgItem(hDlg, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) {
        // Posted, so that WM_CLOSE returns before the program's Cancel handling starts.
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
      }
      return 0;
    }
    case WM_ERASEBKGND: return EraseDialog(hDlg, HDC(wParam));
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Only a control inside the dialog is remembered, not the dialog itself; WM_SETFOCUS gives
        // the focus back to it.
        if (const HWND focus = GetFocus();
            focus && IsSelfOrDescendant(hDlg, focus) && focus != hDlg) {
          d->focus = focus;
        }
      } else {
        SendMessage(hDlg, WM_SETFOCUS, NULL_HANDLE, 0);
      }
      return 0;
    case WM_SETFOCUS: {
      // The focus goes on to the control that last had it, else the first tab stop.
      HWND to = d->focus;
      if (!IsWindow(to) || !IsSelfOrDescendant(hDlg, to) || !IsWindowEnabled(to)) {
        to = GetNextDlgTabItem(hDlg, NULL_HANDLE, FALSE);
      }
      if (to) SetDialogFocus(hDlg, to);
      return 0;
    }
    case WM_SETFONT: return 0;
    case WM_GETFONT: return d->font;
    // The high word lets PressDefault tell a set id from none.
    case DM_GETDEFID: return d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      d->defId = WORD(wParam);
      UpdateDefaultLook(hDlg);
      return TRUE;
    case WM_NEXTDLGCTL: {
      const HWND focus = GetFocus();
      HWND to;
      // With a nonzero low word wParam is the control's handle; otherwise it is a direction,
      // nonzero for backwards.
      if (LOWORD(lParam)) {
        to = HWND(wParam);
      } else {
        to = GetNextDlgTabItem(hDlg, IsSelfOrDescendant(hDlg, focus) ? focus : NULL_HANDLE,
                               wParam ? TRUE : FALSE);
      }
      if (to && IsSelfOrDescendant(hDlg, to)) SetDialogFocus(hDlg, to);
      return 0;
    }
    case WM_NCDESTROY:
      if (d->ownsFont) DeleteObject(d->font);
      // d points to nothing after this line, so the font has to be deleted first.
      State().records.erase(hDlg);
      return DefWindowProc(hDlg, msg, wParam, lParam);
    default: return DefWindowProc(hDlg, msg, wParam, lParam);
  }
}

void WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!lpRect || !IsDialogWindow(hDlg)) return;
  const SIZE u = DialogUnits(hDlg);
  *lpRect = RECT{MulDiv(lpRect->left, u.cx, 4), MulDiv(lpRect->top, u.cy, 8),
                 MulDiv(lpRect->right, u.cx, 4), MulDiv(lpRect->bottom, u.cy, 8)};
}
