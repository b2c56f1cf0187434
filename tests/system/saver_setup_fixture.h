// Fixture of the setup dialog tests: configure mode run through WinMain on the headless platform,
// with steps that act on the dialog at successive virtual times, as a user would between two
// looks at the screen.
#pragma once

#include "saver_fixture.h"

#include "common/us_keyboard.h"
#include "resources/resource_ids.h"
#include "setup/presets.h"
#include "setup/setup_dialog.h"

#include <fstream>
#include <sstream>

namespace gyrell::test {

class SetupTest : public SaverTest {
 protected:
  using Step = std::function<void(HWND dialog)>;

  // Adds a step; it gets the window that is active when it runs (the setup dialog, or a dialog
  // that it opened).  Input that a step hands to the platform is handled before the next step.
  void Then(Step step, std::source_location where = std::source_location::current()) {
    nextStep += 10;
    host.At(
        nextStep, [step] { step(GetActiveWindow()); }, where);
  }

  // Runs configure mode until the steps close the dialog; returns the exit code.  Fails the test
  // when the setup dialog never opened (its start takes the OK button's handle).
  INT RunSetup(const char* commandLine = "/c",
               std::source_location where = std::source_location::current()) {
    setupDialog = {};
    INT exitCode = RunWinMain(commandLine);
    if (setupDialog.okButton == NULL_HANDLE)
      ADD_FAILURE_AT(where.file_name(), (int)where.line()) << "the setup dialog did not open";
    nextStep = Tick();
    return exitCode;
  }

  static HWND Item(HWND dialog, INT id) { return GetDlgItem(dialog, id); }

  static std::string Text(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }
  static std::string Text(HWND dialog, INT id) { return Text(Item(dialog, id)); }

  // The texts of the five number boxes, in slider order.
  static std::vector<std::string> Boxes(HWND dialog) {
    std::vector<std::string> boxes;
    for (const SetupSlider& slider : setupSliders) boxes.push_back(Text(dialog, slider.box));
    return boxes;
  }
  static std::vector<INT> Positions(HWND dialog) {
    std::vector<INT> positions;
    for (const SetupSlider& slider : setupSliders)
      positions.push_back(GetScrollPos(Item(dialog, slider.bar), SB_CTL));
    return positions;
  }

  // The ids of the checked effect buttons.
  static std::vector<INT> CheckedEffects(HWND dialog) {
    std::vector<INT> checked;
    for (INT id : {IDC_RAMP, IDC_FADE, IDC_SMOOTH, IDC_COARSE, IDC_RANDOM})
      if (IsDlgButtonChecked(dialog, id)) checked.push_back(id);
    return checked;
  }

  static std::vector<std::string> Presets(HWND dialog) {
    HWND list = Item(dialog, IDC_PRESETS);
    std::vector<std::string> items;
    INT count = (INT)SendMessage(list, CB_GETCOUNT, 0, 0);
    for (INT i = 0; i < count; i++) {
      char text[presetRoom] = {};
      SendMessage(list, CB_GETLBTEXT, i, PtrToLParam(text));
      items.push_back(text);
    }
    return items;
  }

  static void Scroll(HWND dialog, INT bar, UINT code, INT thumb = 0) {
    SendMessage(dialog, WM_HSCROLL, code, MAKELONG(thumb, Item(dialog, bar)));
  }

  // A click at a point of the control, given as fractions of its width and height.
  static void Click(HWND control, double fx = 0.5, double fy = 0.5) {
    RECT r;
    GetWindowRect(control, &r);
    win16::user::MouseMoved((INT)(r.left + (r.right - r.left) * fx),
                            (INT)(r.top + (r.bottom - r.top) * fy));
    win16::user::MouseButton(VK_LBUTTON, true);
    win16::user::MouseButton(VK_LBUTTON, false);
  }

  // Keys as a US layout types them.
  static void Press(UINT vk, UINT held = 0) {
    UsKey(vk, true, held);
    UsKey(vk, false, held);
  }

  // Types letters, digits and blanks; capitals with Shift.
  static void Type(const std::string& text) {
    for (char c : text) {
      bool capital = c >= 'A' && c <= 'Z';
      UINT vk = c == ' ' ? VK_SPACE : (UINT)(capital || (c >= '0' && c <= '9') ? c : c - 'a' + 'A');
      if (capital) win16::user::Key(VK_SHIFT, true);
      Press(vk, capital ? VK_SHIFT : 0);
      if (capital) win16::user::Key(VK_SHIFT, false);
    }
  }

  // The profile file as text; empty when it does not exist.
  std::string ProfileText() const {
    std::ifstream file(profile.File("control.ini"), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static std::string Preset(int n) {
    char value[presetRoom];
    GetPrivateProfileString("Screen Saver.Gyrell", ("SAVED_" + std::to_string(n)).c_str(), "",
                            value, sizeof value, "control.ini");
    return value;
  }
  // SAVED_0, SAVED_1, ... up to the first missing one.
  static std::vector<std::string> StoredPresets() {
    std::vector<std::string> presets;
    for (std::string preset; !(preset = Preset((int)presets.size())).empty();)
      presets.push_back(preset);
    return presets;
  }

  uint32_t nextStep = StartTick;
};

}  // namespace gyrell::test
