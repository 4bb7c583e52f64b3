#include "pictures/picturearea.h"

#include <gtest/gtest.h>

#include <cmath>

#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

class PictureAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) t.ElevationGrid.At(x, y) = 100;
    t.MapRecord.CentreLongitude = 9.5f;
    t.MapRecord.CentreLatitude = 47.5f;
    t.MapRecord.SizeKm = 4;
    t.NoDataElevation = 0;
    terrain::ComputeMapCorners(t.MapRecord);
    // A picture of the map, one pixel a cell: pixel (c, 4 - r) is cell (c, r).
    const terrain::MapCorners& m = t.MapCorners;
    frame.Pictype = geodesy::kMapPicture;
    frame.lon1 = frame.lon4 = m.Lon[0];
    frame.lon2 = frame.lon3 = m.Lon[1];
    frame.lat1 = frame.lat2 = m.Lat[1];
    frame.lat3 = frame.lat4 = m.Lat[2];
    frame.width = frame.height = 5;
  }
  void TearDown() override { terrain::TerrainState() = terrain::TerrainStateRecord(); }

  // The cell of a found position.
  static std::pair<int, int> Cell(float lon, float lat) {
    float x = 0, y = 0, e = 0;
    uint8_t c = 0;
    terrain::ConvertGeoToGridCell(lon, lat, x, y, e, -1, c);
    return {int(x), int(y)};
  }
  static void Set(int x, int y, int16_t e) { terrain::TerrainState().ElevationGrid.At(x, y) = e; }

  geodesy::PictureFrame frame;
};

TEST_F(PictureAreaTest, ExtremesOverTheWholePictureAndTiesToTheWestThenSouth) {
  float lon = 0, lat = 0;
  ASSERT_TRUE(FindElevationExtreme(frame, {}, false, lon, lat));  // a plateau
  EXPECT_EQ(Cell(lon, lat), std::make_pair(0, 0));
  Set(3, 2, 250);
  Set(1, 4, 250);
  Set(1, 1, 250);
  Set(2, 0, -5);
  ASSERT_TRUE(FindElevationExtreme(frame, {}, false, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(1, 1));
  ASSERT_TRUE(FindElevationExtreme(frame, {}, true, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(2, 0));
}

TEST_F(PictureAreaTest, SelectionClampedToTheImage) {
  Set(4, 4, 900);  // pixel (4, 0)
  Set(0, 0, 800);  // pixel (0, 4)
  SelectionRect s;
  s.Shown = true;
  s.Left = 3;
  s.Top = -10;
  s.Width = 50;
  s.Height = 11;  // rows 0 ... 1 of the image: cells y 3 ... 4
  float lon = 0, lat = 0;
  ASSERT_TRUE(FindElevationExtreme(frame, s, false, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(4, 4));
  s.Left = -20;
  s.Top = 3;
  s.Width = 21;
  s.Height = 1;  // pixels x 0 ... 1, y 3 ... 4
  ASSERT_TRUE(FindElevationExtreme(frame, s, false, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(0, 0));
}

TEST_F(PictureAreaTest, NoDataCellsAreSkippedUnlessNoDataIsZero) {
  terrain::TerrainState().NoDataElevation = -32768;
  Set(2, 2, -32768);
  Set(3, 3, 50);
  float lon = 0, lat = 0;
  ASSERT_TRUE(FindElevationExtreme(frame, {}, true, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(3, 3));
  // A grid of nothing but voids: no cell, the cursor stays.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Set(x, y, -32768);
  EXPECT_FALSE(FindElevationExtreme(frame, {}, false, lon, lat));
  // With no-data 0, a 0 cell is sea level and counts.
  terrain::TerrainState().NoDataElevation = 0;
  Set(4, 0, 0);
  ASSERT_TRUE(FindElevationExtreme(frame, {}, false, lon, lat));
  EXPECT_EQ(Cell(lon, lat), std::make_pair(4, 0));
}

TEST_F(PictureAreaTest, PicturesWithoutAFrameFindNothing) {
  float lon = 0, lat = 0;
  for (int16_t type : {geodesy::kPlainPicture, geodesy::kPerspectivePicture, geodesy::kGeneratedView}) {
    frame.Pictype = type;
    EXPECT_FALSE(FindElevationExtreme(frame, {}, false, lon, lat));
    MapFitValues fit;
    EXPECT_FALSE(FitMapToSelection(frame, {}, fit));
  }
}

TEST(MapFitTest, SelectionAndWholePicture) {
  geodesy::PictureFrame f;
  f.Pictype = geodesy::kMapPicture;
  f.lon1 = f.lon4 = 9;
  f.lon2 = f.lon3 = 10;
  f.lat1 = f.lat2 = 48;
  f.lat3 = f.lat4 = 47;
  f.width = 1001;
  f.height = 1001;
  MapFitValues fit;
  ASSERT_TRUE(FitMapToSelection(f, {}, fit));
  EXPECT_EQ(fit.Width, 1001);
  EXPECT_EQ(fit.Height, 1001);
  EXPECT_FLOAT_EQ(fit.CentreLongitude, 9.5f);
  EXPECT_FLOAT_EQ(fit.CentreLatitude, 47.5f);
  EXPECT_NEAR(fit.HeightKm, 111.1251, 0.00005);  // a degree
  SelectionRect s;
  s.Shown = true;
  s.Left = 100;
  s.Top = 200;
  s.Width = 100;
  s.Height = 50;
  ASSERT_TRUE(FitMapToSelection(f, s, fit));
  EXPECT_EQ(fit.Width, 100);
  EXPECT_EQ(fit.Height, 50);
  // The mean of the corner pixels 100 ... 199 and 200 ... 249, a pixel 0.001 degree.
  EXPECT_NEAR(fit.CentreLongitude, 9 + 149.5 / 1000, 1e-5);
  EXPECT_NEAR(fit.CentreLatitude, 48 - 224.5 / 1000, 1e-5);
  EXPECT_NEAR(fit.HeightKm, 0.049 * 111.1251, 1e-3);
  f.lat3 = f.lat4 = 48;  // no north-south extent
  EXPECT_FALSE(FitMapToSelection(f, {}, fit));
}

// A map across 180 keeps its longitudes running on: a selection east of 180
// is centred at 179.75 W, which the map dialog takes, not at 180.25, which
// it would hold at its limit of 180 (a map a quarter of a degree west of the
// selection); the centre of one reaching below -180 comes back the same way.
TEST(MapFitTest, SelectionPast180) {
  geodesy::PictureFrame f;
  f.Pictype = geodesy::kMapPicture;
  f.lat1 = f.lat2 = -17;
  f.lat3 = f.lat4 = -18;
  f.width = f.height = 1001;
  const struct {
    float west;
    int32_t left;
    float centre;
  } cases[] = {{179.5f, 700, -179.75f}, {-180.5f, 200, 179.75f}, {179.5f, 200, 179.75f}};
  for (const auto& c : cases) {
    f.lon1 = f.lon4 = c.west;
    f.lon2 = f.lon3 = c.west + 1;
    SelectionRect s;
    s.Shown = true;
    s.Left = c.left;
    s.Top = 0;
    s.Width = 101;
    s.Height = 101;
    MapFitValues fit;
    ASSERT_TRUE(FitMapToSelection(f, s, fit));
    EXPECT_NEAR(fit.CentreLongitude, c.centre, 1e-4) << c.west << " " << c.left;
  }
  // A selection centred on 180 itself gives a centre the map dialog takes
  // (-180 up to just under 180), not 180, which it shows red and refuses.
  f.lon1 = f.lon4 = 179.5f;
  f.lon2 = f.lon3 = 180.5f;
  for (int32_t left = 448; left <= 452; ++left) {
    SelectionRect s;
    s.Shown = true;
    s.Left = left;
    s.Width = 101;
    s.Height = 101;
    MapFitValues fit;
    ASSERT_TRUE(FitMapToSelection(f, s, fit));
    EXPECT_GE(fit.CentreLongitude, -180.0f) << left;
    EXPECT_LT(fit.CentreLongitude, 180.0f) << left;
    EXPECT_NEAR(std::remainder(double(fit.CentreLongitude) - 180.0 - (left - 450) * 0.001, 360.0), 0, 1e-4) << left;
  }
}

TEST(PictureAreaKm2Test, OneDegreeSquareAndAcrossTheDateLine) {
  geodesy::PictureFrame f;
  f.Pictype = geodesy::kMapPicture;
  f.lon1 = f.lon4 = -0.5f;
  f.lon2 = f.lon3 = 0.5f;
  f.lat1 = f.lat2 = 0.5f;
  f.lat3 = f.lat4 = -0.5f;
  f.width = f.height = 1001;
  const double degree = 6367 * 0.017453292519943278;
  EXPECT_NEAR(ComputePictureAreaKm2(f), degree * degree, 1e-3);
  // Corners given across 180 degrees: 179.5 ... -179.5 is one degree wide, not 359.
  f.lon1 = f.lon4 = 179.5f;
  f.lon2 = f.lon3 = -179.5f;
  const double across = ComputePictureAreaKm2(f);
  EXPECT_NEAR(across, degree * degree, 1e-2);
  // Wider than half the earth: 100 W to 100 E is 200 degrees, not the 160
  // the other way round; 100 E to 100 W is across 180 degrees, 160.
  const struct {
    float west, east, degrees;
  } wide[] = {{-100, 100, 200}, {-179.5f, 179.5f, 359}, {100, -100, 160}};
  for (const auto& w : wide) {
    f.lon1 = f.lon4 = w.west;
    f.lon2 = f.lon3 = w.east;
    EXPECT_NEAR(ComputePictureAreaKm2(f), w.degrees * degree * degree, 1e-2) << w.west << " " << w.east;
  }
  f.Pictype = geodesy::kPlainPicture;
  EXPECT_EQ(ComputePictureAreaKm2(f), 0);
}

}  // namespace
}  // namespace pictures
