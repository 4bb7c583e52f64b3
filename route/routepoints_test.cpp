/*
 * Checks the route's link computation against the ridge map and its distance sum against hand-made
 * columns. The fixture resets the program-wide state, binds the terrain ports, loads the map,
 * makes the network and sets up the link, in that order, then copies the results into a plan.
 * Tests vary the plan or the position and compute points through At; the distance test needs none
 * of this.
 */
#include "route/routepoints.h"

#include <gtest/gtest.h>

#include "core/makerlib.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/polartestmap.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// At reuses one profile, model record and rotation, so a test that inspects the profile sees the
// latest point only.
class RoutePointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    radiolink::ResetLinkState();
    // The profile builder reads the units through its ports, as the program binds them.
    terrain::Ports& t = terrain::TerrainPorts();
    // Reads the network state at call time, so a unit moved by a test is found at its new place by
    // the next profile.
    t.UnitPosition = [](int16_t unit, float* longitude, float* latitude) {
      const network::NetworkStateRecord& s = network::NetworkState();
      if (!s.IsUnit(unit)) return false;
      *longitude = s.Units[unit].Longitude;
      *latitude = s.Units[unit].Latitude;
      return true;
    };
    t.ComputeUnitBearings = [](int16_t a, int16_t b, double* ab, double* ba) {
      network::ComputeUnitBearings(a, b, *ab, *ba);
    };
    // The ridge map, the centre in its middle with a 10 m antenna.
    studies::testing::LoadRidgeMap();
    const auto& c = terrain::TerrainState().MapCorners;
    centreLat = (c.Lat[0] + c.Lat[2]) / 2;
    centreLon = (c.Lon[0] + c.Lon[1]) / 2;
    studies::testing::MakePolarNetwork(centreLat, centreLon, 10);
    int16_t a = 1, b = 2, net = 1;
    // Needs the network made above, and must run before the link state is copied into the plan.
    radiolink::SetupLinkModel(a, b, net);
    const radiolink::LinkStateRecord& link = radiolink::LinkState();
    // Taken from the stored unit and not from centreLat, so that the plan and a profile built by
    // unit number start at the same position.
    plan.centralLatitude = network::NetworkState().Units[1].Latitude;
    plan.centralLongitude = network::NetworkState().Units[1].Longitude;
    plan.centralElevation = network::NetworkState().Units[1].Elevation;
    plan.record = link.ModelRecord;
    // These point into the program-wide land cover table and are not copies.
    plan.clutter.clutterHeights = terrain::LandCoverTable().ClutterHeights.data();
    plan.clutter.clutterDensities = terrain::LandCoverTable().ClutterDensities.data();
    plan.inputs.allowedLossAB = link.AllowedLossAB;
    plan.inputs.allowedLossBA = link.AllowedLossBA;
    plan.inputs.showFailureMessage = false;
    plan.entry = radiolink::ResolveModelEntry();
    plan.budgetAB = link.NominalAllowedLossAB;
    plan.budgetBA = link.NominalAllowedLossBA;
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // model entry.
    ASSERT_NE(plan.entry, nullptr);
  }
  // The ports and the state outlive the fixture, so they are put back to defaults before another
  // test can meet them.
  void TearDown() override {
    terrain::TerrainPorts() = terrain::Ports{};
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    radiolink::ResetLinkState();
  }
  // Narrows the position to float, the precision the route computation takes.
  RoutePointResult At(double lat, double lon, float fileAltitude = 0) {
    RoutePointResult r;
    ComputeRoutePoint(plan, float(lat), float(lon), fileAltitude, profile, record, rotation, r);
    return r;
  }
  // Degrees east of the centre for a number of 100 m cells.
  double East(int cells) const { return centreLon + cells * 0.1 / (111.2 * std::cos(centreLat * 3.14159265 / 180)); }

  double centreLat = 0, centreLon = 0;
  // The framework builds a new fixture for each test, so changes to the plan do not carry over.
  RoutePlan plan;
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  network::AntennaRotation rotation;
};

// Builds each profile twice, once from the position and once by moving unit 2 there, and expects
// equal values without tolerance.
TEST_F(RoutePointsTest, TheParameterFormBuildsTheProfileOfTheMovedMobileUnit) {
  // One point due north, about 5.6 km away, one to the south-east and one due west.
  const double points[][2] = {{centreLat + 0.05, centreLon}, {centreLat - 0.03, East(60)}, {centreLat, East(-150)}};
  for (const auto& pt : points) {
    const RoutePointResult r = At(pt[0], pt[1]);
    network::NetworkState().Units[2].Latitude = float(pt[0]);
    network::NetworkState().Units[2].Longitude = float(pt[1]);
    terrain::ProfileStateRecord moved;
    const int16_t n = terrain::BuildUnitProfileInto(moved, 1, 2);
    // ComputeRoutePoint overwrites the first elevation with the plan's, so the reference profile
    // needs the same value to compare equal.
    moved.ElevationProfile[3] = plan.centralElevation;
    ASSERT_GT(n, 1);
    EXPECT_EQ(r.intervals, n);
    // The last index, n + 3, is the mobile end itself.
    for (int i = 1; i <= n + 3; ++i) EXPECT_EQ(profile.ElevationProfile[size_t(i)], moved.ElevationProfile[size_t(i)]) << i;
    EXPECT_EQ(r.distanceKm, float(moved.ProfileLengthKm));
    EXPECT_EQ(r.azimuth, float(moved.ProfileAzimuth));
  }
}

TEST_F(RoutePointsTest, LevelsFallBehindTheRidgeAndThePositionOfTheCentreHasNoLink) {
  // The ridge stands 40 to 44 cells east of the centre.
  const RoutePointResult before = At(centreLat, East(30)), behind = At(centreLat, East(60)),
                         west = At(centreLat, East(-60));
  // An unlinked result holds a level of 0, which would make the comparisons below meaningless.
  ASSERT_TRUE(before.linked && behind.linked && west.linked);
  // Both points are 60 cells from the centre, one on each side, so distance does not explain the
  // 10 dB.
  EXPECT_LT(behind.relativeLevel, west.relativeLevel - 10);
  EXPECT_GT(before.relativeLevel, behind.relativeLevel);
  // Omnidirectional: the level is the budget less the path loss.
  EXPECT_FLOAT_EQ(west.relativeLevel, float(RouteBaseLevel(plan) - west.pathLoss));
  // The bearing to a point on the same parallel starts slightly off 270 degrees, hence the
  // tolerance.
  EXPECT_NEAR(west.azimuth, 270, 0.5);
  // Both ends coincide, so the profile has no interval and the computation returns before the
  // model call.
  EXPECT_FALSE(At(centreLat, centreLon).linked);

  // The file's altitude as the mobile end's ground when asked.
  plan.useFileElevation = true;
  // Same position as behind with only the end elevation changed, so the higher level comes from
  // the raised mobile end.
  const RoutePointResult high = At(centreLat, East(60), 900);
  EXPECT_EQ(high.elevation, 900.0f);
  EXPECT_EQ(profile.ElevationProfile[size_t(high.intervals) + 3], 900.0);
  EXPECT_GT(high.relativeLevel, behind.relativeLevel);

  // Directions: 0 and 1 take their budget, 2 the smaller.
  plan.budgetAB = 120, plan.budgetBA = 110;
  const int16_t directions[] = {0, 1, 2};
  const double bases[] = {120, 110, 110};
  for (int i = 0; i < 3; ++i) {
    plan.direction = directions[i];
    EXPECT_EQ(RouteBaseLevel(plan), bases[i]);
  }
}

// The longitude stays fixed, so only latitude and altitude add to the sum.
TEST(RouteDistanceTest, SummedAlongRunsAndHeldAcrossGaps) {
  RouteInputColumns c;
  const double step = 0.1 / 111.1949;  // 100 m of latitude on a sphere of 6367 km
  // The last point lies three steps past the third; without its run start the sum would grow by
  // about 0.3 km.
  const float lats[] = {47.0f, float(47.0 + step), float(47.0 + 2 * step), float(47.0 + 5 * step)};
  const float alts[] = {0, 0, 100, 100};
  const uint8_t starts[] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    c.Latitude.push_back(lats[i]);
    c.Longitude.push_back(9);
    c.FileAltitude.push_back(alts[i]);
    c.SegmentStart.push_back(starts[i]);
  }
  const std::vector<float> d = ComputeRouteDistances(c);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_NEAR(d[1], 0.1, 1e-4);
  // The second step is the root of 0.1 squared twice, about 0.141 km, which brings the sum to
  // about 0.241.
  EXPECT_NEAR(d[2], 0.1 + std::sqrt(0.01 + 0.01), 1e-4);  // 100 m on and 100 m up
  EXPECT_EQ(d[3], d[2]) << "a new run does not add the gap";
}

}  // namespace
}  // namespace route
