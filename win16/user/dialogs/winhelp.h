// The help viewer behind WinHelp: where help files are found, and the viewer's window.
#pragma once

#include <win16/win16.h>

#include <string>
#include <vector>

namespace win16::user {

// The viewer's children: its row of buttons, the topic and the topic's scroll bar.
enum : WORD {
  kHelpContents = 1,
  kHelpSearch,
  kHelpBack,
  kHelpHistory,
  kHelpTopic = 10,
  kHelpTopicScrollBar,
};

// Bare help-file names are looked up in `directory`; empty: in the directories the platform was
// booted with.
void SetHelpDirectory(const std::string& directory);
// The viewer's window while it shows a topic, else NULL_HANDLE.
HWND HelpViewerWindow();
// The text of the topic the viewer shows.
std::string HelpViewerText();
// Relative directories are taken from the running executable's directory.
void StartHelp(const std::vector<std::string>& directories);
void StopHelp();

}  // namespace win16::user
