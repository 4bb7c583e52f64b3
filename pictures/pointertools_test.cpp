#include "pictures/pointertools.h"

#include <gtest/gtest.h>

#include "core/texts.h"

namespace pictures {
namespace {

TEST(DragSelectionTest, SmallDragsShowNoRectangleAndTheCornerIsClamped) {
  struct Case {
    float x, y;
    bool shown;
    int32_t endX, endY, left, top, width, height;
  } cases[] = {
      {13, 25, false, 13, 25, 0, 0, 0, 0},      // 3 x 5: none
      {14, 20, true, 14, 20, 10, 20, 4, 0},     // 4 x 0
      {10, 26, true, 10, 26, 10, 20, 0, 6},     // 0 x 6
      {7, 14, true, 7, 14, 7, 14, 3, 6},        // up and left
      {500, 300, true, 200, 100, 10, 20, 190, 80},  // past the right and bottom edges
      {-30, -2, true, 0, 0, 0, 0, 10, 20},      // past the left and top edges
  };
  for (const Case& c : cases) {
    int32_t ex = -1, ey = -1;
    const SelectionRect r = DragSelection(10, 20, c.x, c.y, 200, 100, ex, ey);
    EXPECT_EQ(r.Shown, c.shown) << c.x << "," << c.y;
    EXPECT_EQ(ex, c.endX);
    EXPECT_EQ(ey, c.endY);
    if (!c.shown) continue;
    EXPECT_EQ(r.Left, c.left);
    EXPECT_EQ(r.Top, c.top);
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.Height, c.height);
  }
}

TEST(DiagonalTest, DistanceAndAzimuthOfTheDiagonal) {
  double d = 0, az = -1;
  ASSERT_TRUE(DiagonalDistanceAzimuth(9, 47, 9, 48, d, az));  // one degree north
  EXPECT_NEAR(d, 111.125, 0.0005);
  EXPECT_NEAR(az, 0.0, 1e-9);
  ASSERT_TRUE(DiagonalDistanceAzimuth(9, 0, 10, 0, d, az));  // east along the equator
  EXPECT_NEAR(az, 90.0, 1e-9);
  ASSERT_TRUE(DiagonalDistanceAzimuth(9, 48, 9, 47, d, az));
  EXPECT_NEAR(az, 180.0, 1e-9);
  ASSERT_TRUE(DiagonalDistanceAzimuth(10, 0, 9, 0, d, az));
  EXPECT_NEAR(az, 270.0, 1e-9);
  EXPECT_FALSE(DiagonalDistanceAzimuth(9, 47, 9, 47, d, az));  // zero length: no D and AZ
  // From a pole (a drag begun on the world map's top or bottom row) every
  // way is south or north; the bearing read "nan".
  ASSERT_TRUE(DiagonalDistanceAzimuth(0, 90, 10, 80, d, az));
  EXPECT_NEAR(d, 1111.25, 0.005);
  EXPECT_EQ(az, 180.0);
  ASSERT_TRUE(DiagonalDistanceAzimuth(-180, -90, 30, -60, d, az));
  EXPECT_EQ(az, 0.0);
}

TEST(DiagonalTest, SelectionTextWithAndWithoutDiagonal) {
  core::TextState().DegreeSign = QStringLiteral("°");
  const QString gap = QStringLiteral(" ") + QChar(0x00A0);
  const QString size = gap + QString::fromUtf8("انتخاب W =") + QStringLiteral("4") + gap + QStringLiteral("H =6");
  EXPECT_EQ(SelectionText(4, 6, false, 0, 0), size);
  EXPECT_EQ(SelectionText(4, 6, true, 111.12549, 0.04),
            size + gap + QStringLiteral("D =111.125km") + gap + QStringLiteral("AZ =0.0°"));
}

TEST(ZoomRectTest, SelectionWidenedToTheNewProportionsAboutItsCentre) {
  struct Case {
    int32_t l, t, w, h, nw, nh;
    ZoomRect expected;
  } cases[] = {
      {100, 100, 200, 100, 400, 400, {100, 50, 200, 200}},  // heightened
      {100, 100, 100, 200, 400, 400, {50, 100, 200, 200}},  // widened, not cut
      {0, 0, 200, 100, 400, 200, {0, 0, 200, 100}},         // same proportions
      {10, 10, 30, 10, 300, 200, {10, 5, 30, 20}},          // centre row 15 stays: 15 - 10
      // A selection dragged straight down (no width) is as tall as can be:
      // widened about its column like any tall one, not left without width.
      {200, 100, 0, 200, 1001, 1001, {100, 100, 200, 200}},
      {200, 100, 0, 6, 400, 200, {194, 100, 12, 6}},
      {200, 100, 4, 0, 400, 200, {200, 99, 4, 2}},  // no height: heightened, as before
  };
  for (const Case& c : cases) {
    const ZoomRect r = WidenToProportions(c.l, c.t, c.w, c.h, c.nw, c.nh);
    EXPECT_EQ(r.L, c.expected.L);
    EXPECT_EQ(r.T, c.expected.T);
    EXPECT_EQ(r.W, c.expected.W);
    EXPECT_EQ(r.H, c.expected.H);
  }
}

TEST(PointerReadoutTest, PartsByTheOptionBits) {
  EXPECT_EQ(PointerReadout(4, 9, 47, 10, 20, 100, true, 500), QStringLiteral("  X=10 Y=79"));
  EXPECT_EQ(PointerReadout(8, 9, 47, 10, 20, 100, true, 512.3f), QStringLiteral(" 512.3m"));
  EXPECT_EQ(PointerReadout(8, 9, 47, 10, 20, 100, false, 512.3f), QString());
  EXPECT_EQ(PointerReadout(16 + 32, 9, 47, 10, 20, 100, true, 1), QString());
}

}  // namespace
}  // namespace pictures
