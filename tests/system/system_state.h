// The program-wide state of the saver as it is when the program starts: every record, flag and
// handle that core/, palette/, input/, password/ and setup/ keep between calls.  The handles are
// only forgotten, not freed: the platform's own reset frees what they name.
#pragma once

#include "core/entry.h"
#include "core/frame_loop.h"
#include "core/rand.h"
#include "core/settings.h"
#include "input/base_saver.h"
#include "input/help_hook.h"
#include "palette/palette_channels.h"
#include "palette/palette_timeline.h"
#include "palette/wave_table.h"
#include "password/change_password.h"
#include "password/prompt.h"
#include "setup/presets.h"
#include "setup/setup_dialog.h"

#include <cstring>

namespace gyrell::test {

inline void ResetSystemState() {
  // core/
  appInstance = NULL_HANDLE;
  mainWindow = NULL_HANDLE;
  saverState = {};
  SaverSettings = {};
  SaverStrings = {};
  srand(0);
  // palette/
  animatedPalette = NULL_HANDLE;
  previousPalette = NULL_HANDLE;
  currentEffect = Random;
  waveTable = nullptr;
  waveTableMemory = NULL_HANDLE;
  // input/
  anchorTaken = 0;
  cursorAnchor = {};
  promptActive = 0;
  HelpMessage = 0;
  nextHook = nullptr;
  // password/
  std::memset(storedPassword, 0, sizeof storedPassword);
  helpStarted = 0;
  wrongBoxShown = 0;
  wrongBoxClosing = 0;
  // setup/
  setupDialog = {};
  unlistedPresets = {};
}

}  // namespace gyrell::test
