#include "geodesy/transforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/angles.h"

namespace geodesy {
namespace {

PictureFrame Rectangle(float west, float east, float north, float south, int w, int h) {
  PictureFrame f;
  f.Pictype = kMapPicture;
  f.lon1 = f.lon4 = west;
  f.lon2 = f.lon3 = east;
  f.lat1 = f.lat2 = north;
  f.lat3 = f.lat4 = south;
  f.width = w;
  f.height = h;
  return f;
}

TEST(ConvertGeoToPixel, EdgesAndToleranceOfTheInsideTest) {
  const PictureFrame f = Rectangle(10, 20, 50, 40, 1001, 501);
  struct Case {
    float lon, lat;
    int16_t inside;
    float x, y;
  };
  const Case cases[] = {
      {10, 50, -1, 0, 0},                     // corner 1
      {20, 40, -1, 1000, 500},                // corner 3 on the edge is inside
      {15, 45, -1, 500, 250},
      {20.0009f, 45, -1, 1000, 250},          // 0.00009 of the width beyond: inside
      {20.002f, 45, 0, 1000, 250},            // 0.0002 beyond: outside, still placed
      {25, 45, 0, 1500, 250},                 // extrapolated column
      {5, 55, 0, -500, -250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << "," << c.lat);
    float x = 0, y = 0;
    EXPECT_EQ(ConvertGeoToPixel(f, c.lon, c.lat, x, y), c.inside);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(ConvertGeoToPixel, MiddleColumnRoundsHalfToEven) {
  float x = 0, y = 0;
  ConvertGeoToPixel(Rectangle(0, 10, 10, 0, 800, 10), 5, 5, x, y);
  EXPECT_EQ(x, 400.0f);  // 399.5
  ConvertGeoToPixel(Rectangle(0, 10, 10, 0, 802, 10), 5, 5, x, y);
  EXPECT_EQ(x, 400.0f);  // 400.5
}

TEST(ConvertGeoToPixel, FrameAcrossTheAntimeridian) {
  const PictureFrame f = Rectangle(170, 190, 10, 0, 21, 11);
  float x = 0, y = 0;
  EXPECT_EQ(ConvertGeoToPixel(f, -175, 5, x, y), -1);
  EXPECT_EQ(x, 15.0f);  // fraction (185 - 170) / 20 = 0.75
  // A frame starting below -180 takes positive longitudes round the other way.
  const PictureFrame g = Rectangle(-190, -170, 10, 0, 21, 11);
  EXPECT_EQ(ConvertGeoToPixel(g, 175, 5, x, y), -1);
  EXPECT_EQ(x, 5.0f);
}

TEST(ConvertGeoToPixel, WindowWithoutFrame) {
  for (int16_t type : {kPlainPicture, kPerspectivePicture, kGeneratedView}) {
    PictureFrame f = Rectangle(0, 10, 10, 0, 640, 480);
    f.Pictype = type;
    float x = 7, y = 7;
    EXPECT_EQ(ConvertGeoToPixel(f, 5, 5, x, y), 0);
    EXPECT_EQ(x, -639.0f);
    EXPECT_EQ(y, -479.0f);
  }
}

TEST(InvertCornerMapping, ZeroSizeFrameStopsWithPartialOutputs) {
  // Zero width: nothing computed yet, both stay -1.
  const float lat[4] = {10, 10, 0, 0};
  const float lonFlat[4] = {5, 5, 5, 5};
  float x = 3, y = 3;
  EXPECT_EQ(InvertCornerMapping(lat, lonFlat, kMapPicture, 100, 100, 5, 5, x, y), 0);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  // Zero height: x keeps its unscaled fraction.
  const float latFlat[4] = {5, 5, 5, 5};
  const float lon[4] = {0, 10, 10, 0};
  EXPECT_EQ(InvertCornerMapping(latFlat, lon, kMapPicture, 100, 100, 5, 2.5f, x, y), 0);
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(y, -1.0f);
}

TEST(InvertCornerMapping, InsideTestAloneWithZeroSize) {
  const float lat[4] = {10, 10, 0, 0};
  const float lon[4] = {0, 10, 10, 0};
  float x, y;
  EXPECT_EQ(InvertCornerMapping(lat, lon, kMapPicture, 0, 0, 5, 5, x, y), -1);
  EXPECT_EQ(InvertCornerMapping(lat, lon, kMapPicture, 0, 0, 11, 5, x, y), 0);
}

// A quadrilateral frame: ConvertPixelToGeo is its forward mapping, and the
// edge-based inverse must give the pixels back for parallelograms, both when
// the frame stands upright and when it is turned by more than 45 degrees.
TEST(Quadrilateral, ParallelogramRoundTrips) {
  struct Frame {
    const char* name;
    float lon1, lat1, lon2, lat2, lon3, lat3, lon4, lat4;
  };
  const Frame frames[] = {
      {"sheared upright", 10, 50, 20, 51, 21, 41, 11, 40},
      {"rotated 60 deg", 0, 0, 5, 8.66f, 13.66f, 3.66f, 8.66f, -5},
      {"exactly 45 deg", 0, 0, 5, 5, 10, 0, 5, -5},
  };
  for (const Frame& fr : frames) {
    SCOPED_TRACE(fr.name);
    PictureFrame f;
    f.Pictype = kQuadPicture;
    f.lon1 = fr.lon1, f.lat1 = fr.lat1, f.lon2 = fr.lon2, f.lat2 = fr.lat2;
    f.lon3 = fr.lon3, f.lat3 = fr.lat3, f.lon4 = fr.lon4, f.lat4 = fr.lat4;
    f.width = 401;
    f.height = 301;
    for (float px : {0.f, 100.f, 250.f, 400.f})
      for (float py : {0.f, 75.f, 300.f}) {
        float lon = 0, lat = 0, x = 0, y = 0;
        ASSERT_EQ(ConvertPixelToGeo(f, px, py, lon, lat), -1);
        EXPECT_EQ(ConvertGeoToPixel(f, lon, lat, x, y), -1) << px << "," << py;
        EXPECT_EQ(x, px);
        EXPECT_EQ(y, py);
      }
  }
}

// A frame turned by exactly 45 degrees (|d1| = |d2|) takes the upright
// branch. With a frame that is no parallelogram the two branches place a
// point differently (the other one gives column 509, row 409 here).
TEST(Quadrilateral, ExactlyFortyFiveDegreesTakesTheUprightBranch) {
  const float lat[4] = {0, 5, 0, -5};
  const float lon[4] = {0, 5, 10, 6};
  float x = 0, y = 0;
  EXPECT_EQ(InvertCornerMapping(lat, lon, kQuadPicture, 1001, 1001, 0.5f, 5, x, y), -1);
  EXPECT_EQ(x, 500.0f);
  EXPECT_EQ(y, 400.0f);
}

TEST(ConvertPixelToGeo, CornersInsideAndExtrapolation) {
  const PictureFrame f = Rectangle(10, 20, 50, 40, 101, 51);
  float lon = 0, lat = 0;
  EXPECT_EQ(ConvertPixelToGeo(f, 100, 50, lon, lat), -1);
  EXPECT_EQ(lon, 20.0f);
  EXPECT_EQ(lat, 40.0f);
  EXPECT_EQ(ConvertPixelToGeo(f, 101, 50, lon, lat), 0);
  EXPECT_FLOAT_EQ(lon, 20.1f);
  // No frame, or a picture one pixel wide: outputs untouched.
  PictureFrame plain = f;
  plain.Pictype = kPlainPicture;
  lon = lat = 7;
  EXPECT_EQ(ConvertPixelToGeo(plain, 1, 1, lon, lat), 0);
  PictureFrame thin = f;
  thin.width = 1;
  EXPECT_EQ(ConvertPixelToGeo(thin, 0, 1, lon, lat), 0);
  EXPECT_EQ(lon, 7.0f);
  EXPECT_EQ(lat, 7.0f);
}

TEST(GridCell, CornersWrapAndWholeCells) {
  const float lon[4] = {10, 12, 12, 10};
  const float lat[4] = {46, 46, 45, 45};
  float x = -1, y = -1;
  GeoToGridPosition(lon, lat, 201, 101, 12, 46, x, y, 0);
  EXPECT_EQ(x, 200.0f);
  EXPECT_EQ(y, 100.0f);
  // Cells of 0.125 degrees: half a cell from the west edge rounds to
  // column 0, one and a half cells to column 2 (halves to even).
  const float lon17[4] = {0, 2, 2, 0};
  const float lat17[4] = {2, 2, 0, 0};
  GeoToGridPosition(lon17, lat17, 17, 17, 0.0625f, 0.1875f, x, y, 1);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 2.0f);
  // A map across 180 degrees.
  const float lonE[4] = {179, 181, 181, 179};
  GeoToGridPosition(lonE, lat, 201, 101, -179.5f, 45, x, y, 0);
  EXPECT_NEAR(x, 150.0f, 1e-3);
  const float lonW[4] = {-181, -179, -179, -181};
  GeoToGridPosition(lonW, lat, 201, 101, 179.5f, 45, x, y, 0);
  EXPECT_NEAR(x, 50.0f, 1e-3);
}

TEST(GridCell, SamplerDecidesTheResult) {
  const float lon[4] = {10, 12, 12, 10};
  const float lat[4] = {46, 46, 45, 45};
  float x = 0, y = 0, elevation = 0;
  uint8_t cover = 0;
  int16_t whole = -1;
  float seenX = -1, seenY = -1;
  const ElevationSampler sampler = [&](float sx, float sy, float& e, uint8_t& c) -> int16_t {
    seenX = sx;
    seenY = sy;
    e = 123;
    c = 7;
    return -1;
  };
  EXPECT_EQ(ConvertGeoToGridCell(lon, lat, 201, 101, 11, 45.5f, x, y, elevation, whole, cover, sampler), -1);
  EXPECT_EQ(seenX, 100.0f);
  EXPECT_EQ(seenY, 50.0f);
  EXPECT_EQ(elevation, 123.0f);
  EXPECT_EQ(cover, 7);
  const ElevationSampler outside = [](float, float, float&, uint8_t&) -> int16_t { return 0; };
  EXPECT_EQ(ConvertGeoToGridCell(lon, lat, 201, 101, 11, 45.5f, x, y, elevation, whole, cover, outside), 0);
}

TEST(ComputeMapCorners, SpansAndSmallestSize) {
  float size = 0.2f;
  float lon[4], lat[4];
  ComputeMapCorners(30, 60, size, 201, 101, lon, lat);
  EXPECT_EQ(size, 0.5f);
  const float s = static_cast<float>(0.5 / 6367 / 0.017453292519943278);
  EXPECT_NEAR(lat[0] - lat[3], s, 1e-5);  // single-precision corners near 60
  EXPECT_NEAR(lon[1] - lon[0], 4 * s, 1e-5);  // s * 200/100 / cos 60
  EXPECT_EQ(lat[0], lat[1]);
  EXPECT_EQ(lat[2], lat[3]);
  EXPECT_EQ(lon[0], lon[3]);
  EXPECT_EQ(lon[1], lon[2]);
  // Near 180 degrees the corners are not wrapped.
  size = 100;
  ComputeMapCorners(179.9f, 0, size, 101, 101, lon, lat);
  EXPECT_GT(lon[2], 180.0f);
}

TEST(ComputeMapCorners, NoGridOrPoleGivesZeroLongitudeSpan) {
  float lon[4], lat[4];
  float size = 10;
  ComputeMapCorners(5, 45, size, 0, 0, lon, lat);
  for (float v : lon) EXPECT_EQ(v, 5.0f);
  ComputeMapCorners(5, 90, size, 101, 101, lon, lat);
  for (float v : lon) EXPECT_EQ(v, 5.0f);
  EXPECT_GT(lat[0], lat[3]);
}

}  // namespace
}  // namespace geodesy
