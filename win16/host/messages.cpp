/*
 * Keeps one process-wide name and puts it before each message on stderr, so the program must be
 * named before its first message.
 */
#include "win16/host/messages.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace win16::host {
namespace {

std::string& Name() {
  static std::string name = "gyrell";
  return name;
}

}  // namespace

std::string ProgramNameOf(const MODULEDEFINITION& module) {
  std::string name = module.name ? module.name : "";
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const std::string& ProgramName() { return Name(); }

void NameProgram(std::string name) {
  // An empty name, as a module without one gives, keeps the former.
  if (!name.empty()) Name() = std::move(name);
}

void Say(std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", Name().c_str(), static_cast<int>(text.size()), text.data());
}

}  // namespace win16::host
