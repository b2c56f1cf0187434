// State that a part of the platform keeps from Boot to Shutdown (win16/platform.h): Boot makes
// it, Shutdown drops it, and nothing else does.  Reaching it while the platform is not booted is
// a fault of the caller, reported before the program aborts.
#pragma once

#include <optional>
#include <utility>

namespace win16::kernel {

[[noreturn]] void NotBooted(const char* what);

template <typename T>
class Booted {
 public:
  explicit constexpr Booted(const char* what) : what_(what) {}
  Booted(const Booted&) = delete;
  Booted& operator=(const Booted&) = delete;

  template <typename... Args>
  T& Start(Args&&... args) {
    return value_.emplace(std::forward<Args>(args)...);
  }
  void Stop() { value_.reset(); }

  T& operator*() {
    if (!value_) NotBooted(what_);
    return *value_;
  }
  T* operator->() { return &**this; }

 private:
  const char* what_;
  std::optional<T> value_;
};

}  // namespace win16::kernel
