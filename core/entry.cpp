/*
 * Turns the command line into one of two runs, a full-screen saver window with its message loop or
 * a modal setup dialog, and returns that run's exit code. Pen registration and the help message
 * hook are set up before the mode is chosen and undone after either run ends, so both modes share
 * one way out. The instance handle and main window are kept in globals.
 */
#include "core/entry.h"

#include "core/frame_loop.h"
#include "core/proc_cast.h"
#include "core/settings.h"
#include "input/help_hook.h"
#include "resources/resource_ids.h"
#include "setup/setup_dialog.h"

namespace gyrell {

HINSTANCE appInstance;
HWND mainWindow;

static const char saverClassName[] = "WindowsScreenSaverClass";

// Returns FALSE when a previous instance exists, or when registering the class or creating the
// window fails; WinMain then exits with 0 without entering the message loop.
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance) {
  if (previousInstance != NULL_HANDLE) return FALSE;  // another copy is already saving

  WNDCLASS saverClass;
  saverClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  saverClass.lpfnWndProc = SCREENSAVERPROC;
  saverClass.cbClsExtra = 0;
  saverClass.cbWndExtra = 0;
  saverClass.hInstance = instance;
  saverClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_SAVERCLASS));
  saverClass.hCursor = NULL_HANDLE;
  saverClass.hbrBackground = GetStockObject(BLACK_BRUSH);
  saverClass.lpszMenuName = nullptr;
  saverClass.lpszClassName = saverClassName;
  if (!RegisterClass(&saverClass)) return FALSE;

  mainWindow = CreateWindowEx(WS_EX_TOPMOST, saverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                              NULL_HANDLE, NULL_HANDLE, instance, nullptr);
  return mainWindow != NULL_HANDLE;
}

// Returns 1 even if the setup classes fail to register and no dialog appears; 0 means the
// procedure instance could not be made.
INT RunSetup(HINSTANCE instance, BOOL withOwner) {
  DLGPROC dialogProc =
      ProcCast<DLGPROC>(MakeProcInstance(ProcCast<FARPROC>(SCREENSAVERCONFIGUREDIALOG), instance));
  if (dialogProc == nullptr) return 0;
  HWND owner = withOwner ? GetActiveWindow() : NULL_HANDLE;
  if (RegisterSetupClasses(instance)) {
    mainWindow = NULL_HANDLE;
    DialogBox(instance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), owner, dialogProc);
  }
  // DialogBox is modal, so the procedure is no longer in use here.
  FreeProcInstance(ProcCast<FARPROC>(dialogProc));
  return 1;
}

enum RunMode { SaverMode, ConfigureWithOwner, ConfigureWithoutOwner };

// Compares the whole argument, ignoring case: "/S" selects the saver, while an empty line or "/s"
// with a trailing space falls through to setup without an owner.
static RunMode ChooseRunMode(LPCSTR commandLine) {
  if (lstrcmpi(commandLine, "/s") == 0 || lstrcmpi(commandLine, "-s") == 0 ||
      lstrcmpi(commandLine, "s") == 0)
    return SaverMode;
  if (lstrcmpi(commandLine, "/c") == 0 || lstrcmpi(commandLine, "-c") == 0 ||
      lstrcmpi(commandLine, "c") == 0)
    return ConfigureWithOwner;
  return ConfigureWithoutOwner;
}

}  // namespace gyrell

using namespace gyrell;

INT PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT) {
  appInstance = hInstance;

  REGISTERPENAPPPROC registerPenApp = nullptr;
  HMODULE penSystem = (HMODULE)GetSystemMetrics(SM_PENWINDOWS);
  if (penSystem != NULL_HANDLE)
    registerPenApp = ProcCast<REGISTERPENAPPPROC>(GetProcAddress(penSystem, "RegisterPenApp"));
  if (registerPenApp != nullptr) registerPenApp(1, TRUE);

  LoadString(appInstance, IDS_SETTINGSSECTION, SaverStrings.settingsSection,
             sizeof SaverStrings.settingsSection);
  // The loaded section name doubles as the message name, so the string must be loaded first.
  HelpMessage = RegisterWindowMessage(SaverStrings.settingsSection);
  HOOKPROC hookInstance = nullptr;
  if (HelpMessage != 0) {
    hookInstance = ProcCast<HOOKPROC>(
        MakeProcInstance(ProcCast<FARPROC>(HELPMESSAGEFILTERHOOKFUNCTION), appInstance));
    nextHook = SetWindowsHook(WH_MSGFILTER, hookInstance);
  }

  INT exitCode;
  RunMode mode = ChooseRunMode(lpCmdLine);
  if (mode == SaverMode) {
    if (!CreateSaverWindow(appInstance, hPrevInstance)) {
      exitCode = 0;
    } else {
      MSG msg;
      while (GetMessage(&msg, NULL_HANDLE, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // WM_QUIT ends the loop and carries the exit code in wParam.
      exitCode = (INT)msg.wParam;
    }
  } else {
    exitCode = RunSetup(appInstance, mode == ConfigureWithOwner);
  }

  if (registerPenApp != nullptr) registerPenApp(1, FALSE);
  if (HelpMessage != 0) {
    // Unhook before freeing, or the system could still call a freed procedure instance.
    UnhookWindowsHook(WH_MSGFILTER, hookInstance);
    FreeProcInstance(ProcCast<FARPROC>(hookInstance));
  }
  return exitCode;
}
