#include "win16/host/abandon.h"

#include "win16/host/messages.h"
#include "win16/host/options.h"

#include <cstdio>
#include <cstdlib>

namespace win16::host {

void AbandonRun(const std::string& why, const std::function<void()>& lastWords) {
  Say(why);
  if (lastWords) lastWords();
  std::fflush(nullptr);
  // Not exit(): the program's and the libraries' static objects may be in use on this very
  // stack; what had to be kept was kept by `lastWords`.
  std::_Exit(kHostFailure);
}

}  // namespace win16::host
