// The setup dialog of configure mode: sliders with their number boxes, the palette effect, the
// Shifted flag, the presets, the video-mode note and the password options.
#pragma once

#include <win16/win16.h>

#include <cstdint>

namespace gyrell {

// One slider: a horizontal scroll bar whose position is the setting, and the disabled edit box
// beside it that shows the same value.
struct SetupSlider {
  INT bar;
  INT box;
  INT minimum;
  INT maximum;
};

// The sliders in the order every operation visits them: Points on edge, Spasticity, Amplitude,
// Image Duration, Palette Duration.
const INT sliderCount = 5;
extern const SetupSlider setupSliders[sliderCount];

// The two window handles the dialog takes at its start.
struct SetupDialogState {
  HWND setPasswordButton;
  HWND okButton;
};
extern SetupDialogState setupDialog;

// Registers the window classes the setup dialog needs (none); TRUE lets the dialog open.
BOOL RegisterSetupClasses(HINSTANCE instance);

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the note on the display's colour depth into the edit control.
void ShowVideoModeNote(HWND note);

// Moves slider `index` to `value` and shows the value in its number box.
void ShowSliderValue(HWND dialog, INT index, uint16_t value);
// Checks the effect button whose value is `effect` and unchecks the others.
void CheckEffectButtons(HWND dialog, uint16_t effect);
// The effect the buttons show: the last checked one in effect order, 4 (Random) when none is.
uint16_t EffectOfButtons(HWND dialog);

}  // namespace gyrell
