/*
 * Checks grid sampling, unit profiles and map corner geometry on small synthetic maps with known
 * answers. The functions under test read the program-wide TerrainState(), and the profile builders
 * leave their results in ProfileState(), so a test fills the first, calls, then inspects the
 * second. The base fixture resets both states and the ports before a test runs, which lets tests
 * alter them without restoring anything.
 */
#include "terrain/sampling.h"

#include <cmath>

#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/terraintestsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;

class SamplingTest : public TerrainTest {
 protected:
  // A grid of nx x ny over the given corners, elevation from a function.
  void MakeGrid(int32_t nx, int32_t ny, float west, float east, float south, float north) {
    // Resize sets the cells to 0, so a test writes just the elevations it cares about. The nx
    // points span nx - 1 intervals: 11 points over 10 degrees put one cell on a degree.
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(nx, ny);
    s.MapCorners.Lon = {west, east, east, west};
    s.MapCorners.Lat = {north, north, south, south};
    // The size must not be 0, or no profile is built.
    s.MapRecord.SizeKm = 100;
  }
};

TEST_F(SamplingTest, SampleElevationInterpolatesAndRoundsToTenths) {
  MakeGrid(3, 2, 0, 2, 0, 1);
  ElevationGrid& g = TerrainState().ElevationGrid;
  g.At(0, 0) = 100;
  g.At(1, 0) = 101;
  g.At(2, 0) = 300;
  g.At(0, 1) = 200;
  g.At(1, 1) = 201;
  g.At(2, 1) = 500;
  // A value found nowhere in the grid, so a result of -77 can come from nothing but the no-data
  // path.
  TerrainState().NoDataElevation = -77;
  struct Case {
    float x, y;
    bool inside;
    float elevation;
  } cases[] = {
      {0.5f, 0, true, 100.5f},
      {0.25f, 0, true, 100.2f},  // 100.25 goes to the even tenth
      {0.75f, 0, true, 100.8f},  // 100.75 goes to the even tenth
      {0, 0.5f, true, 150},
      {0.5f, 0.5f, true, 150.5f},
      {2, 1, true, 500},         // the last cell uses itself as its neighbours
      {2.5f, 1, false, -77},     // floor 2 is still the last column: inside
      {3.0f, 0, false, -77},
      {-0.01f, 0, false, -77},   // floor(-0.01) = -1
      {0, -0.01f, false, -77},
      {0, 1.999f, true, 200},
      {0, 2.0f, false, -77},
  };
  // These two assignments replace the table's values for x = 2.5: floor 2 is the last column,
  // which has no right neighbour and uses itself, so the expected elevation is 500.
  cases[6].inside = true;
  cases[6].elevation = 500;
  for (const Case& c : cases) {
    float e = 0;
    // Starts at a non-zero class to show that the call writes 0 even for a point outside the grid.
    uint8_t cls = 99;
    EXPECT_EQ(SampleElevation(c.x, c.y, e, cls), c.inside) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(e, c.elevation) << c.x << "," << c.y;
    EXPECT_EQ(cls, 0);
  }
}

TEST_F(SamplingTest, LandCoverClassComesFromTheLowerLeftCellOnlyWhenSizesMatch) {
  MakeGrid(3, 2, 0, 2, 0, 1);
  TerrainState().LandCoverGrid.Resize(3, 2);
  TerrainState().LandCoverGrid.At(1, 0) = 7;
  TerrainState().LandCoverGrid.At(2, 1) = 9;
  float e = 0;
  uint8_t cls = 0;
  // The point floors to cell (1, 0), class 7, although (2, 1) with class 9 is nearer.
  ASSERT_TRUE(SampleElevation(1.9f, 0.9f, e, cls));
  EXPECT_EQ(cls, 7);
  TerrainState().UseLandCover = 0;
  ASSERT_TRUE(SampleElevation(1.9f, 0.9f, e, cls));
  EXPECT_EQ(cls, 0);
  TerrainState().UseLandCover = -1;
  TerrainState().LandCoverGrid.Resize(2, 2);
  // A land-cover grid of another size costs the class but not the elevation, which is still read.
  TerrainState().ElevationGrid.At(1, 0) = 40;
  ASSERT_TRUE(SampleElevation(1, 0, e, cls));
  EXPECT_EQ(cls, 0);
  EXPECT_FLOAT_EQ(e, 40);
}

// One grid cell per degree makes the distances in cells exact.
TEST_F(SamplingTest, UnitProfileIntervalCount) {
  MakeGrid(101, 101, 0, 100, 0, 100);
  // Halves round to even, so 2.5 and 1.5 cells both give 2 intervals; 1.4 rounds to 1, and fewer
  // than two intervals count as no profile.
  struct Case {
    float dx;
    int16_t n;
  } cases[] = {{3.4f, 3}, {2.5f, 2}, {1.5f, 2}, {1.4f, 0}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(BuildProfileBetween(10, 10, 10 + c.dx, 10, 12, 192), c.n) << c.dx;
    const ProfileStateRecord& p = ProfileState();
    // Index 1 holds the interval count and index 2 the spacing in metres.
    EXPECT_EQ(p.ElevationProfile[1], c.n);
    EXPECT_EQ(p.ProfileAzimuth, 12);  // the bearings are set in every case
    EXPECT_EQ(p.ProfileBackAzimuth, 192);
  }
  // 3.4 cells: four points, spacing = length / 3.
  BuildProfileBetween(10, 10, 13.4f, 10, 0, 0);
  EXPECT_NEAR(ProfileState().ProfileLengthKm, 3.4, 1e-5);  // 3.4 cells of 1 km (100 km / 100 rows)
  EXPECT_NEAR(ProfileState().ElevationProfile[2], 3400.0 / 3, 1e-2);
}

TEST_F(SamplingTest, UnitProfileOutsideTheMapOrWithoutSize) {
  MakeGrid(11, 11, 0, 10, 0, 10);
  // Non-zero filler makes the clearing visible when the call fails.
  ProfileState().LinkProfileHeights.fill(5);
  EXPECT_EQ(BuildProfileBetween(5, 5, 10.5f, 5, 1, 2), 0);
  EXPECT_EQ(ProfileState().LinkProfileHeights[10], 0);  // cleared
  EXPECT_EQ(BuildProfileBetween(5, -0.1f, 8, 5, 1, 2), 0);
  TerrainState().MapRecord.SizeKm = 0;
  EXPECT_EQ(BuildProfileBetween(1, 1, 8, 8, 1, 2), 0);
  EXPECT_EQ(ProfileState().ProfileLengthKm, 0);
}

TEST_F(SamplingTest, UnitProfileSamplesElevationsAndHeightsWithClutter) {
  MakeGrid(11, 2, 0, 10, 0, 1);
  for (int32_t x = 0; x <= 10; ++x) TerrainState().ElevationGrid.At(x, 0) = static_cast<int16_t>(100 + 10 * x);
  TerrainState().LandCoverGrid.Resize(11, 2);
  TerrainState().LandCoverGrid.At(9, 0) = 14;  // urban, high: 30 m of clutter
  ASSERT_EQ(BuildProfileBetween(0, 0, 10, 0, 90, 270), 10);
  const ProfileStateRecord& p = ProfileState();
  // Point i sits at index i + 3, so the 11 points fill 3 to 13 and 14 is the first index past
  // them.
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(p.ElevationProfile[i + 3], 100 + 10 * i) << i;
  EXPECT_EQ(p.ProfileLandCover[9 + 3], 14);
  EXPECT_FLOAT_EQ(p.ProfileMinElevation, 100);
  EXPECT_FLOAT_EQ(p.ProfileMaxHeight, 190 + 30);  // ground plus clutter beats the 200 m end
  EXPECT_EQ(p.ElevationProfile[14], 0);  // nothing past point n
}

// The point count never exceeds what the profile arrays hold, whatever
// MaxPflPts says.
TEST_F(SamplingTest, UnitProfileCountIsLimitedByMaxPflPtsAndTheArrays) {
  // 100 cells a degree make the 48-degree path 4800 cells long, above all the limits tried.
  MakeGrid(5001, 2, 0, 50, 0, 0.01f);
  struct Case {
    int32_t maxPflPts;
    int16_t n;
  } cases[] = {{1999, 1999}, {2000, 2000}, {5000, 2002}, {-3, 0}};
  for (const Case& c : cases) {
    TerrainState().MaxPflPts = c.maxPflPts;
    EXPECT_EQ(BuildProfileBetween(1, 0, 49, 0, 0, 0), c.n) << c.maxPflPts;
    // With no intervals the spacing formula would divide by zero.
    if (c.n > 0) {
      EXPECT_NEAR(ProfileState().ElevationProfile[2], ProfileState().ProfileLengthKm / c.n * 1000, 1e-6);
    }
  }
}

TEST_F(SamplingTest, UnitProfileAcrossTheAntimeridian) {
  MakeGrid(21, 21, -181, -179, 10, 12);  // 10 cells a degree
  // West edge -181 puts longitude 179.5, taken as -180.5, in column 5; latitude 11 is row 10.
  TerrainState().ElevationGrid.At(5, 10) = 55;
  ASSERT_GT(BuildProfileBetween(179.5f, 11, -179.5f, 11, 90, 270), 0);
  EXPECT_FLOAT_EQ(ProfileState().ElevationProfile[3], 55);  // 179.5 lies 0.5 degrees east of -181
}

TEST_F(SamplingTest, BuildUnitProfileUsesTheNetworkUnits) {
  MakeGrid(11, 11, 0, 10, 0, 10);
  TerrainPorts().UnitPosition = [](int16_t unit, float* lon, float* lat) {
    if (unit < 1 || unit > 2) return false;
    *lon = unit == 1 ? 1.0f : 9.0f;
    *lat = 5;
    return true;
  };
  TerrainPorts().ComputeUnitBearings = [](int16_t, int16_t, double* az, double* back) {
    *az = 90;
    *back = 270;
  };
  EXPECT_EQ(BuildUnitProfile(1, 2), 8);
  EXPECT_EQ(ProfileState().ProfileAzimuth, 90);
  // Unit 3 has no position, so the count must drop from 8 to 0.
  EXPECT_EQ(BuildUnitProfile(1, 3), 0);
  EXPECT_EQ(ProfileState().ProfileAzimuth, 90);
  EXPECT_EQ(ProfileState().ElevationProfile[1], 0);
}

TEST_F(SamplingTest, ConvertGeoToGridCellUsesTheMapCorners) {
  MakeGrid(11, 11, 20, 21, 40, 41);
  TerrainState().ElevationGrid.At(5, 2) = 321;
  float x = 0, y = 0, e = 0;
  uint8_t cls = 0;
  EXPECT_NE(ConvertGeoToGridCell(20.5f, 40.2f, x, y, e, 0, cls), 0);
  EXPECT_NEAR(x, 5, 1e-4);
  EXPECT_NEAR(y, 2, 1e-4);
  // Float rounding can leave the point slightly off the node, where the zero neighbours pull the
  // elevation down a little.
  EXPECT_NEAR(e, 321, 0.1);
  EXPECT_EQ(ConvertGeoToGridCell(21.5f, 40.2f, x, y, e, 0, cls), 0);
}

TEST_F(SamplingTest, ComputeMapCornersForTheCurrentGrid) {
  TerrainState().ElevationGrid.Resize(201, 101);
  MapRecord m;
  m.CentreLatitude = 60;
  m.CentreLongitude = 10;
  m.SizeKm = 0.2f;
  ComputeMapCorners(m);
  // The requested 0.2 km is raised to 0.5 in the caller's record, and the corners follow the
  // raised size.
  EXPECT_FLOAT_EQ(m.SizeKm, 0.5f);
  const double s = 0.5 / 6367 / 0.017453292519943278;
  // Corners are 32-bit floats: near 60 degrees one step is 4e-6.
  EXPECT_NEAR(TerrainState().MapCorners.Lat[0] - TerrainState().MapCorners.Lat[2], s, 1e-5);
  // 200 intervals across against 100 up double the width, and cos 60 = 0.5 doubles the degrees of
  // longitude again, hence 4 * s.
  EXPECT_NEAR(TerrainState().MapCorners.Lon[1] - TerrainState().MapCorners.Lon[0], 4 * s, 1e-5);
}

}  // namespace
}  // namespace terrain
