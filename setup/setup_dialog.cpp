/*
 * Runs the setup dialog from opening to closing. At WM_INITDIALOG the stored settings and presets
 * are loaded and shown in the controls. From then on the scroll bars and effect buttons themselves
 * hold the pending values, and SaverSettings takes them over when OK is pressed, just before they
 * are written to the profile. The password check box differs, since each click changes its flag in
 * SaverSettings at once. Saving or deleting a preset writes the presets list straight away, so
 * Cancel does not undo it.
 */
#include "setup/setup_dialog.h"

#include "core/entry.h"
#include "core/proc_cast.h"
#include "core/settings.h"
#include "password/change_password.h"
#include "resources/resource_ids.h"
#include "setup/presets.h"

namespace gyrell {

// The row order is a contract: StartSetup lists its values and StoreSetup reads positions by these
// same indexes, so a row moved here must move there too.
const SetupSlider setupSliders[sliderCount] = {
    {IDC_POINTSBAR, IDC_POINTSBOX, 2, 100},
    {IDC_SPASTICITYBAR, IDC_SPASTICITYBOX, 1, 300},
    {IDC_AMPLITUDEBAR, IDC_AMPLITUDEBOX, 1, 200},
    {IDC_IMAGEDURATIONBAR, IDC_IMAGEDURATIONBOX, 0, 600},
    {IDC_PALETTEDURATIONBAR, IDC_PALETTEDURATIONBOX, 1, 1000},
};

// StartSetup fills this in; the password handlers use the handles afterwards without looking the
// controls up again.
SetupDialogState setupDialog;

static const char SettingsNotStoredText[] =
    "The settings could not be stored, so the screen saver keeps its previous ones.\n\nCheck that "
    "control.ini can be written, and then try again.";
static const char PresetsNotStoredText[] =
    "The presets could not be stored, so this change to the list is lost when the setup "
    "closes.\n\nCheck that control.ini can be written, and then try again.";
static const char PresetListFullText[] =
    "The presets list is full, so this preset cannot be added to it.\n\nDelete a preset you no "
    "longer need, and then try again.";
static const char PresetsNotShownText[] =
    "The presets list is full, so it does not show all the presets stored in control.ini; those "
    "it does not show are kept.\n\nTo see them, delete presets you no longer need, and then open "
    "the setup again.";

// Posted by the dialog's start to itself, so that the box that says the list left presets out
// shows over the dialog.
static const UINT presetsNotShownMessage = WM_USER + 100;

// A box under the dialog's own caption: a stop sign for a profile write that failed, an
// exclamation mark for a full presets list.
static void Tell(HWND dialog, LPCSTR text, UINT icon) {
  // GetWindowText cuts a longer caption to 63 characters and a terminator.
  char caption[64];
  GetWindowText(dialog, caption, sizeof caption);
  MessageBox(dialog, text, caption, MB_OK | icon);
}

// The effect buttons in effect order, with the PaletteEffect value each stands for.
struct EffectButton {
  INT id;
  uint16_t effect;
};
static const EffectButton effectButtons[] = {
    {IDC_RAMP, 0}, {IDC_FADE, 1}, {IDC_SMOOTH, 2}, {IDC_COARSE, 3}, {IDC_RANDOM, 4},
};

BOOL RegisterSetupClasses(HINSTANCE) { return TRUE; }

static HWND Slider(HWND dialog, INT index) { return GetDlgItem(dialog, setupSliders[index].bar); }

// The scroll bar is where a slider's value lives while the dialog is open; the number box is only
// a display of it.
static uint16_t SliderPosition(HWND dialog, INT index) {
  return (uint16_t)GetScrollPos(Slider(dialog, index), SB_CTL);
}

// The bar's range has to be set before this is called, because the scroll bar keeps its position
// within that range.
void ShowSliderValue(HWND dialog, INT index, uint16_t value) {
  SetScrollPos(Slider(dialog, index), SB_CTL, (INT)value, TRUE);
  SetDlgItemInt(dialog, setupSliders[index].box, value, FALSE);
}

void CheckEffectButtons(HWND dialog, uint16_t effect) {
  // An effect that is not in the table leaves every button unchecked. With 7, for example, no
  // button matches, and EffectOfButtons then answers 4.
  for (const EffectButton& button : effectButtons)
    SendDlgItemMessage(dialog, button.id, BM_SETCHECK, button.effect == effect ? 1 : 0, 0);
}

uint16_t EffectOfButtons(HWND dialog) {
  uint16_t effect = 4;
  for (const EffectButton& button : effectButtons)
    if (IsDlgButtonChecked(dialog, button.id)) effect = button.effect;
  return effect;
}

void ShowVideoModeNote(HWND note) {
  HDC screen = GetDC(NULL_HANDLE);
  // The depth is bits per pixel times planes, so 1 bit on 4 planes counts as 4, or 16 colours. The
  // cast makes the multiplication 32 bits wide.
  int32_t bits = (int32_t)GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  char text[256];
  if (bits >= 32) {
    // The count no longer fits the note's 32-bit number; say what stays true.
    lstrcpy(text,
            "You are running in a video mode with more than 16777216 colors.  Some animation "
            "features are available only in 256 color video modes.  Please consult the docs for "
            "more info.");
  } else {
    // Doubles once per bit: 8 bits give 256 and 24 give 16777216. The largest depth that gets
    // here, 31, gives 2147483648, which still fits.
    uint32_t colours = 1;
    for (int32_t i = 0; i < bits; i++) colours *= 2;
    if (colours == 256)
      lstrcpy(text, "All screen saver features are fully functional in this video mode.");
    else
      wsprintf(text,
               "You are running in a %lu color video mode.  Some animation features are available "
               "only in 256 color video modes.  Please consult the docs for more info.",
               colours);
  }
  SetWindowText(note, text);
  // A screen DC obtained with GetDC must be given back, so no path may return before this.
  ReleaseDC(NULL_HANDLE, screen);
}

static void StartSetup(HWND dialog) {
  LoadSaverStrings(appInstance);
  LoadSettings();
  FillPresetList(GetDlgItem(dialog, IDC_PRESETS));
  ShowVideoModeNote(GetDlgItem(dialog, IDC_VIDEONOTE));

  // In the order of setupSliders, as the loop below pairs the two by index.
  const uint16_t values[sliderCount] = {SaverSettings.pointsOnEdge, SaverSettings.spasticity,
                                        SaverSettings.amplitude, SaverSettings.imageDuration,
                                        SaverSettings.paletteDuration};
  for (INT i = 0; i < sliderCount; i++) {
    // The range goes first so that the position set next is held to the right limits. It is not
    // redrawn here, since ShowSliderValue redraws the bar right after.
    SetScrollRange(Slider(dialog, i), SB_CTL, setupSliders[i].minimum, setupSliders[i].maximum,
                   FALSE);
    ShowSliderValue(dialog, i, values[i]);
  }
  CheckEffectButtons(dialog, SaverSettings.effect);
  SendDlgItemMessage(dialog, IDC_SHIFTED, BM_SETCHECK, SaverSettings.shifted, 0);
  SendDlgItemMessage(dialog, IDC_PROTECTED, BM_SETCHECK, SaverSettings.passwordProtected, 0);

  setupDialog.setPasswordButton = GetDlgItem(dialog, IDC_SETPASSWORD);
  setupDialog.okButton = GetDlgItem(dialog, IDOK);
  // Gives the button the state that TogglePasswordProtection keeps up to date on later clicks.
  EnableWindow(setupDialog.setPasswordButton, SaverSettings.passwordProtected != 0);
}

// Every scroll code moves the slider by at most one step, except the thumb and the two ends.
static void MoveSlider(HWND dialog, UINT code, LPARAM lParam) {
  // In the 16-bit message the high word of lParam is the scroll bar's handle and the low word is
  // the thumb position.
  HWND bar = (HWND)HIWORD(lParam);
  INT position = GetScrollPos(bar, SB_CTL);
  INT minimum, maximum;
  GetScrollRange(bar, SB_CTL, &minimum, &maximum);
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: position = (INT)(position - 1); break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: position = (INT)(position + 1); break;
    case SB_THUMBPOSITION: position = (INT)LOWORD(lParam); break;
    case SB_TOP: position = maximum; break;
    case SB_BOTTOM: position = minimum; break;
    default: break;  // SB_THUMBTRACK, SB_ENDSCROLL: the position stays
  }
  // A step past an end stays at the end: Points on edge at 2, moved one down, becomes 1 and is put
  // back to 2.
  if (position < minimum) position = minimum;
  if (position > maximum) position = maximum;
  SetScrollPos(bar, SB_CTL, position, TRUE);
  // Refreshing all the boxes avoids having to find which slider the bar belongs to.
  for (INT i = 0; i < sliderCount; i++)
    SetDlgItemInt(dialog, setupSliders[i].box, SliderPosition(dialog, i), FALSE);
}

// FALSE when a setting could not be stored; the others are stored all the same.
static BOOL StoreSetup(HWND dialog) {
  // SaverSettings is updated before anything is written, so it holds the new values even when the
  // writes below fail.
  SaverSettings.pointsOnEdge = SliderPosition(dialog, 0);
  SaverSettings.spasticity = SliderPosition(dialog, 1);
  SaverSettings.amplitude = SliderPosition(dialog, 2);
  SaverSettings.imageDuration = SliderPosition(dialog, 3);
  SaverSettings.paletteDuration = SliderPosition(dialog, 4);
  SaverSettings.passwordProtected = IsDlgButtonChecked(dialog, IDC_PROTECTED);
  SaverSettings.shifted = IsDlgButtonChecked(dialog, IDC_SHIFTED);
  SaverSettings.effect = EffectOfButtons(dialog);

  LPCSTR file = SaverStrings.profileFile;
  LPCSTR section = SaverStrings.settingsSection;
  BOOL stored = TRUE;
  // The results are joined with &= rather than &&, which would skip the remaining writes after the
  // first failure.
  stored &= StoreSetting(file, section, pointsOnEdgeKey, SaverSettings.pointsOnEdge);
  stored &= StoreSetting(file, section, spasticityKey, SaverSettings.spasticity);
  stored &= StoreSetting(file, section, amplitudeKey, SaverSettings.amplitude);
  stored &= StoreSetting(file, section, imageDurationKey, SaverSettings.imageDuration);
  stored &= StoreSetting(file, section, effectKey, SaverSettings.effect);
  stored &= StoreSetting(file, section, paletteDurationKey, SaverSettings.paletteDuration);
  stored &=
      StoreSetting(file, section, SaverStrings.protectedEntry, SaverSettings.passwordProtected);
  stored &= StoreSetting(file, section, shiftedKey, SaverSettings.shifted);
  return stored;
}

// The check box has already flipped its own mark; the flag follows it, and the mark the flag.
static void TogglePasswordProtection(HWND dialog) {
  SaverSettings.passwordProtected = SaverSettings.passwordProtected ? 0 : 1;
  CheckDlgButton(dialog, IDC_PROTECTED, SaverSettings.passwordProtected);
  EnableWindow(setupDialog.setPasswordButton, SaverSettings.passwordProtected);
}

static void ChangePassword(HWND dialog) {
  // The instance thunk must outlive the dialog that calls through it. DialogBox returns only once
  // that dialog has closed, so it is freed after that.
  DLGPROC changeProc =
      ProcCast<DLGPROC>(MakeProcInstance(ProcCast<FARPROC>(DLGCHANGEPASSWORD), appInstance));
  if (changeProc == nullptr) return;
  DialogBox(appInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), dialog, changeProc);
  FreeProcInstance(ProcCast<FARPROC>(changeProc));
  // A nonzero last argument means that the handle passed is the control to focus. Using this
  // message instead of SetFocus also keeps the default button's border right.
  SendMessage(dialog, WM_NEXTDLGCTL, setupDialog.okButton, 1);
}

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      StartSetup(dialog);
      // The count is read after StartSetup because filling the list is what determines it.
      if (unlistedPresets.count > 0) PostMessage(dialog, presetsNotShownMessage, 0, 0);
      return TRUE;

    case presetsNotShownMessage: Tell(dialog, PresetsNotShownText, MB_ICONEXCLAMATION); return TRUE;

    case WM_HSCROLL: MoveSlider(dialog, wParam, lParam); return FALSE;

    case WM_COMMAND:
      // In 16-bit Windows wParam is the control's id alone; the notification code is in the high
      // word of lParam.
      switch (wParam) {
        case IDOK:
          // Settings that could not be stored must not look stored: the dialog says so and
          // stays open for another try, or Cancel.
          if (!StoreSetup(dialog)) {
            Tell(dialog, SettingsNotStoredText, MB_ICONHAND);
            return TRUE;
          }
          EndDialog(dialog, TRUE);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, FALSE); return TRUE;
        case IDC_PROTECTED: TogglePasswordProtection(dialog); break;
        case IDC_SETPASSWORD: ChangePassword(dialog); break;
        case IDC_PRESETS:
          // The list sends other notifications under the same id, such as focus changes, and these
          // must not apply a preset.
          if (HIWORD(lParam) == CBN_SELCHANGE) ApplySelectedPreset(dialog);
          break;
        case IDC_SAVEPRESET:
          // The list is written only if the preset got into it, so a full list leads to one
          // message and no profile write.
          if (!SavePreset(dialog))
            Tell(dialog, PresetListFullText, MB_ICONEXCLAMATION);
          else if (!StorePresetList(dialog))
            Tell(dialog, PresetsNotStoredText, MB_ICONHAND);
          break;
        case IDC_DELETEPRESET:
          DeletePreset(dialog);
          if (!StorePresetList(dialog)) Tell(dialog, PresetsNotStoredText, MB_ICONHAND);
          break;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace gyrell
