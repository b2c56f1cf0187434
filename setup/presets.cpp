#include "setup/presets.h"

#include "core/settings.h"
#include "resources/resource_ids.h"
#include "setup/setup_dialog.h"

#include <cstdint>

namespace gyrell {

static const char* const builtInPresets[] = {
    "Default ..... [60,300,20,20,15,1,4]",
    "Rose ..... [35,300,20,20,15,0,1]",
    "Sparkler ..... [100,300,20,20,15,0,0]",
    "Spiral ..... [35,120,20,20,15,0,2]",
};

static const char presetSeparator[] = " ..... [";

static void PresetKey(char* key, INT n) { wsprintf(key, "SAVED_%d", n); }

static HWND PresetList(HWND dialog) { return GetDlgItem(dialog, IDC_PRESETS); }

// Copies list item n into `text` (room presetRoom); FALSE when there is no such item or it would
// not fit.
static BOOL ReadPresetItem(HWND list, INT n, char* text) {
  LRESULT length = SendMessage(list, CB_GETLBTEXTLEN, n, 0);
  if (length == CB_ERR || length >= presetRoom) return FALSE;
  return SendMessage(list, CB_GETLBTEXT, n, PtrToLParam(text)) != CB_ERR;
}

void FillPresetList(HWND list) {
  for (INT n = 0;; n++) {
    char key[16];
    char value[presetRoom];
    PresetKey(key, n);
    GetPrivateProfileString(SaverStrings.settingsSection, key, "", value, presetRoom,
                            SaverStrings.profileFile);
    if (value[0] == '\0') {
      if (n == 0) AddBuiltInPresets(list);
      return;
    }
    SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(value));
  }
}

void AddBuiltInPresets(HWND list) {
  for (const char* preset : builtInPresets) SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(preset));
}

// The name comes from the list's field; a chosen item can put a text there that leaves no room
// for the values, so the name is cut to keep the whole preset within presetRoom - 1 characters.
void SavePreset(HWND dialog) {
  HWND list = PresetList(dialog);
  char name[presetRoom];
  GetWindowText(list, name, presetRoom);

  char values[64];
  wsprintf(values, "%s%u,%u,%u,%u,%u,%u,%u]", presetSeparator,
           (UINT)GetScrollPos(GetDlgItem(dialog, setupSliders[0].bar), SB_CTL),
           (UINT)GetScrollPos(GetDlgItem(dialog, setupSliders[1].bar), SB_CTL),
           (UINT)GetScrollPos(GetDlgItem(dialog, setupSliders[2].bar), SB_CTL),
           (UINT)GetScrollPos(GetDlgItem(dialog, setupSliders[3].bar), SB_CTL),
           (UINT)GetScrollPos(GetDlgItem(dialog, setupSliders[4].bar), SB_CTL),
           IsDlgButtonChecked(dialog, IDC_SHIFTED), EffectOfButtons(dialog));

  INT nameRoom = (INT)(presetRoom - 1 - lstrlen(values));
  if (lstrlen(name) > nameRoom) name[nameRoom] = '\0';
  char preset[presetRoom];
  lstrcpy(preset, name);
  lstrcat(preset, values);
  SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(preset));
}

// Deletes the first item, in list order, whose text begins with the field's text.
void DeletePreset(HWND dialog) {
  HWND list = PresetList(dialog);
  char text[presetRoom];
  GetWindowText(list, text, presetRoom);
  LRESULT found = SendMessage(list, CB_FINDSTRING, (WPARAM)-1, PtrToLParam(text));
  if (found != CB_ERR) SendMessage(list, CB_DELETESTRING, (WPARAM)found, 0);
}

BOOL StorePresetList(HWND dialog) {
  HWND list = PresetList(dialog);
  INT count = (INT)SendMessage(list, CB_GETCOUNT, 0, 0);
  BOOL stored = RemovePresetKeys(count);
  for (INT n = 0; n < count; n++) {
    char preset[presetRoom];
    if (!ReadPresetItem(list, n, preset)) continue;
    char key[16];
    PresetKey(key, n);
    stored &= WritePrivateProfileString(SaverStrings.settingsSection, key, preset,
                                        SaverStrings.profileFile);
  }
  return stored;
}

// Removes SAVED_0 up to and including SAVED_count, so that reading stops after the last item.
BOOL RemovePresetKeys(INT count) {
  BOOL removed = TRUE;
  for (INT n = 0; n <= count; n++) {
    char key[16];
    PresetKey(key, n);
    removed &= WritePrivateProfileString(SaverStrings.settingsSection, key, nullptr,
                                         SaverStrings.profileFile);
  }
  return removed;
}

// The next token of `*rest`, split at `delimiter` as strtok splits: leading delimiters are
// skipped, the token ends at the next delimiter (overwritten with the terminator) or at the end,
// and nullptr means nothing but delimiters was left.
static char* NextToken(char** rest, char delimiter) {
  char* start = *rest;
  while (*start == delimiter) start++;
  if (*start == '\0') {
    *rest = start;
    return nullptr;
  }
  char* end = start;
  while (*end != '\0' && *end != delimiter) end++;
  if (*end == delimiter) {
    *end = '\0';
    *rest = end + 1;
  } else {
    *rest = end;
  }
  return start;
}

// A number read as atoi reads it, in 16 bits: blanks and tabs, a sign, then decimal digits.
// Without a token, or without digits, it is 0.
static uint16_t TokenNumber(const char* token) {
  if (token == nullptr) return 0;
  while (*token == ' ' || *token == '\t') token++;
  bool negative = *token == '-';
  if (*token == '-' || *token == '+') token++;
  uint16_t value = 0;
  for (; *token >= '0' && *token <= '9'; token++) value = (uint16_t)(value * 10 + (*token - '0'));
  return negative ? (uint16_t)-value : value;
}

void ApplySelectedPreset(HWND dialog) {
  HWND list = PresetList(dialog);
  LRESULT selected = SendMessage(list, CB_GETCURSEL, 0, 0);
  char preset[presetRoom];
  if (selected == CB_ERR || !ReadPresetItem(list, (INT)selected, preset)) return;

  char* rest = preset;
  NextToken(&rest, '[');  // the name
  uint16_t numbers[7];
  for (INT i = 0; i < 6; i++) numbers[i] = TokenNumber(NextToken(&rest, ','));
  numbers[6] = TokenNumber(NextToken(&rest, ']'));

  for (INT i = 0; i < sliderCount; i++) ShowSliderValue(dialog, i, numbers[i]);
  SendDlgItemMessage(dialog, IDC_SHIFTED, BM_SETCHECK, numbers[5], 0);
  CheckEffectButtons(dialog, numbers[6]);
}

}  // namespace gyrell
