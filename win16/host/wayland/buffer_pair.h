// The two buffers of a surface's pixels, shown in turn: what of the screen each lacks, so that a
// buffer is written only where it lags behind, and what the surface is told changed since the
// buffer shown before.  A buffer the compositor still reads is not written until it is given back.
#pragma once

#include <win16/win16.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace win16::host {

class BufferPair {
 public:
  struct Turn {
    size_t buffer;  // the one to write and show
    RECT write;     // what to write into it (screen pixels)
    RECT damage;    // what differs from the buffer shown before it
  };

  // All of `all` is to be shown anew: neither buffer holds any of it.
  void Reset(const RECT& all) {
    behind_ = {all, all};
    unshown_ = all;
  }
  // `area` of the screen changed.
  void Changed(const RECT& area) {
    if (Empty(area)) return;
    for (RECT& behind : behind_) behind = Union(behind, area);
    unshown_ = Union(unshown_, area);
  }
  // The buffer to show next, which is then busy and up to date; nothing while no change waits or
  // both buffers are busy.
  std::optional<Turn> Next() {
    if (Empty(unshown_)) return std::nullopt;
    for (size_t i = busy_.size(); i-- > 0;) {
      if (busy_[i]) continue;
      const Turn turn{i, behind_[i], unshown_};
      busy_[i] = true;
      behind_[i] = RECT{};
      unshown_ = RECT{};
      return turn;
    }
    return std::nullopt;
  }
  // The compositor gave the buffer back.
  void Released(size_t buffer) { busy_[buffer] = false; }

  static bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
  static RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }

 private:
  std::array<RECT, 2> behind_{};  // what each buffer lacks
  std::array<bool, 2> busy_{};
  RECT unshown_{};  // changed since the last buffer was shown
};

}  // namespace win16::host
