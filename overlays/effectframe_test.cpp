#include "overlays/effectframe.h"

#include <gtest/gtest.h>

#include "core/rounding.h"

namespace overlays {
namespace {

// The integer blends against the arithmetic they stand for, over every pair
// of bytes: (p + k) * 0.5 and p * k / 255 as reals, rounded half to even.
TEST(EffectFrameTest, BlendsRoundAsTheRealArithmeticDoes) {
  for (uint32_t p = 0; p < 256; ++p)
    for (uint32_t k = 0; k < 256; ++k) {
      ASSERT_EQ(BlendAdd(p, k), uint32_t(core::RoundHalfEven((p + k) * 0.5))) << p << " " << k;
      ASSERT_EQ(BlendMultiply(p, k), uint32_t(core::RoundHalfEven(double(p) * k / 255))) << p << " " << k;
    }
}

TEST(EffectFrameTest, ColoursAndTintsKeepTheFourthByte) {
  EXPECT_EQ(PixelOfColor(0x0000FF), 0x00FF0000u);  // red in the colour's low byte, the pixel's third
  EXPECT_EQ(PixelOfColor(0xFF0000), 0x000000FFu);
  // White pixel, blue colour: add gives B255 G128 R128, multiply pure blue.
  EXPECT_EQ(TintPixel(0x7FFFFFFFu, PixelOfColor(0xFF0000), true), 0x7F8080FFu);
  EXPECT_EQ(TintPixel(0x7FFFFFFFu, PixelOfColor(0xFF0000), false), 0x7F0000FFu);
}

}  // namespace
}  // namespace overlays
