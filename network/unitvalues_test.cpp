#include "network/unitvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "network/networkmodel.h"

namespace network {
namespace {

NetworkModel TwoUnits() {
  NetworkModel m;
  AllocateNetworkArrays(m, 1, 2, 1);
  m.Systems[1].AntennaHeight = 2;
  m.Systems[1].LineLoss = 0.5f;
  return m;
}

TEST(UnitValues, AntennaHeightAndLineLoss) {
  const struct {
    float override, lossPerMetre, height, loss;
  } cases[] = {
      {0, 0.05f, 2, 0.5f},      // the system's values
      {12, 0.05f, 12, 1.0f},    // 10 m more cable
      {1, 0.6f, 1, 0.0f},       // shorter cable, never below 0
      {-3, 0.05f, -3, 0.5f},    // a negative override is returned, no cable change
  };
  for (const auto& c : cases) {
    NetworkModel m = TwoUnits();
    m.AntennaHeightOverride(1, 1) = c.override;
    m.SystemCableLossPerMetre[1] = c.lossPerMetre;
    EXPECT_FLOAT_EQ(GetUnitAntennaHeight(m, 1, 1), c.height) << c.override;
    EXPECT_NEAR(GetUnitLineLoss(m, 1, 1), c.loss, 1e-6) << c.override;
  }
  const NetworkModel m = TwoUnits();
  EXPECT_EQ(GetUnitAntennaHeight(m, 0, 1), 0.0f);
  EXPECT_EQ(GetUnitAntennaHeight(m, 1, 3), 0.0f);
}

// A height at or above the altitude threshold (fix_elev_thr.dat) is the
// antenna's altitude: the cable grows with the mast over the unit's ground,
// not with the altitude (a 2500 m altitude on a 2444 m summit is a 56 m mast).
TEST(UnitValues, TheCableOfAnAltitudeHeightGrowsWithItsMast) {
  const struct {
    float override, systemHeight, threshold, loss;
  } cases[] = {
      {2500, 20, 1000, 0.5f + 36 * 0.05f},   // 56 m over the ground: 36 m more cable
      {2500, 20, 0, 0.5f + 2480 * 0.05f},    // no threshold: a height over the ground
      {2430, 20, 1000, 0.0f},                // an altitude below the summit: never below 0
      {2500, 2460, 1000, 0.5f + 40 * 0.05f}, // both altitudes: 56 m against 16 m
  };
  for (const auto& c : cases) {
    NetworkModel m = TwoUnits();
    m.Units[1].Elevation = 2444;
    m.Systems[1].AntennaHeight = c.systemHeight;
    m.SystemCableLossPerMetre[1] = 0.05f;
    m.AntennaHeightOverride(1, 1) = c.override;
    EXPECT_NEAR(GetUnitLineLoss(m, 1, 1, c.threshold), c.loss, 1e-4) << c.override << " " << c.threshold;
  }
}

TEST(UnitValues, Bearings) {
  NetworkModel m = TwoUnits();
  m.Units[1].Latitude = 47.0f, m.Units[1].Longitude = 9.0f;
  m.Units[2].Latitude = 47.5f, m.Units[2].Longitude = 9.0f;
  double ab, ba;
  ComputeUnitBearings(m, 1, 2, ab, ba);
  EXPECT_NEAR(ab, 0, 1e-9);
  EXPECT_NEAR(ba, 180, 1e-9);
  m.Units[2] = m.Units[1];
  ComputeUnitBearings(m, 1, 2, ab, ba);
  EXPECT_EQ(ab, -1);
  EXPECT_EQ(ba, -1);
}

TEST(UnitValues, ElevationAngleOverTheCurvedEarthIsSlightlyNegative) {
  NetworkModel m = TwoUnits();
  m.Units[1].Latitude = 47.0f, m.Units[1].Longitude = 9.0f, m.Units[1].Elevation = 400;
  m.Units[2].Latitude = 47.0f, m.Units[2].Longitude = 9.045f, m.Units[2].Elevation = 400;
  const double a = ComputeUnitElevationAngle(m, 1, 1, 2, 6378137.0, 6356752.314245, 0);
  const double b = ComputeUnitElevationAngle(m, 1, 2, 1, 6378137.0, 6356752.314245, 0);
  EXPECT_LT(a, 0);
  EXPECT_GT(a, -0.05);
  EXPECT_NEAR(a, b, 1e-4);
}

// Along a meridian too: both ends stand on one earth radius, so the angle
// comes from their heights and the earth's curve alone. With each end on its
// own latitude's distance from the centre, the 52 m by which that distance
// grows over 15.7 km southward near 47 degrees tilted every north-south
// angle by about 0.19 degrees (Romanshorn to St. Gallen read 1.180 degrees
// up where the heights give 0.99, and a level pair looked up, not down).
TEST(UnitValues, ElevationAngleAlongAMeridianComesFromHeightsAndCurvature) {
  const struct {
    const char* name;
    float latA, elevationA, latB, elevationB;
  } cases[] = {
      {"level, 5 km north", 47.0f, 400, 47.045f, 400},
      {"level, 5 km south", 47.045f, 400, 47.0f, 400},
      {"up the hill, 15.7 km south", 47.5656f, 401, 47.4245f, 691},
      {"down to the lake, 15.7 km north", 47.4245f, 691, 47.5656f, 401},
  };
  for (const auto& c : cases) {
    NetworkModel m = TwoUnits();
    m.Units[1].Latitude = c.latA, m.Units[1].Longitude = 9.3789f, m.Units[1].Elevation = c.elevationA;
    m.Units[2].Latitude = c.latB, m.Units[2].Longitude = 9.3789f, m.Units[2].Elevation = c.elevationB;
    // The local geometry: the rise over the distance, less half the angle the
    // distance subtends at the earth's centre.
    const double R = 6367000, d = std::fabs(double(c.latB) - c.latA) * 0.017453292519943295 * R;
    const double expected = std::atan((c.elevationB - c.elevationA) / d) / 0.017453292519943295 - d / 2 / R / 0.017453292519943295;
    EXPECT_NEAR(ComputeUnitElevationAngle(m, 1, 1, 2, 6378137.0, 6356752.314245, 0), expected, 0.005) << c.name;
  }
}

TEST(UnitValues, ProfileElevationAngleOutsideTheProfileIsZero) {
  double p[3 + 11] = {0, 10, 100};
  for (int j = 0; j <= 10; ++j) p[3 + j] = 100;
  p[3 + 10] = 200;  // a hill 1 km away
  EXPECT_EQ(ComputeProfileElevationAngle(p, 14, 2, 2, 0, 0), 0);
  EXPECT_EQ(ComputeProfileElevationAngle(p, 14, 2, 2, 11, 0), 0);
  EXPECT_NEAR(ComputeProfileElevationAngle(p, 14, 2, 2, 10, 0), 5.71, 0.01);
  EXPECT_NEAR(ComputeProfileElevationAngle(p, 14, 2, 2, 10, 1), -5.72, 0.01);
}

// With an altitude threshold (fix_elev_thr.dat) a height at or above it is
// the antenna's altitude above sea level, as the model and the link profile
// take it: the elevation angles must see the antenna there, not that far
// above its ground. Each case holds one geometry given both ways.
TEST(UnitValues, ElevationAnglesTakeAHeightAtTheAltitudeThresholdAsAnAltitude) {
  NetworkModel m = TwoUnits();
  m.Units[1].Latitude = 47.0f, m.Units[1].Longitude = 9.0f, m.Units[1].Elevation = 400;
  m.Units[2].Latitude = 47.0f, m.Units[2].Longitude = 9.06f, m.Units[2].Elevation = 350;
  const double a = 6378137.0, b = 6356752.314245;
  auto angles = [&](float heightA, float heightB, float threshold) {
    m.AntennaHeightOverride(1, 1) = heightA;
    m.AntennaHeightOverride(1, 2) = heightB;
    return std::make_pair(ComputeUnitElevationAngle(m, 1, 1, 2, a, b, threshold),
                          ComputeUnitElevationAngle(m, 1, 2, 1, a, b, threshold));
  };
  const struct {
    float heightA, heightB, threshold;  // as stored
    float aboveGroundA, aboveGroundB;   // the same antennas over their ground
  } cases[] = {
      {500, 10, 450, 100, 10},   // A's 500 is an altitude: 100 m over its 400 m ground
      {30, 420, 420, 30, 70},    // B's height equals the threshold: an altitude
      {500, 10, 0, 500, 10},     // no threshold: every height is over the ground
      {449.9f, 10, 450, 449.9f, 10},  // below the threshold: over the ground
  };
  for (const auto& c : cases) {
    const auto got = angles(c.heightA, c.heightB, c.threshold);
    const auto want = angles(c.aboveGroundA, c.aboveGroundB, 0);
    EXPECT_NEAR(got.first, want.first, 1e-6) << c.heightA << " " << c.heightB << " " << c.threshold;
    EXPECT_NEAR(got.second, want.second, 1e-6) << c.heightA << " " << c.heightB << " " << c.threshold;
  }

  // The profile form: ground 100 m at the start and 300 m at point 10.
  double p[3 + 11] = {0, 10, 100};
  for (int j = 0; j <= 10; ++j) p[3 + j] = 100;
  p[3 + 10] = 300;
  for (int from : {0, 1}) {
    EXPECT_NEAR(ComputeProfileElevationAngle(p, 14, 250, 2, 10, from, 200),
                ComputeProfileElevationAngle(p, 14, 150, 2, 10, from, 0), 1e-9) << from;
    EXPECT_NEAR(ComputeProfileElevationAngle(p, 14, 2, 320, 10, from, 200),
                ComputeProfileElevationAngle(p, 14, 2, 20, 10, from, 0), 1e-9) << from;
    EXPECT_NEAR(ComputeProfileElevationAngle(p, 14, 150, 2, 10, from, 200),
                ComputeProfileElevationAngle(p, 14, 150, 2, 10, from, 0), 1e-9) << from;
  }
}

TEST(UnitValues, IconCodesSurviveTheirPacking) {
  NetworkModel m = TwoUnits();
  for (int16_t code : {0, 1, 255, 256, 257, 1023}) {
    SetUnitIcon(m, 1, code);
    EXPECT_EQ(GetUnitIcon(m, 1), code);
    EXPECT_EQ(m.Units[1].Flags & 1, 1) << code;
  }
  m.Units[2].Flags = 5;
  SetUnitIcon(m, 2, 0);
  EXPECT_EQ(m.Units[2].Flags, 1);
  m.Units[2].Flags = -1;
  m.UnitIconByte[2] = 255;
  EXPECT_EQ(GetUnitIcon(m, 2), 0);
  EXPECT_EQ(m.Units[2].Flags, 1);
}

TEST(UnitValues, DescriptionAndQuoting) {
  NetworkModel m = TwoUnits();
  m.UnitText[1] = QStringLiteral("  a\r\nb\t\"c\"  ");
  EXPECT_EQ(FormatUnitDescription(m, 1, 1), QStringLiteral("a\\nb\"c\""));
  EXPECT_EQ(FormatUnitDescription(m, 1, 2), QStringLiteral("a\r\nb\"c\""));
  EXPECT_EQ(FormatUnitDescription(m, 1, 0), QStringLiteral("\"a\\nb\"\"c\"\"\""));
  EXPECT_EQ(QuoteCsvField(QStringLiteral("  x  ")), QStringLiteral("\"x\""));
}

TEST(UnitValues, PlacedTestsTheWholeFlagsWord) {
  NetworkModel m = TwoUnits();
  EXPECT_FALSE(IsUnitPlaced(m, 1));
  m.Units[1].Longitude = 9.5f;
  EXPECT_TRUE(IsUnitPlaced(m, 1));
  m.Units[1].Flags = 4;  // disabled, icon style 2
  EXPECT_TRUE(IsUnitPlaced(m, 1));
  m.Units[1].Flags = 0;
  EXPECT_FALSE(IsUnitPlaced(m, 1));
}

}  // namespace
}  // namespace network
