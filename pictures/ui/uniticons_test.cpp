/*
 * Checks the size and content of the icons cut from the two sheets. The unit test expects exactly
 * the built-in count, so it holds only while nothing in the same process has appended to the
 * shared list.
 */
#include "pictures/ui/uniticons.h"

#include <gtest/gtest.h>

namespace pictures {
namespace {

int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

TEST(UnitIcons, TheBuiltInIconsAreDistinctSixteenPixelPictures) {
  const std::vector<QImage>& icons = ImgIcons();
  ASSERT_EQ(icons.size(), size_t(kBuiltInUnitIcons));
  for (size_t k = 0; k < icons.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(icons[k].size(), QSize(16, 16));
    EXPECT_GT(OpaquePixels(icons[k]), 20);  // something is drawn
    // 256 is every pixel of a 16 x 16 icon, so at least one must be fully transparent.
    EXPECT_LT(OpaquePixels(icons[k]), 256); // on a transparent background
    // Compares neighbours only; equal icons further apart would pass.
    if (k > 0) { EXPECT_NE(icons[k], icons[k - 1]); }
  }
}

TEST(UnitIcons, LandCoverIconsAreTwoThirtyTwoPixelPictures) {
  EXPECT_EQ(LandIcon(0).size(), QSize(32, 32));
  EXPECT_EQ(LandIcon(1).size(), QSize(32, 32));
  EXPECT_NE(LandIcon(0), LandIcon(1));
  EXPECT_TRUE(LandIcon(2).isNull());
  EXPECT_TRUE(LandIcon(-1).isNull());
}

}  // namespace
}  // namespace pictures
