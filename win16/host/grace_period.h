// The time a program is given, in real time, to end once it has been asked to close.
#pragma once

#include <chrono>
#include <optional>

namespace win16::host {

class GracePeriod {
 public:
  static constexpr std::chrono::seconds kLength{5};

  void Start() { since_ = std::chrono::steady_clock::now(); }
  bool Started() const { return since_.has_value(); }
  bool Over() const { return since_ && std::chrono::steady_clock::now() - *since_ >= kLength; }

 private:
  std::optional<std::chrono::steady_clock::time_point> since_;
};

}  // namespace win16::host
