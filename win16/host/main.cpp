// The program's start-up: reads the host's options and runs the program's entry with the rest of
// the arguments as its command line.
#include "win16/host/messages.h"
#include "win16/host/options.h"
#include "win16/host/run.h"
#include "win16/host/stop_signals.h"

#include <win16/win16.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // First of all, so that a stop signal at any moment ends the run the way the host ends it.
  win16::host::stop_signals::Install();
  // Its messages begin with the program's name.
  win16::host::NameProgram(win16::host::ProgramNameOf(ModuleDefinition));
  std::vector<std::string> arguments(argv + 1, argv + argc);
  win16::host::CommandLine commandLine =
      win16::host::ParseCommandLine(arguments, ModuleDefinition.description);
  if (!commandLine.run) {
    std::fputs(commandLine.text.c_str(), commandLine.exitCode == 0 ? stdout : stderr);
    return commandLine.exitCode;
  }
  return win16::host::RunProgram(*commandLine.run, ModuleDefinition, WinMain);
}
