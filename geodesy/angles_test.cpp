/*
 * Checks the angle helpers against hand-worked values, above all where they could go wrong: on the
 * axes, just below a full turn, at arguments beyond 1 and at the poles. The expected numbers use
 * the program's rounded constants rather than full-precision pi. The last test covers the cursor
 * position kept in the shared geodesy state.
 */
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace geodesy {
namespace {

TEST(ArcTan2, QuadrantsAndAxesUseTheProgramsPi) {
  struct Case {
    double x, y, rad, deg;
  };
  // Arguments go x first, the reverse of std::atan2. std::atan(1.0) is an eighth of a turn, so the
  // diagonals are written as an axis angle plus or minus it.
  const Case cases[] = {
      {1, 0, 0, 0},
      {0, 1, 1.570796326794895, 90},
      {-1, 0, 3.14159265358979, 180},
      {0, -1, 4.712388980384685, 270},
      {-1, -1, 3.14159265358979 + std::atan(1.0), 225},
      {1, -1, 6.28318530717958 - std::atan(1.0), 315},
      {1, 1, std::atan(1.0), 45},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
    EXPECT_NEAR(ArcTan2Rad(c.x, c.y), c.rad, 1e-12);
    EXPECT_NEAR(ArcTan2Deg(c.x, c.y), c.deg, 1e-9);
  }
  // The exact constants, not full-precision pi.
  EXPECT_EQ(ArcTan2Rad(-1, 0), 3.14159265358979);
  EXPECT_EQ(ArcTan2Rad(0, 1), 1.570796326794895);
}

TEST(ArcTan2, StaysBelowAFullTurn) {
  const double r = ArcTan2Rad(1, -1e-9);
  EXPECT_LT(r, 6.28318530717958);
  EXPECT_GT(r, 6.28318530717958 - 1e-8);
  // For -1e-300 the sum with 360 rounds to exactly 360, which must then come back as 0 instead of
  // a full turn.
  for (double y : {-1e-9, -1e-12, -1e-300}) {
    SCOPED_TRACE(y);
    EXPECT_LT(ArcTan2Deg(1, y), 360.0);
    EXPECT_GE(ArcTan2Deg(1, y), 0.0);
  }
}

TEST(ArcSin, ExactInsideBoundedBeyond) {
  EXPECT_NEAR(ArcSin(0.5), 3.14159265358979 / 6, 1e-12);
  EXPECT_NEAR(ArcSin(-0.5), -3.14159265358979 / 6, 1e-12);
  // The square, 0.99999900000025, is just above the cap of 0.999999, so this tests the changeover;
  // the result still agrees within 1e-9.
  EXPECT_NEAR(ArcSin(0.9999995), std::asin(0.9999995), 1e-9);
  // Here the root is held at 0.001, so the formula is 2 atan(1 / (1 + 0.001)), slightly less than
  // a right angle.
  EXPECT_NEAR(ArcSin(1), 2 * std::atan(1 / 1.001), 1e-12);
  EXPECT_NEAR(ArcSin(1), 1.5697968, 1e-7);
  EXPECT_NEAR(ArcSin(-1), -1.5697968, 1e-7);
  EXPECT_TRUE(std::isfinite(ArcSin(1.0001)));
  EXPECT_GT(ArcSin(1.0001), ArcSin(1));
}

TEST(ComputeDestinationPoint, WorkedPositions) {
  struct Case {
    double lat, lon, km, az, wantLat, wantLon, tol;
  };
  const Case cases[] = {
      {45, 0, 1000, 90, 44.299, 12.624, 0.001},
      {0, 179, 200, 90, 0, -179.2, 0.01},  // 180.8 wrapped once
      {0, 0, 0, 0, 0, 0, 1e-6},
      {10, 20, 500, 0, 10 + 500 / 6367.0 / 0.017453292519943278, 20, 1e-4},  // along the meridian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " " << c.km << "km az " << c.az);
    // Values no position can have, so an output that was not written fails the comparison.
    float lat = -999, lon = -999;
    ASSERT_EQ(ComputeDestinationPoint(c.lat, c.lon, c.km, c.az, lat, lon), -1);
    EXPECT_NEAR(lat, c.wantLat, c.tol);
    EXPECT_NEAR(lon, c.wantLon, c.tol);
    EXPECT_GT(lon, -180.0f);
    EXPECT_LE(lon, 180.0f);
  }
}

TEST(ComputeDestinationPoint, PoleLeavesOutputsUnchanged) {
  // The cosine of the start latitude is practically 0, which leaves the longitude undefined.
  for (double startLat : {90.0, -90.0}) {
    float lat = 1.5f, lon = 2.5f;
    EXPECT_EQ(ComputeDestinationPoint(startLat, 0, 100, 45, lat, lon), 0);
    EXPECT_EQ(lat, 1.5f);
    EXPECT_EQ(lon, 2.5f);
  }
  // Reaching the pole exactly is refused the same way.
  float lat = 1.5f, lon = 2.5f;
  // A quarter of the circumference, about 10001.3 km, due north from the equator ends at the pole.
  EXPECT_EQ(ComputeDestinationPoint(0, 0, 90 * 0.017453292519943278 * 6367, 0, lat, lon), 0);
  EXPECT_EQ(lat, 1.5f);
}

}  // namespace
}  // namespace geodesy

// A huge longitude once spun for ever, 360 degrees a step.
TEST(CursorPosition, LongitudesOfAnySizeComeIntoRange) {
  // 540 lies midway between two whole turns, where std::remainder would pick the even quotient 2
  // and give -180. The table wants 180 for 540 and -180 for -540, so the sign of the input is kept
  // there.
  const struct {
    float in, out;
  } cases[] = {{190, -170}, {-190, 170}, {180, 180}, {540, 180}, {-540, -180}, {725, 5},
               {3e10f, std::remainder(3e10f, 360.0f)}, {3e38f, std::remainder(3e38f, 360.0f)}};
  for (const auto& t : cases) {
    geodesy::KeepCursorPosition(t.in, 12);
    EXPECT_FLOAT_EQ(geodesy::GeodesyState().CursorLongitude, t.out) << t.in;
    EXPECT_LE(std::fabs(geodesy::GeodesyState().CursorLongitude), 180.0f);
  }
  // The cursor is shared state and must not carry over into other tests.
  geodesy::ResetGeodesyState();
}
