// The host's messages: one line on stderr each, after the program's name, which its module gives.
#include "win16/host/messages.h"

#include <gtest/gtest.h>

namespace win16::host {
namespace {

TEST(HostMessages, BeginWithTheProgramsNameFromItsModule) {
  const std::string before = ProgramName();
  struct Case {
    const char* moduleName;
    const char* said;
  };
  const Case cases[] = {
      {"STANDIN", "standin: the window changed size\n"},
      {"MiXed2", "mixed2: the window changed size\n"},
      {"", "mixed2: the window changed size\n"},  // no name: the one before stays
  };
  for (const Case& c : cases) {
    MODULEDEFINITION module{};
    module.name = c.moduleName;
    NameProgram(ProgramNameOf(module));
    ::testing::internal::CaptureStderr();
    Say("the window changed size");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.moduleName;
  }
  NameProgram(before);
}

}  // namespace
}  // namespace win16::host
