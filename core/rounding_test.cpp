#include "core/rounding.h"

#include <gtest/gtest.h>

TEST(RoundHalfEven, Table) {
  struct Case { double in; int32_t out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
      {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0.0, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(core::RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(core::RoundHalfEven16(40000.0), INT16_MAX);
  EXPECT_EQ(core::RoundDown(-0.1), -1);
  EXPECT_EQ(core::RoundDown(2.9), 2);
}
