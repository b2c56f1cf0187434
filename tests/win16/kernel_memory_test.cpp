// Handles and global memory.
#include "win16/kernel/handles.h"
#include "win16/platform.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using win16::kernel::AllocateHandle;
using win16::kernel::ReleaseHandle;

// The handle space runs from 0x0010 to 0xFFEF with both ends included, which makes 65504 values.
constexpr uint32_t kHandleCount = 0xFFEF - 0x0010 + 1;

class KernelMemory : public ::testing::Test {
 protected:
  void SetUp() override { win16::Boot(); }
  void TearDown() override { win16::Shutdown(); }
};

// The booted platform holds some handles of its own (stock objects, the desktop).
TEST_F(KernelMemory, ReleasedHandleComesBackOnlyAfterAllOthers) {
  uint16_t first = AllocateHandle();
  ASSERT_GE(first, 0x0010);
  ReleaseHandle(first);
  uint32_t handedOut = 0;
  // Takes handles and keeps them until the released one returns. A 0 in between would mean that
  // the space ran out before that value was offered again.
  for (uint16_t h = AllocateHandle(); h != first; h = AllocateHandle()) {
    ASSERT_NE(h, 0) << "after " << handedOut << " allocations";
    ASSERT_GE(h, 0x0010);
    ASSERT_LE(h, 0xFFEF);
    ++handedOut;
  }
  // Strictly fewer, because the released handle itself is not counted, nor are those that the
  // platform holds.
  EXPECT_LT(handedOut, kHandleCount);
  EXPECT_EQ(AllocateHandle(), 0) << "every other free value came before it";

  // Releasing twice, or values outside the space, must not make room that is not there.
  ReleaseHandle(0x1234);
  // If the second release were queued as well, the value would be handed out twice and two objects
  // would share a handle. The test expects it once and then 0.
  ReleaseHandle(0x1234);
  ReleaseHandle(0x0000);
  ReleaseHandle(0xFFFF);
  EXPECT_EQ(AllocateHandle(), 0x1234);
  EXPECT_EQ(AllocateHandle(), 0);
}

TEST_F(KernelMemory, BlocksAreZeroFilledWhateverTheFlags) {
  for (UINT flags : {GMEM_FIXED, GMEM_MOVEABLE, GHND}) {
    HGLOBAL dirty = GlobalAlloc(flags, 4096);
    ASSERT_NE(dirty, NULL_HANDLE);
    // Leaves a pattern in the memory, so a later block that reuses it without clearing would show
    // 0xAB.
    std::memset(GlobalLock(dirty), 0xAB, 4096);
    GlobalFree(dirty);

    HGLOBAL h = GlobalAlloc(flags, 4096);
    ASSERT_NE(h, NULL_HANDLE);
    auto* bytes = static_cast<const uint8_t*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << "flags " << flags << " byte " << i;
    GlobalFree(h);
  }
}

TEST_F(KernelMemory, SizesOfZeroAndAbove16MiBAreRefused) {
  EXPECT_EQ(GlobalAlloc(GHND, 0), NULL_HANDLE);
  EXPECT_EQ(GlobalAlloc(GHND, 16u * 1024 * 1024 + 1), NULL_HANDLE);
  EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), NULL_HANDLE);
  HGLOBAL largest = GlobalAlloc(GHND, 16u * 1024 * 1024);
  ASSERT_NE(largest, NULL_HANDLE);
  // Touches the last byte, at offset 16777215, to show that the largest size is really there.
  static_cast<uint8_t*>(GlobalLock(largest))[16u * 1024 * 1024 - 1] = 1;
  EXPECT_EQ(GlobalFree(largest), NULL_HANDLE);
}

TEST_F(KernelMemory, LockCountsAndStaleHandles) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p) << "a block never moves";
  // Two locks are open here, so the first unlock leaves one and gives TRUE; the second leaves none
  // and gives FALSE.
  EXPECT_EQ(GlobalUnlock(h), TRUE) << "still locked once";
  EXPECT_EQ(GlobalUnlock(h), FALSE);
  EXPECT_EQ(GlobalUnlock(h), FALSE) << "unlocking an unlocked block";

  // A block is freed while locked, as the saver's blocks are.
  GlobalLock(h);
  // GlobalFree returns NULL_HANDLE on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(h), NULL_HANDLE);
  EXPECT_EQ(GlobalFree(h), h) << "freeing twice";
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalUnlock(h), FALSE);

  // The handle is in use but names no memory block, so the memory calls must check the kind of
  // object and not only whether the handle is taken.
  HGLOBAL other = AllocateHandle();  // a live handle of another kind of object
  EXPECT_EQ(GlobalLock(other), nullptr);
  EXPECT_EQ(GlobalFree(other), other);
  EXPECT_EQ(GlobalLock(NULL_HANDLE), nullptr);
}

TEST_F(KernelMemory, ShutdownFreesEveryBlock) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  win16::Shutdown();
  win16::Boot();
  // Must come before the next allocation, which gets the same handle value again and would make
  // the stale handle look valid.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 16), h) << "the handle space starts over";
}

}  // namespace
