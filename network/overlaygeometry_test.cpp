// Geometry of the link arrow, the pattern overlay and unit labels.
#include "network/overlaygeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace network {
namespace {

TEST(OverlayGeometry, ArrowHeadPointsBackTowardA) {
  // A straight above B: the direction is down, t = 3 pi / 2; the strokes go up
  // from the midpoint, symmetric about the vertical.
  const LinkArrow down = ComputeLinkArrow({100, 50}, {100, 150});
  EXPECT_NEAR(down.t, 3 * M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(down.mid.x, 100);
  EXPECT_DOUBLE_EQ(down.mid.y, 100);
  EXPECT_NEAR(down.head1.x - 100, -(down.head2.x - 100), 1e-9);
  EXPECT_NEAR(down.head1.y, down.head2.y, 1e-9);
  EXPECT_LT(down.head1.y, 100);
  EXPECT_NEAR(std::hypot(down.head1.x - 100, down.head1.y - 100), 30, 1e-9);

  // A left of B: t = 0, strokes to the left of the midpoint.
  const LinkArrow right = ComputeLinkArrow({0, 0}, {100, 0});
  EXPECT_NEAR(right.t, 0, 1e-12);
  EXPECT_NEAR(right.head1.x, 50 + 30 * std::cos(2.7), 1e-9);
  EXPECT_NEAR(right.head1.y, 30 * std::sin(2.7), 1e-9);
  EXPECT_NEAR(right.head2.y, -30 * std::sin(2.7), 1e-9);

  // A = B: t = 0, both strokes from the common point.
  const LinkArrow none = ComputeLinkArrow({7, 7}, {7, 7});
  EXPECT_EQ(none.t, 0);
  EXPECT_DOUBLE_EQ(none.mid.x, 7);
}

TEST(OverlayGeometry, PatternOverlayPoints) {
  const PixelPoint c{200, 100};
  struct Case {
    double azimuth, gain, radius;
    double x, y;
  } cases[] = {
      {0, 0, 60, 200, 40},     // north is up, 0 dB on the reference circle
      {90, 0, 60, 260, 100},   // east to the right
      {180, -10, 60, 200, 130},
      {270, -20, 30, 200, 100},  // -20 dB reaches the centre
      {270, -35, 30, 200, 100},  // and goes no further
      {0, 6, 30, 200, 61},       // positive gains beyond the circle
  };
  for (const Case& k : cases) {
    const PixelPoint p = PatternOverlayPoint(c, k.radius, k.azimuth, k.gain);
    EXPECT_NEAR(p.x, k.x, 1e-9) << k.azimuth << " " << k.gain;
    EXPECT_NEAR(p.y, k.y, 1e-9) << k.azimuth << " " << k.gain;
  }
}

TEST(OverlayGeometry, LabelAlignment) {
  struct Case {
    uint8_t style;
    double left;
  } cases[] = {{0, 80}, {1, 80}, {4, 60}, {5, 60}, {2, 100}, {6, 100}, {0x80, 80}, {0x84, 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(UnitLabelLeft(100, 40, c.style), c.left) << int(c.style);
}

}  // namespace
}  // namespace network
