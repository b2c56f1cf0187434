// The platform's lifetime: calls outside it and a second boot are faults that say what happened.
#include "win16/platform.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

namespace {

TEST(PlatformLifetime, UseOutsideBootAndASecondBootAreReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GetTickCount(), "^win16: the clock is used while the platform is not booted\n$");
  EXPECT_DEATH(GetStockObject(WHITE_BRUSH), "^win16: GDI is used while the platform is not booted");
  EXPECT_DEATH(
      {
        win16::Boot();
        win16::Boot();
      },
      "^win16: the platform is booted while it runs\n$");
  win16::Boot();
  win16::Shutdown();
  win16::Shutdown();  // once is enough; again does nothing
  EXPECT_DEATH(GetTickCount(), "not booted");
}

}  // namespace
