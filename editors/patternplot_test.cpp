/*
 * Checks the polar plot's arithmetic against hand-worked values: levels and radii, the two cuts
 * and the cursor, then the labels. The tests share no state and need no order.
 */
#include "editors/patternplot.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace editors {
namespace {

TEST(PatternPlot, TopLevelAndRadius) {
  struct {
    float gain;
    int16_t top;
    double omniRadius;  // both curves of an omnidirectional pattern at S = 20
  } cases[] = {{3, 3, 1.0}, {2.15f, 3, 0.9575}, {-3.5f, -3, 0.975}, {0, 0, 1.0}};
  // The tolerance absorbs 2.15f not being exactly 2.15. The third case is 1 - (-3 + 3.5) / 20 =
  // 0.975, as rounding up moves a negative gain toward zero.
  for (const auto& c : cases) {
    EXPECT_EQ(PatternTopLevel(c.gain), c.top) << c.gain;
    EXPECT_NEAR(PatternRadius(c.top, c.gain, 0, 20), c.omniRadius, 1e-6) << c.gain;
  }
  EXPECT_EQ(PatternRadius(3, 3, -25, 20), 0);              // more than S below: the centre
  EXPECT_NEAR(PatternRadius(3, 2.15, 2, 20), 1.0575, 1e-6);  // above the top: outside the ring
}

TEST(PatternPlot, CutsPointsAndCursor) {
  const PatternCut h = PatternCutLayout(false), v = PatternCutLayout(true);
  EXPECT_EQ(h.Last - h.First + 1, 361);
  EXPECT_EQ(v.Last - v.First + 1, 361);
  EXPECT_EQ(h.PlotAngle(90), 90);
  struct {
    int32_t elevation;
    double theta;
  } vertical[] = {{0, 90}, {90, 0}, {-90, 180}, {180, -90}, {-180, 270}};
  // Elevations 180 and -180 give -90 and 270, the same spot on the left: plot angles are not
  // wrapped, which sine and cosine do not mind.
  for (const auto& c : vertical) EXPECT_EQ(v.PlotAngle(c.elevation), c.theta) << c.elevation;
  const PlotPoint right = PolarPoint(90, 1), top = PolarPoint(0, 0.5);
  EXPECT_NEAR(right.x, 1, 1e-12);
  EXPECT_NEAR(right.y, 0, 1e-12);
  EXPECT_NEAR(top.y, 0.5, 1e-12);
  const PatternDirection toTarget = PatternCursorDirection(123, 4, 50), free = PatternCursorDirection(-1, 4, 50);
  EXPECT_EQ(toTarget.Azimuth, 123);
  EXPECT_EQ(toTarget.Elevation, 4);
  EXPECT_EQ(free.Azimuth, 50);
  EXPECT_EQ(free.Elevation, 0);
  EXPECT_EQ(VerticalCutAzimuth(365), 5);
  // Only azimuths above 360 are reduced, so 360 itself stays.
  EXPECT_EQ(VerticalCutAzimuth(360), 360);
}

TEST(PatternPlot, LabelsOfSpokesAndRings) {
  EXPECT_EQ(PatternSpokeLabel(90, QStringLiteral("deg")), QStringLiteral("090deg"));
  EXPECT_EQ(PatternSpokeLabel(-90, QStringLiteral("deg")), QStringLiteral("-090deg"));
  const std::vector<float> radii = PatternRingRadii();
  // Eleven radii show that the summed steps still reach the outer ring.
  ASSERT_EQ(radii.size(), 11u);
  QStringList labels;
  for (float r : radii) labels << PatternRingLabel(3, r, 20);
  EXPECT_EQ(labels.first(), QStringLiteral(" -17 "));
  EXPECT_EQ(labels[1], QStringLiteral(" -15 "));
  EXPECT_EQ(labels[9], QStringLiteral(" 1 "));
  EXPECT_EQ(labels.last(), QStringLiteral(" 3dBi "));
  // The last radius is a sum just above 1, yet its level must print as a whole -3.
  EXPECT_EQ(PatternRingLabel(-3, radii.back(), 20), QStringLiteral(" -3dBi "));
}

}  // namespace
}  // namespace editors
