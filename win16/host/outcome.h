// What a host operation that can go wrong gives back: its value, or the problem that kept it from
// one.  A problem is one of three kinds, by what the caller does with it:
// - absent: there is nothing here to work with (no display configured, say); the next choice is
//   tried without a word, and what is missing is told only to who asked for this one by name;
// - declined: it is there but will not serve this run; its reason is told only when nothing
//   else serves either;
// - failed: it was tried and went wrong, for the reason its text gives.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace win16::host {

struct Problem {
  enum class Kind { Absent, Declined, Failed };
  Kind kind;
  std::string text;

  static Problem Absent(std::string missing = {}) {
    return Problem{Kind::Absent, std::move(missing)};
  }
  static Problem Declined(std::string why) { return Problem{Kind::Declined, std::move(why)}; }
  static Problem Failed(std::string why) { return Problem{Kind::Failed, std::move(why)}; }

  bool absent() const { return kind == Kind::Absent; }
};

// A value of T, or a problem.
template <typename T>
class [[nodiscard]] Outcome {
 public:
  template <typename U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Problem>)
      Outcome(U&& value)
      : value_(std::forward<U>(value)) {}
  Outcome(Problem problem) : problem_(std::move(problem)) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Only when there is no value.
  const Problem& problem() const { return problem_; }

 private:
  std::optional<T> value_;
  Problem problem_{Problem::Kind::Failed, {}};
};

// Done, or a problem.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Problem problem) : problem_(std::move(problem)) {}

  explicit operator bool() const { return !problem_; }
  const Problem& problem() const { return *problem_; }

 private:
  std::optional<Problem> problem_;
};

using Done = Outcome<void>;

}  // namespace win16::host
