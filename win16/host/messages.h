// The one place the host writes its messages: on stderr, a line each, after the program's name,
// as Linux programs tell what they say ("gyrell: cannot write the recording ...").
#pragma once

#include <win16/win16.h>

#include <string>
#include <string_view>

namespace win16::host {

// The program's name on this system: its module's name in lower case, as Linux names programs
// ("GYRELL": gyrell).
std::string ProgramNameOf(const MODULEDEFINITION& module);

// The name messages begin with: the program's, once NameProgram has given it, else "gyrell".
const std::string& ProgramName();
void NameProgram(std::string name);

// Writes "NAME: text" and a new line on stderr.
void Say(std::string_view text);

}  // namespace win16::host
