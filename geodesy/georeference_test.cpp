#include "geodesy/georeference.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "geodesy/conversion.h"

namespace geodesy {
namespace {

TEST(Georeference, CentreAndSizeFrame) {
  PictureFrame f;
  ASSERT_TRUE(CentreSizeFrame(20, 60, 100, 801, 601, f));
  EXPECT_NEAR(f.lat1 - f.lat4, 0.8999, 1e-4);  // 100 / 6367 / (pi/180)
  EXPECT_NEAR(f.lon2 - f.lon1, 2.3997, 1e-3);  // x 800/600 / cos 60
  EXPECT_NEAR((f.lat1 + f.lat4) / 2, 60, 1e-5);
  EXPECT_NEAR((f.lon1 + f.lon2) / 2, 20, 1e-5);
  EXPECT_EQ(f.lat1, f.lat2);
  EXPECT_EQ(f.lat3, f.lat4);
  EXPECT_EQ(f.lon1, f.lon4);
  EXPECT_EQ(f.lon2, f.lon3);
  // Below about 0.0111 km the span is under 0.0001 degrees: refused, frame untouched.
  PictureFrame g;
  g.lon2 = 7;
  EXPECT_FALSE(CentreSizeFrame(20, 60, 0.011, 801, 601, g));
  EXPECT_FALSE(CentreSizeFrame(20, 60, 0, 801, 601, g));
  EXPECT_FALSE(CentreSizeFrame(20, 60, 10, 801, 1, g));  // one pixel high
  EXPECT_EQ(g.lon2, 7.0f);
  EXPECT_TRUE(CentreSizeFrame(20, 60, 0.012, 801, 601, g));
}

TEST(Georeference, NorthUpTestAndSize) {
  PictureFrame f;
  f.lon1 = f.lon4 = 10;
  f.lon2 = f.lon3 = 12;
  f.lat1 = f.lat2 = 46;
  f.lat3 = f.lat4 = 45;
  EXPECT_TRUE(IsNorthUpRectangle(f));
  EXPECT_NEAR(FrameSizeKm(f), 111.1251, 1e-3);
  f.lat2 = 46.004f;  // within 1/200 of the 1-degree extent
  EXPECT_TRUE(IsNorthUpRectangle(f));
  f.lat2 = 46.02f;
  EXPECT_FALSE(IsNorthUpRectangle(f));
  f.lat2 = 46;
  f.lon4 = 10.1f;
  EXPECT_FALSE(IsNorthUpRectangle(f));
}

TEST(Georeference, UsableFrames) {
  PictureFrame f;
  EXPECT_FALSE(IsUsableFrame(f));  // all corners at one point
  f.lon1 = f.lon4 = 10;
  f.lon2 = f.lon3 = 12;
  EXPECT_FALSE(IsUsableFrame(f));  // a line
  f.lat1 = f.lat2 = 46;
  f.lat3 = f.lat4 = 45;
  EXPECT_TRUE(IsUsableFrame(f));
  f.lat3 = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(IsUsableFrame(f));
}

TEST(Georeference, CalibrationFileNames) {
  struct Case {
    const char* picture;
    const char* calibration;
  };
  const Case cases[] = {
      {"/maps/a.tif", "/maps/a.dat"}, {"/maps/a.tiff", "/maps/a.dat"}, {"C:\\scan.JPG", "C:\\scan.dat"},
      {"abc", "dat"}, {"", "dat"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalibrationFileName(QString::fromLatin1(c.picture)), QString::fromLatin1(c.calibration)) << c.picture;
}

TEST(Conversion, FactorsKindsAndNumbers) {
  EXPECT_EQ(ConversionFactor(kConversionDistance), 1.6093);
  EXPECT_EQ(ConversionFactor(kConversionHeight), 0.3048);
  EXPECT_EQ(ConversionFactor(kConversionAngle), 0.05625);
  EXPECT_EQ(ConversionFactor(kConversionAttenuation), 3.28084);
  EXPECT_EQ(NextConversionKind(0), 1);
  EXPECT_EQ(NextConversionKind(3), 0);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(PlainNumberText(6400 * 0.05625), QStringLiteral("360"));
  EXPECT_EQ(PlainNumberText(10 / 1.6093), QStringLiteral("6.21388181196794"));
  EXPECT_EQ(PlainNumberText(1e20), QStringLiteral("100000000000000000000"));
  EXPECT_FALSE(PlainNumberText(1.5e-7).contains(u'e'));
}

// Corners typed for a chart from 177.5 E to 178.5 W, as the scan lies:
// north up, and turned a quarter and a half turn (corner 1 then at the
// north-east or south-east, east of 180). Each gives the chart 4 degrees
// wide, running on across 180 with its middle at 179.5 E; a world map typed
// from -180 to 180 and a wide chart growing east from corner 1 keep their
// width.
TEST(Georeference, CornersAcross180JoinTheShortWayWhateverTheTurn) {
  struct Case {
    const char* what;
    float lon[4], lat[4];
    float want[4];
  };
  const Case cases[] = {
      {"north up", {177.5f, -178.5f, -178.5f, 177.5f}, {-16, -16, -19, -19}, {177.5f, 181.5f, 181.5f, 177.5f}},
      {"quarter turn", {-178.5f, -178.5f, 177.5f, 177.5f}, {-16, -19, -19, -16}, {181.5f, 181.5f, 177.5f, 177.5f}},
      {"half turn", {-178.5f, 177.5f, 177.5f, -178.5f}, {-19, -19, -16, -16}, {181.5f, 177.5f, 177.5f, 181.5f}},
      {"three quarters", {177.5f, 177.5f, -178.5f, -178.5f}, {-19, -16, -16, -19}, {177.5f, 177.5f, 181.5f, 181.5f}},
      {"mostly east of 180, half turn", {-176.5f, 179.5f, 179.5f, -176.5f}, {-19, -19, -16, -16},
       {-176.5f, -180.5f, -180.5f, -176.5f}},
      {"world map", {-180, 180, 180, -180}, {90, 90, -90, -90}, {-180, 180, 180, -180}},
      {"wide, growing east", {-170, 170, 170, -170}, {60, 60, -60, -60}, {-170, 170, 170, -170}},
      {"plain, half turn", {12, 10, 10, 12}, {45, 45, 46, 46}, {12, 10, 10, 12}},
  };
  for (const Case& c : cases) {
    PictureFrame f;
    f.lon1 = c.lon[0], f.lon2 = c.lon[1], f.lon3 = c.lon[2], f.lon4 = c.lon[3];
    f.lat1 = c.lat[0], f.lat2 = c.lat[1], f.lat3 = c.lat[2], f.lat4 = c.lat[3];
    JoinCornersAcross180(f);
    EXPECT_EQ(f.lon1, c.want[0]) << c.what;
    EXPECT_EQ(f.lon2, c.want[1]) << c.what;
    EXPECT_EQ(f.lon3, c.want[2]) << c.what;
    EXPECT_EQ(f.lon4, c.want[3]) << c.what;
  }
}

}  // namespace
}  // namespace geodesy
