/*
 * Checks the position texts, locators and azimuths against tables of expected results, and
 * locators also by a trip from position to text and back. Formatting a latitude or longitude has
 * two results, the returned text and a tenths text left in GeodesyState(), so the tests look at
 * both. The formatters depend on process-wide state, which the fixture sets before each test and
 * resets after it.
 */
#include "geodesy/coordtext.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"

namespace geodesy {
namespace {

class CoordText : public testing::Test {
 protected:
  void SetUp() override {
    // The start state has "QRA" selected, which the locator tests rely on without selecting it
    // themselves.
    ResetGeodesyState();
    // Plain words so the expected texts are readable.
    auto& st = core::TextState();
    st.DegreeSign = QStringLiteral("d");
    st.CompassWords[kSouth] = QStringLiteral("S");
    st.CompassWords[kNorth] = QStringLiteral("N");
    st.CompassWords[kEast] = QStringLiteral("E");
    st.CompassWords[kWest] = QStringLiteral("W");
  }
  void TearDown() override {
    // SetUp replaces the sign and words, and a test may select another system, so both records go
    // back before a later test in the same process runs.
    ResetGeodesyState();
    core::ResetTextState();
  }
};

TEST_F(CoordText, LatitudeAndLongitudeTexts) {
  struct Case {
    bool isLatitude;
    float value;
    const char* text;
    const char* tenths;
  };
  // The two texts round separately, so even the compass word can differ: -0.0001 degrees is -0.36
  // seconds, which is 0 whole seconds (north) but -4 tenths (south).
  const Case cases[] = {
      {true, -12.5f, "12d30'00\"S", "12d30'00.0\"S"},
      {true, 95.0f, "90d00'00\"N", "90d00'00.0\"N"},
      {true, -0.0001f, "00d00'00\"N", "00d00'00.4\"S"},  // seconds round to 0, tenths to -4
      {true, 35.7f, "35d42'00\"N", "35d42'00.0\"N"},
      {false, 51.4f, "051d24'00\"E", "051d24'00.0\"E"},
      {false, 180.0f, "180d00'00\"W", "180d00'00.0\"W"},  // 180 becomes -180
      {false, -190.0f, "170d00'00\"E", "170d00'00.0\"E"},
      {true, 0.03125f, "00d01'52\"N", "00d01'52.5\"N"},  // 112.5 seconds: halves to even
      {true, 0.09375f, "00d05'38\"N", "00d05'37.5\"N"},  // 337.5 seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.isLatitude) {
      // This call must come before the tenths check, as it is what sets that text.
      EXPECT_EQ(FormatLatitude(c.value), QString::fromUtf8(c.text));
      EXPECT_EQ(GeodesyState().LatitudeTenthsText, QString::fromUtf8(c.tenths));
    } else {
      EXPECT_EQ(FormatLongitude(c.value), QString::fromUtf8(c.text));
      EXPECT_EQ(GeodesyState().LongitudeTenthsText, QString::fromUtf8(c.tenths));
    }
  }
}

TEST_F(CoordText, LongitudeBeyond32BitSecondsIsEmptyAndKeepsTenths) {
  // Leaves a known tenths text behind, so that an overwrite by the calls below would show.
  FormatLongitude(10);
  const QString before = GeodesyState().LongitudeTenthsText;
  // 1e6 degrees are 3.6e9 seconds, above the 32-bit limit of about 2.147e9. The 100000 degrees
  // below are 3.6e8 seconds, which fit, but 3.6e9 tenths, which do not.
  EXPECT_EQ(FormatLongitude(1e6f), QString());
  EXPECT_EQ(GeodesyState().LongitudeTenthsText, before);
  // Seconds fit, tenths do not: the text is there, the tenths keep their value.
  EXPECT_FALSE(FormatLongitude(100000.0f).isEmpty());
  EXPECT_EQ(GeodesyState().LongitudeTenthsText, before);
}

TEST_F(CoordText, MaidenheadLocator) {
  struct Case {
    float lon, lat;
    const char* locator;
  };
  const Case cases[] = {
      {51.389f, 35.689f, "LM55QQ"}, {0, 0, "JJ00AA"},       {180, 0, "AJ00AA"},
      {-0.0001f, 0, "IJ90XA"},      {10, 90, "JR58AX"},     {10, -90, "JA51AA"},
      {-180, -89, "AA01AA"},        {-190, 0, "RJ50AA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    EXPECT_EQ(FormatMapReference(c.lon, c.lat), QString::fromLatin1(c.locator));
  }
}

TEST_F(CoordText, OtherSystemsGiveTheGridText) {
  for (const char* name : {"UTM", "MGRS"}) {
    QString n = QString::fromLatin1(name);
    SelectCoordinateSystem(n);
    EXPECT_EQ(FormatMapReference(12.5f, 41.9f), FormatUtmMgrs(12.5f, 41.9f)) << name;
  }
}

TEST_F(CoordText, LocatorParsesToTheSubsquareCentre) {
  struct Case {
    const char* text;
    float lon, lat;
  };
  // For LM55QQ the longitude is -180 + 11 * 20 + 5 * 2 + 16 / 12 + 1 / 24 = 51.375, the last term
  // being half a subsquare.
  const Case cases[] = {
      {"JN58", 10 + 1.0f / 24, 48 + 0.5f / 24},  // first subsquare, not the square's centre
      {" jn58aa ", 10 + 1.0f / 24, 48 + 0.5f / 24},
      {"LM55QQ", 51.375f, 35.6875f},
      {"ZZ99ZZ", 180 - 2 * 0.5f / 24, 90 - 0.5f / 24},  // letters clamped to R and X
      {"", -180 + 1.0f / 24, -90 + 0.5f / 24},
      // Persian and Arabic-Indic digits (pasted from a Persian page) are the
      // digits they are; they were clamped to 9, a square far off.
      {"LM\u06F5\u06F5QQ", 51.375f, 35.6875f},
      {"LM\u0665\u0665QQ", 51.375f, 35.6875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float lon = 0, lat = 0;
    ParseLocator(QString::fromUtf8(c.text), lon, lat);
    EXPECT_NEAR(lon, c.lon, 1e-5);
    EXPECT_NEAR(lat, c.lat, 1e-5);
  }
  // Every locator round-trips through its own subsquare centre.
  for (float lon = -179.9f; lon < 180; lon += 13.7f)
    for (float lat = -88.9f; lat < 89; lat += 7.3f) {
      const QString loc = FormatMapReference(lon, lat);
      float plon, plat;
      ParseLocator(loc, plon, plat);
      EXPECT_EQ(FormatMapReference(plon, plat), loc);
      // The tolerances are a whole subsquare, twice the distance a point can lie from its centre.
      EXPECT_NEAR(plon, lon, 5.0 / 60);
      EXPECT_NEAR(plat, lat, 2.5 / 60);
    }
}

TEST_F(CoordText, Azimuth) {
  EXPECT_EQ(FormatAzimuth(-90), QStringLiteral("270.00d"));
  EXPECT_EQ(FormatAzimuth(720), QStringLiteral("0.00d"));
  // Rounding follows the wrap into [0, 360), so a value just under 360 prints as 360.00 and not
  // 0.00. The -1e-12 below wraps to just under 360 too.
  EXPECT_EQ(FormatAzimuth(359.996), QStringLiteral("360.00d"));
  EXPECT_EQ(FormatAzimuth(12.345678), QStringLiteral("12.35d"));
  EXPECT_EQ(FormatAzimuth(-1e-12), QStringLiteral("360.00d"));
  EXPECT_EQ(FormatAzimuth(std::numeric_limits<double>::infinity()), QString());
}

}  // namespace
}  // namespace geodesy
