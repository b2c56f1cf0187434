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

UnlistedPresets unlistedPresets;

// Room of a preset key: "SAVED_" and a 32-bit number.
static const INT presetKeyRoom = 20;

static void PresetKey(char* key, int32_t n) { wsprintf(key, "SAVED_%ld", n); }

static HWND PresetList(HWND dialog) { return GetDlgItem(dialog, IDC_PRESETS); }

// Copies list item n into `text` (room presetRoom); FALSE when there is no such item or it would
// not fit.
static BOOL ReadPresetItem(HWND list, INT n, char* text) {
  LRESULT length = SendMessage(list, CB_GETLBTEXTLEN, n, 0);
  if (length == CB_ERR || length >= presetRoom) return FALSE;
  return SendMessage(list, CB_GETLBTEXT, n, PtrToLParam(text)) != CB_ERR;
}

// Once the list is full, the stored presets that follow are counted, not added.
void FillPresetList(HWND list) {
  unlistedPresets.first = 0;
  unlistedPresets.count = 0;
  for (int32_t n = 0;; n++) {
    char key[presetKeyRoom];
    char value[presetRoom];
    PresetKey(key, n);
    GetPrivateProfileString(SaverStrings.settingsSection, key, "", value, presetRoom,
                            SaverStrings.profileFile);
    if (value[0] == '\0') {
      if (n == 0) AddBuiltInPresets(list);
      return;
    }
    if (unlistedPresets.count == 0 && SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(value)) >= 0)
      continue;
    if (unlistedPresets.count == 0) unlistedPresets.first = n;
    unlistedPresets.count++;
  }
}

void AddBuiltInPresets(HWND list) {
  for (const char* preset : builtInPresets) SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(preset));
}

// The name comes from the list's field; a chosen item can put a text there that leaves no room
// for the values, so the name is cut to keep the whole preset within presetRoom - 1 characters.
BOOL SavePreset(HWND dialog) {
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
  return SendMessage(list, CB_ADDSTRING, 0, PtrToLParam(preset)) >= 0;
}

// Deletes the first item, in list order, whose text begins with the field's text.
void DeletePreset(HWND dialog) {
  HWND list = PresetList(dialog);
  char text[presetRoom];
  GetWindowText(list, text, presetRoom);
  LRESULT found = SendMessage(list, CB_FINDSTRING, (WPARAM)-1, PtrToLParam(text));
  if (found != CB_ERR) SendMessage(list, CB_DELETESTRING, (WPARAM)found, 0);
}

static BOOL WritePreset(int32_t n, LPCSTR preset) {
  char key[presetKeyRoom];
  PresetKey(key, n);
  return WritePrivateProfileString(SaverStrings.settingsSection, key, preset,
                                   SaverStrings.profileFile);
}

static BOOL MovePreset(int32_t from, int32_t to) {
  char key[presetKeyRoom];
  char preset[presetRoom];
  PresetKey(key, from);
  GetPrivateProfileString(SaverStrings.settingsSection, key, "", preset, presetRoom,
                          SaverStrings.profileFile);
  return WritePreset(to, preset);
}

// The unlisted presets go from SAVED_first on to SAVED_count on, after the `count` items of the
// store.  Only those on keys that the items now take, or past the presets' new end, move: into
// the keys that the presets gain.
static BOOL KeepUnlistedPresets(int32_t count) {
  int32_t first = unlistedPresets.first;
  int32_t total = unlistedPresets.count;
  BOOL kept = TRUE;
  if (count < first) {
    int32_t moving = first - count < total ? first - count : total;
    for (int32_t i = 0; i < moving; i++) kept &= MovePreset(first + total - 1 - i, count + i);
    for (int32_t n = count + total; n < first + total; n++) kept &= WritePreset(n, nullptr);
  } else if (count > first) {
    int32_t moving = count - first < total ? count - first : total;
    int32_t end = first + total > count ? first + total : count;
    for (int32_t i = 0; i < moving; i++) kept &= MovePreset(first + i, end + i);
  }
  return kept;
}

// With unlisted presets, SAVED_count is the first of them, so it stays.
BOOL StorePresetList(HWND dialog) {
  HWND list = PresetList(dialog);
  INT count = (INT)SendMessage(list, CB_GETCOUNT, 0, 0);
  BOOL stored = TRUE;
  if (unlistedPresets.count > 0) {
    stored &= KeepUnlistedPresets(count);
    stored &= RemovePresetKeys((INT)(count - 1));
  } else {
    stored &= RemovePresetKeys(count);
  }
  for (INT n = 0; n < count; n++) {
    char preset[presetRoom];
    if (!ReadPresetItem(list, n, preset)) continue;
    stored &= WritePreset(n, preset);
  }
  // A store that failed left the profile as it was, the unlisted presets where they were.
  if (stored) unlistedPresets.first = count;
  return stored;
}

// Removes SAVED_0 up to and including SAVED_count, so that reading stops after the last item.
BOOL RemovePresetKeys(INT count) {
  BOOL removed = TRUE;
  for (int32_t n = 0; n <= count; n++) removed &= WritePreset(n, nullptr);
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
