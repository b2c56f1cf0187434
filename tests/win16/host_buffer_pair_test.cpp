// The two buffers a Wayland surface shows in turn: whatever the order of changes, presents and
// buffers given back, a buffer shown holds the whole screen, and the damage told covers every
// pixel in which it differs from the buffer shown before it.
#include "win16/host/wayland/buffer_pair.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace win16::host {
namespace {

constexpr int kSize = 12;
using Pixels = std::array<int, kSize * kSize>;

void Copy(const Pixels& from, Pixels& to, const RECT& area) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) to[y * kSize + x] = from[y * kSize + x];
}

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(HostBufferPair, AShownBufferHoldsTheScreenAndTheDamageCoversWhatDiffers) {
  std::mt19937 random(7);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Pixels screen{}, shown{};
    std::array<Pixels, 2> buffers{};
    std::array<bool, 2> busy{};
    std::optional<size_t> current;  // the buffer the compositor shows
    BufferPair pair;
    pair.Reset(RECT{0, 0, kSize, kSize});
    int value = 1;
    for (int step = 0; step < 40; ++step) {
      switch (below(4)) {
        case 0:
        case 1: {  // a change of the screen
          const int left = below(kSize), top = below(kSize);
          const RECT r{INT(left), INT(top), INT(left + 1 + below(kSize - left)),
                       INT(top + 1 + below(kSize - top))};
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) screen[y * kSize + x] = value;
          ++value;
          pair.Changed(r);
          break;
        }
        case 2: {  // a present
          const std::optional<BufferPair::Turn> turn = pair.Next();
          if (!turn) break;
          ASSERT_FALSE(busy[turn->buffer]) << "a buffer the compositor reads was written";
          Copy(screen, buffers[turn->buffer], turn->write);
          ASSERT_EQ(buffers[turn->buffer], screen) << "a buffer shown lacks part of the screen";
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int i = y * kSize + x;
              if (buffers[turn->buffer][i] != shown[i]) {
                ASSERT_TRUE(Inside(turn->damage, x, y)) << "undamaged change at " << x << "," << y;
              }
            }
          shown = buffers[turn->buffer];
          // The compositor holds the buffer it shows, and gives back the one before, at once or
          // later.
          busy[turn->buffer] = true;
          if (current && *current != turn->buffer && below(2)) {
            busy[*current] = false;
            pair.Released(*current);
          }
          current = turn->buffer;
          break;
        }
        case 3:  // the one not shown is given back late
          for (size_t i = 0; i < 2; ++i) {
            if (busy[i] && current != i) {
              busy[i] = false;
              pair.Released(i);
            }
          }
          break;
      }
    }
  }
}

}  // namespace
}  // namespace win16::host
