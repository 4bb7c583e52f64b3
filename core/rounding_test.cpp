/*
 * Checks the rounding and choosing helpers where a plain version would differ: exact halves,
 * negative values, overflow and ties.
 */
#include "core/rounding.h"

#include <gtest/gtest.h>

TEST(RoundHalfEven, Table) {
  struct Case { double in; int32_t out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
      {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0.0, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(core::RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(core::RoundHalfEven16(40000.0), INT16_MAX);
  // Cutting off the fraction would give 0 here; the floor gives -1.
  EXPECT_EQ(core::RoundDown(-0.1), -1);
  EXPECT_EQ(core::RoundDown(2.9), 2);
}

TEST(RoundToDecimals, HalvesToEvenAndLargeValuesKept) {
  // 0.125 times 100 is exactly 12.5, a true half that goes to the even 12; 1e307 times 100 is
  // infinite, so the input comes back unchanged.
  struct Case { double in; int decimals; double out; } cases[] = {
      {2.5, 0, 2}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {-1.25, 1, -1.2}, {123.456, -1, 120}, {1e307, 2, 1e307}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(core::RoundToDecimals(c.in, c.decimals), c.out) << c.in;
}

TEST(MinMaxValue, TieRule) {
  EXPECT_EQ(core::MaxValue(5, 2), 5);
  // An int and a double pick the two-type overload, which returns a double.
  EXPECT_EQ(core::MinValue(3, 3.0), 3.0);
  // On a tie the second argument is returned: visible with distinct objects.
  struct V {
    int v, id;
    bool operator<(const V& o) const { return v < o.v; }
    bool operator>(const V& o) const { return v > o.v; }
  };
  EXPECT_EQ(core::MinValue(V{1, 1}, V{1, 2}).id, 2);
  EXPECT_EQ(core::MaxValue(V{1, 1}, V{1, 2}).id, 2);
  // Clamping into a range.
  EXPECT_EQ(core::MaxValue(0.0, core::MinValue(100.0, 150.0)), 100.0);
}
