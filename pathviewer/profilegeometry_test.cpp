// The numbers of the profile picture and the cursor: bulge, Fresnel radius,
// free-space loss, the point count, the least clearance, the vertical range
// of each scale, the scale steps, the swap and the cursor's choice of point.
#include "pathviewer/profilegeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pathviewer/profilecursor.h"

namespace pathviewer {
namespace {

// A profile of the given distances (km) and ground elevations (m).
ViewerProfileRecord Profile(const std::vector<float>& distance, const std::vector<float>& ground, float h1 = 10,
                            float h2 = 10) {
  ViewerProfileRecord p;
  p.SiteName[1] = QStringLiteral("A");
  p.SiteName[2] = QStringLiteral("B");
  p.AntennaHeight[1] = h1;
  p.AntennaHeight[2] = h2;
  for (size_t i = 0; i < distance.size(); ++i) {
    p.Distance[i + 1] = distance[i];
    p.Elevation[i + 1] = ground[i];
  }
  return p;
}

ProfileDrawingRecord Geometry(const ViewerProfileRecord& p, const ViewOptions& o = ViewOptions(), int32_t w = 600,
                              int32_t h = 300) {
  ProfileDrawingRecord d;
  double low = 0, high = 0;
  EXPECT_TRUE(ComputeProfileGeometry(p, o, CountDrawnPoints(p), w, h, d, low, high));
  return d;
}

TEST(ProfileGeometry, BulgeFresnelRadiusAndFreeSpaceLoss) {
  const ProfileDrawingRecord bulge = Geometry(Profile({0, 25, 50}, {0, 0, 0}));
  EXPECT_NEAR(bulge.Bulge[2], 25.0 * 25 / (12.75 * 4 / 3), 0.01);
  EXPECT_NEAR(bulge.Bulge[2], 36.76, 0.005);
  EXPECT_EQ(bulge.Bulge[1], 0);
  EXPECT_EQ(bulge.Bulge[3], 0);
  const ProfileDrawingRecord fresnel = Geometry(Profile({0, 5, 10}, {0, 0, 0}));
  EXPECT_NEAR(fresnel.FresnelRadius[2], 49.94, 0.005);
  EXPECT_NEAR(FreeSpaceLossDb(10, 0.3), 101.9, 0.05);
}

TEST(ProfileGeometry, DistancesThatStopRisingEndTheProfile) {
  std::vector<float> d, g;
  for (int i = 1; i <= 100; ++i) {
    d.push_back(i < 40 ? (i - 1) * 0.5f : 1.0f);
    g.push_back(100);
  }
  g[20] = 500;  // a peak at point 21 gives the least clearance
  ViewerProfileRecord p = Profile(d, g);
  EXPECT_EQ(CountDrawnPoints(p), 39);
  const ProfileDrawingRecord r = Geometry(p);
  EXPECT_EQ(r.DistanceRight, p.Distance[39]);
  EXPECT_EQ(r.MinClearanceDistance, p.Distance[21]);
  EXPECT_LT(r.MinClearance, 0);  // the ground top above the ray
  EXPECT_EQ(r.Clearance[39], 0);
  // Equal least clearances: the first point keeps the mark.
  const ProfileDrawingRecord flat = Geometry(Profile({0, 1, 2, 3, 4}, {100, 100, 100, 100, 100}, 0, 0));
  EXPECT_EQ(flat.MinClearanceDistance, 2);  // the bulge is highest mid-path
  const ProfileDrawingRecord twin = Geometry(Profile({0, 1, 2, 3}, {0, 50, 50, 0}));
  EXPECT_EQ(twin.MinClearanceDistance, 1);
  // Point 1 belongs to the profile whatever its distance; a second point at 0 ends it.
  EXPECT_EQ(CountDrawnPoints(Profile({0, 0, 1}, {0, 0, 0})), 1);
}

TEST(ProfileGeometry, VerticalRangeOfEachScale) {
  // A flat profile: the automatic span never falls below a fiftieth of the 1:1 half-height.
  ViewerProfileRecord flat = Profile({0, 5, 10}, {100, 100, 100}, 0, 0);
  ViewOptions o;
  ProfileDrawingRecord d = Geometry(flat, o, 600, 300);
  const float half = 300.0f / 600 * 10 * 500;
  EXPECT_NEAR(d.ElevationTop - d.ElevationBottom, 1.75 * half / 50, 1e-3);
  EXPECT_NEAR(d.ElevationBottom, 100 - 0.2 * half / 50, 1e-3);
  // Fixed scales centre on the antenna tops whatever the terrain does.
  ViewerProfileRecord hill = Profile({0, 5, 10}, {100, 3000, 200}, 10, 20);
  const struct {
    int item;
    double divisor;
  } fixed[] = {{2, 1}, {3, 10}, {4, 20}, {5, 50}, {6, 100}};
  for (const auto& c : fixed) {
    o.VerticalScale = c.item;
    d = Geometry(hill, o, 600, 300);
    EXPECT_NEAR(d.ElevationTop, 165 + half / c.divisor, 1e-2) << c.item;
    EXPECT_NEAR(d.ElevationBottom, 165 - half / c.divisor, 1e-2) << c.item;
  }
  // The axes' pixels.
  EXPECT_NEAR(ElevationToY(d, d.ElevationTop), 2, 1e-9);
  EXPECT_NEAR(ElevationToY(d, d.ElevationBottom), 300 - 16, 1e-3);
  EXPECT_NEAR(DistanceToX(d, 0), 2, 1e-9);
  EXPECT_NEAR(DistanceToX(d, 10), 600 - 4, 1e-9);
}

TEST(ProfileGeometry, ScaleSteps) {
  const struct {
    double w;
    float step;
  } distance[] = {{0.05, 0.1f}, {0.1009, 0.1f}, {0.102, 0.2f}, {0.6, 1}, {4, 5},   {10.09, 10},
                  {50, 50},     {50.6, 100},    {100.9, 100},  {101, 200}, {201.9, 200}, {202, 500}, {9999, 500}};
  for (const auto& c : distance) EXPECT_EQ(DistanceScaleStep(c.w, 0), c.step) << c.w;
  EXPECT_EQ(DistanceScaleStep(0.05, 1), 1);
  EXPECT_EQ(DistanceScaleStep(0.05, 2), 5);
  EXPECT_EQ(DistanceScaleStep(9999, 3), 10);
  const std::vector<float> ticks = DistanceTicks(0.1f, 0.5f);
  ASSERT_GE(ticks.size(), 4u);
  EXPECT_FLOAT_EQ(ticks[3], 0.4f);
  EXPECT_EQ(DistanceTicks(5, 12), (std::vector<float>{5, 10}));
  EXPECT_EQ(DistanceTicks(1, 1e9f, 600).size(), 600u);  // bounded by the picture's columns

  EXPECT_EQ(ElevationScaleStep(1000, 3), 200);  // 1000 / 500 = 2 lines is not more than 3
  EXPECT_EQ(ElevationScaleStep(1000, 0.1), 5000);
  EXPECT_EQ(ElevationScaleStep(0.5, 3), 1);
  EXPECT_EQ(LabelledElevations(430, 1190, 200), (std::vector<double>{400, 600, 800, 1000, 1200}));
  EXPECT_EQ(LabelledElevations(-30, 5, 10), (std::vector<double>{-30, -20, -10, 0, 10}));
}

TEST(PathSwap, TwiceGivesTheProfileBackAndThreePointsMirror) {
  ViewerProfileRecord p = Profile({0, 3, 10}, {100, 250, 180}, 10, 30);
  p.LandCoverClass[2] = 7;
  p.LandCoverHeight[3] = 4;
  const ViewerProfileRecord before = p;
  SwapPathEnds(p);
  EXPECT_EQ(p.SiteName[1], QStringLiteral("B"));
  EXPECT_EQ(p.AntennaHeight[1], 30);
  EXPECT_EQ(p.Distance[1], 0);
  EXPECT_EQ(p.Distance[2], 7);  // D - d of the middle point
  EXPECT_EQ(p.Distance[3], 10);
  EXPECT_EQ(p.Elevation[1], 180);
  EXPECT_EQ(p.LandCoverHeight[1], 4);
  EXPECT_EQ(p.LandCoverClass[2], 7);
  SwapPathEnds(p);
  EXPECT_EQ(p.SiteName, before.SiteName);
  EXPECT_EQ(p.AntennaHeight, before.AntennaHeight);
  EXPECT_EQ(p.Distance, before.Distance);
  EXPECT_EQ(p.Elevation, before.Elevation);
  EXPECT_EQ(p.LandCoverClass, before.LandCoverClass);
  EXPECT_EQ(p.LandCoverHeight, before.LandCoverHeight);
}

TEST(PathCursor, ChoosesByStepsPositionAndDistance) {
  ViewerProfileRecord p = Profile({0, 1, 2, 3, 4}, {100, 110, 120, 110, 100});
  const ProfileDrawingRecord d = Geometry(p, ViewOptions(), 404, 200);  // x = 99.5 d + 2
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 1, -1, CursorMode::ByPoints), 1);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 5, +1, CursorMode::ByPoints), 5);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 2, +1, CursorMode::ByPoints), 3);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, 0.5f, CursorMode::ToPosition), 1);   // left of x = 1
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, -20, CursorMode::ToPosition), 1);
  // At x = W - 4: the last point at or before (W - 5) / (W - 4) of D.
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, 400, CursorMode::ToPosition), 4);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, 401, CursorMode::ToPosition), 5);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, 3, CursorMode::ToDistance), 4);
  EXPECT_EQ(ChoosePathCursorPoint(p, d, 0, 2.99f, CursorMode::ToDistance), 3);
}

TEST(PathCursor, ReadOutAndPlace) {
  ViewerProfileRecord p = Profile({0, 1, 2}, {100, 120, 100});
  p.LandCoverHeight[2] = 15;
  ViewOptions o;
  const ProfileDrawingRecord d = Geometry(p, o, 404, 200);
  CursorReadout r = PathCursorReadout(p, d, 2, false);
  ASSERT_TRUE(r.Shown);
  EXPECT_EQ(r.X, 201);
  EXPECT_NEAR(r.LabelTop, ElevationToY(d, 120 + double(d.Bulge[2])), 1e-4);
  EXPECT_TRUE(r.Text.startsWith(QStringLiteral("1.0 km\r\n120.0 m\r\n")));
  r = PathCursorReadout(p, d, 2, true);
  EXPECT_TRUE(r.Text.contains(QStringLiteral("\r\n135.0 m\r\n")));
  EXPECT_NEAR(r.LabelTop, ElevationToY(d, 135 + double(d.Bulge[2])), 1e-4);
  EXPECT_TRUE(PathCursorReadout(p, d, 3, false).Text.endsWith(QStringLiteral("\r\n0.0F1")));
  EXPECT_FALSE(PathCursorReadout(p, ProfileDrawingRecord(), 2, false).Shown);  // no drawing yet

  CursorReadout at{true, 100, 150, {}};
  CursorLabelPlace place = PlaceCursorLabel(at, 50, 40, 404, 180);
  EXPECT_TRUE(place.AlignLeft);
  EXPECT_EQ(place.Left, 100);
  EXPECT_EQ(place.Top, 110);  // moved up by its height
  at.X = 300, at.LabelTop = 20;
  place = PlaceCursorLabel(at, 50, 40, 404, 200);
  EXPECT_FALSE(place.AlignLeft);
  EXPECT_EQ(place.Left, 250);
  EXPECT_EQ(place.Top, 20);

  // A fixed scale puts the ground off the picture: the read-out stays in it,
  // below the top labels it would cover (the sites' at the corners, the
  // propagation's in the middle, each 3 px from the top).
  const std::vector<QRect> labels = {QRect(3, 3, 60, 30), QRect(170, 3, 64, 50), QRect(340, 3, 60, 30)};
  const struct {
    int32_t x;
    double labelTop;
    int32_t left, top;
  } kept[] = {
      {100, -500, 100, 0},     // above, under no label
      {30, -500, 30, 36},      // above, under the first site's label
      {200, -20, 200, 56},     // partly above, under the propagation's
      {380, -500, 330, 36},    // right-aligned under the second site's
      {100, 900, 100, 144},    // below the picture even when moved up: above the distance band
      {100, 170, 100, 130},    // just past the bottom: moved up by its height, as before
  };
  for (const auto& c : kept) {
    at.X = c.x, at.LabelTop = c.labelTop;
    place = PlaceCursorLabel(at, 50, 40, 404, 200, labels);
    EXPECT_EQ(place.Left, c.left) << c.x << ", " << c.labelTop;
    EXPECT_EQ(place.Top, c.top) << c.x << ", " << c.labelTop;
  }
}

}  // namespace
}  // namespace pathviewer
