#include "geodesy/utm.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "core/paths.h"
#include "geodesy/geodesystate.h"
#include "testsupport/addedpeak.h"

namespace geodesy {
namespace {

QString Fixture(const char* name) { return QStringLiteral(ZV_TESTDATA_DIR "/") + QString::fromLatin1(name); }

class Utm : public testing::Test {
 protected:
  void SetUp() override { ResetGeodesyState(); }
  void TearDown() override { ResetGeodesyState(); }
  static void Select(const char* name) {
    QString n = QString::fromLatin1(name);
    SelectCoordinateSystem(n);
  }
};

// Positions over both hemispheres, zone edges, the Norway and Svalbard
// areas and high latitudes, up to the 84 degrees where the grid letters end.
std::vector<std::pair<double, double>> OracleGrid() {
  std::vector<std::pair<double, double>> points;
  for (double lat = -79.9; lat <= 83.9; lat += 4.7)
    for (double lon = -179.95; lon < 180; lon += 7.45) points.emplace_back(lon, lat);
  for (int zone = 1; zone <= 60; zone += 7)
    for (double lat : {-60.0, -1.0, 0.5, 33.0, 71.0, 83.5}) {
      const double west = 6.0 * zone - 186.0;
      points.emplace_back(west + 1e-7, lat);       // just inside the west edge
      points.emplace_back(west + 6.0 - 1e-7, lat);  // just inside the east edge
      points.emplace_back(west + 3.0, lat);         // central meridian
    }
  for (double lon : {3.5, 5.9, 8.9, 20.9, 32.9, 41.9})  // Norway and Svalbard areas
    for (double lat : {56.5, 63.9, 72.1, 78.0, 83.9}) points.emplace_back(lon, lat);
  return points;
}

TEST_F(Utm, WorkedTexts) {
  Select("UTM");
  EXPECT_EQ(FormatUtmMgrs(15, 0), QStringLiteral("33 E500000 N0000000"));
  // GeographicLib gives 292624.875 E, 4641695.878 N for this point.
  EXPECT_EQ(FormatUtmMgrs(12.5, 41.9), QStringLiteral("33 E292625 N4641696"));
  Select("MGRS");
  EXPECT_EQ(FormatUtmMgrs(12.5, 41.9), QStringLiteral("33T TS 92625 41696"));
}

TEST_F(Utm, ZonesFollowTheLongitudeOnly) {
  Select("UTM");
  struct Case {
    double lon, lat;
    int zone;
  };
  const Case cases[] = {{180, 0, 61},  {-180, 0, 1},  {179.999, 0, 60},
                        {5, 60, 31},   {9, 78, 32},   {21, 78, 34},   // no Norway or Svalbard exception
                        {0, 89.9, 31}, {-0.001, -89.9, 30}};          // none for the polar regions
  for (const Case& c : cases) {
    ConvertGeoToUtm(c.lon, c.lat, -1);
    EXPECT_EQ(GeodesyState().UtmResult.Zone, c.zone) << c.lon << "," << c.lat;
  }
  ConvertGeoToUtm(12.5, 41.9, 32.5);  // a given zone is rounded half to even
  EXPECT_EQ(GeodesyState().UtmResult.Zone, 32);
}

// A picture across 180 keeps its longitudes running on past 180, and the
// cursor passes them so: 180.3 is 179.7 W, in zone 1, and its reference is
// that place's, one that reads back (there is no zone 61 or 0 to read).
TEST_F(Utm, ReferencesOfLongitudesPast180) {
  for (const char* system : {"UTM", "MGRS"}) {
    Select(system);
    for (const auto& [past, within] : {std::pair{180.3, -179.7}, {-180.4, 179.6}, {539.5, 179.5}}) {
      const QString text = FormatUtmMgrs(past, -17.5);
      EXPECT_EQ(text, FormatUtmMgrs(within, -17.5)) << system << " " << past;
      float lon = 0, lat = 0;
      ASSERT_EQ(ParseUtmMgrs(text, lon, lat), -1) << system << " " << text.toStdString();
      EXPECT_NEAR(lon, within, 1e-4) << system << " " << past;
    }
    EXPECT_TRUE(FormatUtmMgrs(180, 0).startsWith(QStringLiteral("61"))) << system;  // exactly 180 stays
  }
}

// A reference typed or pasted with Persian or Arabic-Indic digits is the
// place it names: its digits were dropped, and it was refused.
TEST_F(Utm, ReferencesInPersianOrArabicDigitsReadAsTheirPlace) {
  for (const char* system : {"UTM", "MGRS"}) {
    Select(system);
    const QString ascii = FormatUtmMgrs(51.389f, 35.689f);
    for (char16_t zero : {u'\u06F0', u'\u0660'}) {
      QString typed = ascii;
      for (QChar& c : typed)
        if (c >= u'0' && c <= u'9') c = QChar(char16_t(zero + (c.unicode() - u'0')));
      float lon = 0, lat = 0;
      ASSERT_EQ(ParseUtmMgrs(typed, lon, lat), -1) << system << " " << typed.toStdString();
      EXPECT_NEAR(lon, 51.389, 2e-5) << system;
      EXPECT_NEAR(lat, 35.689, 2e-5) << system;
    }
  }
}

TEST_F(Utm, SouthernHemisphere) {
  Select("UTM");
  ConvertGeoToUtm(-47.9, -10, -1);
  const int32_t northing = GeodesyState().UtmResult.Northing;
  EXPECT_LT(northing, 0);
  const QString text = FormatUtmMgrs(-47.9, -10);
  EXPECT_TRUE(text.endsWith(QStringLiteral(" S") + QString::number(northing + 10000000))) << text.toStdString();
  float lon = 0, lat = 0;
  ASSERT_EQ(ParseUtmMgrs(text, lon, lat), -1);
  EXPECT_NEAR(lat, -10, 2e-5);
  EXPECT_NEAR(lon, -47.9, 2e-5);
}

TEST_F(Utm, MgrsLettersWithTheDefaultRowOffset) {
  Select("MGRS");
  ConvertGeoToUtm(15, 42, -1);
  EXPECT_EQ(GeodesyState().UtmResult.Northing, 4649776);
  const QString text = FormatUtmMgrs(15, 42);
  EXPECT_EQ(text, QStringLiteral("33T WS 00000 49776"));  // row position |256 mod 20| + 1 = 17, S
  EXPECT_EQ(FormatUtmMgrs(15, 84).mid(2, 1), QStringLiteral("X"));
  EXPECT_EQ(FormatUtmMgrs(15, 0).mid(2, 1), QStringLiteral("N"));
  EXPECT_EQ(FormatUtmMgrs(15, -0.1).mid(2, 1), QStringLiteral("M"));
  const QString south = FormatUtmMgrs(15, -85);
  EXPECT_EQ(south.mid(2, 1), QStringLiteral("B"));
  float lon = 1, lat = 1;
  EXPECT_EQ(ParseUtmMgrs(south, lon, lat), 0);
  EXPECT_EQ(lon, 1.0f);
  // The upper rows of the 12-degree band X are read back too.
  ASSERT_EQ(ParseUtmMgrs(FormatUtmMgrs(15, 83.9), lon, lat), -1);
  EXPECT_NEAR(lat, 83.9, 1e-4);
}

// GeographicLib as an independent oracle. Our projection is the classic
// arc-second series, truncated after the p^4 northing and p^3 easting terms,
// and rounded to whole metres: within 3 degrees of the central meridian it
// agrees with the exact transverse Mercator to about a metre at low and mid
// latitudes (the omitted p^5 easting term reaches ~1 m at the zone edges
// near the equator), closer at high latitudes where the zone is narrow on
// the ground. Grid letters are compared for our own easting and northing, so
// a point within a metre of a 100 km line cannot flip the comparison.
TEST_F(Utm, AgreesWithGeographicLib) {
  Select("MGRS");
  const auto& tm = GeographicLib::TransverseMercator::UTM();
  double worstEasting = 0, worstNorthing = 0;
  for (const auto& [lon, lat] : OracleGrid()) {
    SCOPED_TRACE(testing::Message() << "lon " << lon << " lat " << lat);
    ConvertGeoToUtm(lon, lat, -1);
    const UtmResultRecord ours = GeodesyState().UtmResult;
    const double centralMeridian = 6.0 * ours.Zone - 183.0;
    double x, y;
    tm.Forward(centralMeridian, lat, lon, x, y);
    const double de = std::fabs(ours.Easting - (x + 500000.0));
    const double dn = std::fabs(ours.Northing - y);
    worstEasting = std::max(worstEasting, de);
    worstNorthing = std::max(worstNorthing, dn);
    EXPECT_LE(de, 1.5);
    EXPECT_LE(dn, 1.5);

    if (ours.Zone > 60) continue;  // zone 61 exists only in our numbering
    const bool north = ours.Northing >= 0;
    std::string mgrs;
    GeographicLib::MGRS::Forward(ours.Zone, north, ours.Easting, north ? ours.Northing : ours.Northing + 10e6,
                                 lat, 0, mgrs);
    const QString text = FormatUtmMgrs(lon, lat);
    const QString theirs = QString::fromStdString(mgrs);  // e.g. "33TTG"
    ASSERT_EQ(theirs.size(), 5);
    EXPECT_EQ(text.left(3), theirs.left(3)) << "zone and band";
    EXPECT_EQ(text.mid(4, 1), theirs.mid(3, 1)) << "column letter";
    const int ourRow = QString::fromLatin1(kGridLetters).indexOf(text.mid(5, 1));
    const int theirRow = QString::fromLatin1(kGridLetters).indexOf(theirs.mid(4, 1));
    EXPECT_EQ(ourRow, (theirRow + 10) % 20) << "row letter shifted by the row-letter offset";
  }
  RecordProperty("worst_easting_m", std::to_string(worstEasting));
  RecordProperty("worst_northing_m", std::to_string(worstNorthing));
  std::printf("worst easting %.3f m, northing %.3f m\n", worstEasting, worstNorthing);
}

// Text to position to text: the parse lands about 1 m north-west of the
// point (the program's 0.00001 degree shift) plus the 1 m rounding, so the
// position comes back within a few metres and its text within a few metres
// of easting and northing.
TEST_F(Utm, RoundTripsOverTheGrid) {
  const auto& geod = GeographicLib::Geodesic::WGS84();
  for (const char* system : {"UTM", "MGRS"}) {
    Select(system);
    double worst = 0;
    for (const auto& [lon, lat] : OracleGrid()) {
      if (lon + 1e-6 >= 180.0) continue;
      SCOPED_TRACE(testing::Message() << system << " lon " << lon << " lat " << lat);
      const QString text = FormatUtmMgrs(lon, lat);
      float plon = 0, plat = 0;
      ConvertGeoToUtm(lon, lat, -1);
      const UtmResultRecord before = GeodesyState().UtmResult;
      const double fromCentre = lon - (6.0 * before.Zone - 183.0);
      if (std::fabs(fromCentre) > 3.0 - 2e-5 && lat > 80) {
        // At the edges of a zone near 84 degrees the series of the inverse
        // lose more than the margin of the zone test, so such a point may be
        // refused; nothing else to check.
        continue;
      }
      if (fromCentre < -3.0 + 2e-5) {
        // The parse's 0.00001 degree westward shift puts a point this close
        // to the west edge of its zone a metre across the edge: it reads
        // back, in the zone to the west.
        ASSERT_EQ(ParseUtmMgrs(text, plon, plat), -1) << text.toStdString();
        double metres;
        geod.Inverse(lat, lon, plat, plon, metres);
        EXPECT_LE(metres, 4.0);
        continue;
      }
      ASSERT_EQ(ParseUtmMgrs(text, plon, plat), -1) << text.toStdString();
      double metres;
      geod.Inverse(lat, lon, plat, plon, metres);
      worst = std::max(worst, metres);
      EXPECT_LE(metres, 4.0);
      EXPECT_EQ(FormatUtmMgrs(plon, plat).left(3), text.left(3));  // same zone (and band)
      const UtmResultRecord after = GeodesyState().UtmResult;
      EXPECT_EQ(after.Zone, before.Zone);
      EXPECT_NEAR(after.Easting, before.Easting, 3);
      EXPECT_NEAR(after.Northing, before.Northing, 3);
    }
    std::printf("%s worst round trip %.3f m\n", system, worst);
  }
}

// A zone's west edge belongs to it (0 degrees is in zone 31, 12 E in zone
// 33), and the reference the program writes for a place on it reads back:
// the parse's 0.00001 degree westward shift put such a place just outside
// the zone, and the text was refused (at Greenwich, on every sixth meridian).
TEST_F(Utm, PlacesOnAZonesWestEdgeReadBack) {
  const auto& geod = GeographicLib::Geodesic::WGS84();
  for (const char* system : {"UTM", "MGRS"}) {
    Select(system);
    for (double lon : {0.0, 12.0, -6.0, 174.0, -180.0})
      for (double lat : {51.5, -33.9, 0.2, 70.0}) {
        const QString text = FormatUtmMgrs(lon, lat);
        SCOPED_TRACE(text.toStdString());
        float plon = 0, plat = 0;
        ASSERT_EQ(ParseUtmMgrs(text, plon, plat), -1);
        double metres;
        geod.Inverse(lat, lon, plat, plon, metres);
        EXPECT_LE(metres, 4.0);
      }
  }
}

// The parse finds the northing row from an edge of the latitude band worked
// out on a sphere, which can lie a row above the band's true first row: the
// first kilometres of band W, and the bottom of a band moved south by a
// negative northing offset, were refused although the program wrote them.
TEST_F(Utm, ParseReadsTheFirstRowsOfABand) {
  struct Case {
    const char* system;
    double lon, lat;
  };
  const Case cases[] = {
      {"MGRS", 15, 64.0001},   {"MGRS", 13.5, 64.005}, {"MGRS", 16.5, 64.02},
      {"MGRS", 12.01, 64.025}, {"geosys_tab_offsets.dat", 15, 0.005},  // northing offset -2000 m
      {"geosys_tab_offsets.dat", 15, 64.03},
  };
  for (const Case& c : cases) {
    QString name = QString::fromLatin1(c.system);
    if (name.endsWith(QLatin1String(".dat"))) name = Fixture(c.system);
    SelectCoordinateSystem(name);
    const QString text = FormatUtmMgrs(c.lon, c.lat);
    SCOPED_TRACE(text.toStdString());
    float lon = 0, lat = 0;
    ASSERT_EQ(ParseUtmMgrs(text, lon, lat), -1);
    EXPECT_NEAR(lat, c.lat, 3e-5);
    EXPECT_NEAR(lon, c.lon, 3e-5);
  }
}

// MGRS names no place north of 84 degrees or south of 80 S. The reference
// shown for a place near the North Pole was lettered X, and its row letter
// is that of a row of band X 2,000 km south: typed back it read as 72.08 N.
// Such a place gets a letter past X (Y, Z), refused as the south's A and B
// are; and a reference whose place lies outside the band its letter names
// is refused, whatever digits led there.
TEST_F(Utm, MgrsReadsOnlyPlacesOfItsOwnBand) {
  Select("MGRS");
  struct Shown {
    double lon, lat;
    const char* band;
    bool readsBack;
  };
  const Shown shown[] = {
      {15, 84.0, "X", true},    {15, 83.999, "X", true}, {-100, 83.99, "X", true}, {15, 84.01, "Y", false},
      {15, 86.0, "Y", false},   {15, 88.5, "Z", false},  {15, 89.95, "Z", false},  {-100, 89.95, "Z", false},
      {15, 89.9999, "Z", false}, {15, -79.99, "C", true}, {15, -80.01, "B", false}, {15, -89.95, "A", false},
      {15, 64.0001, "W", true}, {15, 0.0001, "N", true},  {15, -0.0001, "M", true},
  };
  for (const Shown& c : shown) {
    const QString text = FormatUtmMgrs(c.lon, c.lat);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(text.mid(text.indexOf(u' ') - 1, 1), QString::fromLatin1(c.band));
    float lon = 7, lat = 7;
    const int16_t read = ParseUtmMgrs(text, lon, lat);
    EXPECT_EQ(read, c.readsBack ? -1 : 0) << "read at " << lat;
    if (c.readsBack && read == -1) {
      EXPECT_NEAR(lat, c.lat, 3e-5);
      EXPECT_NEAR(lon, c.lon, 3e-5);
    }
  }

  // References of a place given another band's letter.
  struct Retyped {
    double lon, lat;
    char letter;  // typed in place of the place's own band letter
  };
  const Retyped retyped[] = {
      {15, 71.5, 'X'},  // band X's first row, below 72
      {15, 70.8, 'X'},  // the row below band X's edge
      {15, 84.5, 'X'},  // band X's upper rows past 84
      {15, 8.5, 'N'},   // band N's tenth row, in band P
      {15, 40.5, 'S'},  // the band below
  };
  for (const Retyped& c : retyped) {
    QString text = FormatUtmMgrs(c.lon, c.lat);
    text[text.indexOf(u' ') - 1] = QLatin1Char(c.letter);
    SCOPED_TRACE(text.toStdString());
    float lon = 7, lat = 7;
    EXPECT_EQ(ParseUtmMgrs(text, lon, lat), 0) << "read at " << lat;
    EXPECT_EQ(lat, 7.0f);
  }

  // A reference of fewer digits names its square's south-west corner, which
  // may lie south of the band's edge for a place just north of it.
  const QString full = FormatUtmMgrs(15, 8.03);
  ASSERT_EQ(full.mid(2, 1), QStringLiteral("P"));
  const QString oneDigit = full.left(7) + full.mid(7, 1) + full.mid(13, 1);
  float lon = 7, lat = 7;
  ASSERT_EQ(ParseUtmMgrs(oneDigit, lon, lat), -1) << oneDigit.toStdString();
  EXPECT_LT(lat, 8.0f);
}

TEST_F(Utm, MgrsDigitCounts) {
  Select("MGRS");
  const QString base = QStringLiteral("33T WS ");
  struct Case {
    const char* digits;
    bool valid;
    double eastingInSquare;  // metres east of the square's west edge
  };
  const Case cases[] = {
      {"1212", true, 12000}, {"0000000000", true, 0}, {"12345 49776", true, 12345},
      {"1", false, 0},       {"123456789012", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    float lon = 0, lat = 0;
    const int16_t r = ParseUtmMgrs(base + QString::fromLatin1(c.digits), lon, lat);
    EXPECT_EQ(r, c.valid ? -1 : 0);
    if (!c.valid) continue;
    ConvertGeoToUtm(lon, lat, 33);
    EXPECT_NEAR(GeodesyState().UtmResult.Easting, 500000 + c.eastingInSquare, 3);
  }
}

TEST_F(Utm, ParseRejects) {
  struct Case {
    const char* system;
    const char* text;
  };
  const Case cases[] = {
      {"UTM", "33 500000 4649776"},  // no E
      {"UTM", "33 E500000 4649776"}, // neither N nor S
      {"UTM", "33 E900000 N4649776"},  // more than 3 degrees from the meridian
      {"MGRS", "33I XS 12345 12345"},  // band not a grid letter
      {"MGRS", "61T XS 12345 12345"},  // zone out of range
      {"MGRS", "0T XS 12345 12345"},
      {"MGRS", "33T XH 12345 12345"},  // row far outside the band
      {"MGRS", ""},
  };
  for (const Case& c : cases) {
    Select(c.system);
    float lon = 5, lat = 6;
    EXPECT_EQ(ParseUtmMgrs(QString::fromLatin1(c.text), lon, lat), 0) << c.system << " " << c.text;
    EXPECT_EQ(lon, 5.0f);
    EXPECT_EQ(lat, 6.0f);
  }
}

TEST_F(Utm, ParseNormalisesTheText) {
  Select("MGRS");
  float a1, b1, a2, b2;
  ASSERT_EQ(ParseUtmMgrs(QStringLiteral("33T WS 00000 49776"), a1, b1), -1);
  ASSERT_EQ(ParseUtmMgrs(QStringLiteral(" 33t-ws/00000,49776 "), a2, b2), -1);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
  EXPECT_NEAR(b1, 42 + 0.00001, 1e-5);
  EXPECT_NEAR(a1, 15 - 0.00001, 1e-5);
}

TEST_F(Utm, ParseWithoutSelectionSelectsUtm) {
  GeodesyState().CoordinateSystemName = QStringLiteral("UTM");
  ASSERT_EQ(GeodesyState().CoordinateSystem.SemiMajorAxis, 0);
  float lon = 0, lat = 0;
  EXPECT_EQ(ParseUtmMgrs(QStringLiteral("33 E500000 N4649776"), lon, lat), -1);
  EXPECT_EQ(GeodesyState().CoordinateSystem.SemiMajorAxis, 6378137.0);
  EXPECT_NEAR(lat, 42, 2e-5);
}

TEST_F(Utm, SelectingBuiltInSystems) {
  QString empty;
  SelectCoordinateSystem(empty);
  EXPECT_EQ(empty, QStringLiteral("QRA"));
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("QRA"));
  const auto& cs = GeodesyState().CoordinateSystem;
  EXPECT_EQ(cs.SemiMajorAxis, 6378137.0);
  EXPECT_EQ(cs.SemiMinorAxis, 6356752.314);
  EXPECT_EQ(cs.RowLetterOffset, 10);
  EXPECT_NEAR(cs.E2, 0.00669438, 1e-8);
  // The meridian arc at 45 degrees against the known WGS84 value.
  const double phi = 45 * 0.017453292519943278;
  const double arc = cs.ArcA * phi - cs.ArcB * std::sin(2 * phi) + cs.ArcC * std::sin(4 * phi) -
                     cs.ArcD * std::sin(6 * phi) + cs.ArcE * std::sin(8 * phi);
  EXPECT_NEAR(arc, 4984944.378, 0.01);
  Select("utm");  // names are compared case-sensitively: a file of that name, missing
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("QRA"));
}

TEST_F(Utm, CoordinateSystemFiles) {
  struct Case {
    const char* file;
    const char* name;
    double a, b;
    int16_t row;
    double eastOffset, northOffset;
  };
  const Case cases[] = {
      {"geosys_row_offset_only.dat", "Local grid", 6378388, 6356911.946, 12, 0, 0},
      {"geosys_tab_offsets.dat", "Offset grid", 6378137, 6356752.314, 0, 1000.5, -2000},
      {"geosys_tab_no_offsets.dat", "Tab without offsets", 6378137, 6356752.314, 4, 0, 0},
      // Unreadable files fall back to the locator with the WGS84 defaults,
      // not the axes read before the failure.
      {"geosys_three_lines.dat", "QRA", 6378137, 6356752.314, 10, 0, 0},
      {"geosys_bad_row_offset.dat", "QRA", 6378137, 6356752.314, 10, 0, 0},
      {"no_such_file.dat", "QRA", 6378137, 6356752.314, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QString name = Fixture(c.file);
    SelectCoordinateSystem(name);
    const auto& st = GeodesyState();
    EXPECT_EQ(st.CoordinateSystemName, QString::fromLatin1(c.name));
    EXPECT_EQ(st.CoordinateSystem.SemiMajorAxis, c.a);
    EXPECT_EQ(st.CoordinateSystem.SemiMinorAxis, c.b);
    EXPECT_EQ(st.CoordinateSystem.RowLetterOffset, c.row);
    EXPECT_EQ(st.CoordinateSystem.EastingOffset, c.eastOffset);
    EXPECT_EQ(st.CoordinateSystem.NorthingOffset, c.northOffset);
  }
  // Selecting a built-in system after a file with offsets clears them.
  QString name = Fixture("geosys_tab_offsets.dat");
  SelectCoordinateSystem(name);
  Select("UTM");
  EXPECT_EQ(GeodesyState().CoordinateSystem.EastingOffset, 0);
  EXPECT_EQ(GeodesyState().CoordinateSystem.RowLetterOffset, 10);
}

// A file edited by hand whose axes name no ellipsoid the projection can use
// (a word before the number, a missing digit line, the two lines swapped, a
// sign or a number past the largest double) is taken as unreadable: the
// locator with the WGS84 axes, where the file's name was kept over
// references that came out the same at every place, or kilometres off.
TEST_F(Utm, CoordinateSystemFileWithAxesNoEllipsoidHasIsNotTaken) {
  struct Case {
    const char* what;
    const char* axes;  // lines 2 and 3
  };
  const Case cases[] = {
      {"a word before the semi-major axis", "a = 6378388\r\n6356911.946"},
      {"an empty semi-minor line", "6378388\r\n"},
      {"the two axes swapped", "6356911.946\r\n6378388"},
      {"a negative semi-minor axis", "6378388\r\n-6356911.946"},
      {"a semi-major axis past the largest double", "1e999\r\n6356911.946"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QStringLiteral("hand.dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("Local grid\r\n") + c.axes + "\r\n12\r\n");
    f.close();
    QString name = path;
    SelectCoordinateSystem(name);
    const auto& st = GeodesyState();
    EXPECT_EQ(st.CoordinateSystemName, QStringLiteral("QRA"));
    EXPECT_EQ(st.CoordinateSystem.SemiMajorAxis, 6378137.0);
    EXPECT_EQ(st.CoordinateSystem.SemiMinorAxis, 6356752.314);
    EXPECT_EQ(st.CoordinateSystem.RowLetterOffset, 10);
  }
  // A sphere (both axes the same) is an ellipsoid the projection takes.
  const QString path = dir.filePath(QStringLiteral("sphere.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("Sphere\r\n6371000\r\n6371000\r\n12\r\n");
  f.close();
  QString name = path;
  SelectCoordinateSystem(name);
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("Sphere"));
  EXPECT_EQ(GeodesyState().CoordinateSystem.SemiMinorAxis, 6371000.0);
  float lon = 0, lat = 0;
  ASSERT_EQ(ParseUtmMgrs(FormatUtmMgrs(15.5, 42.25), lon, lat), -1);
  EXPECT_NEAR(lon, 15.5, 3e-5);
  EXPECT_NEAR(lat, 42.25, 3e-5);
}

// A file saved by an editor that puts the UTF-8 byte-order mark first is
// UTF-8 text after it: its name is shown without the mark, in its own
// letters. One saved as UTF-16 behind its mark (the "Unicode" form an editor
// offers for a Persian name) is read as that text, where it was unreadable
// and the locator fell back to WGS84 without a word; so is one whose lines
// end in CRs alone.
TEST_F(Utm, CoordinateSystemFileBehindAUtf8OrUtf16Mark) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString text = QStringLiteral(u"شبکه محلی\r\n6378388\r\n6356911,946\r\n12\r\n");
  const QByteArray forms[] = {"\xEF\xBB\xBF" + text.toUtf8(),
                              "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text)),
                              "\xFE\xFF" + QByteArray(QStringEncoder(QStringConverter::Utf16BE)(text)),
                              // An old Mac editor's: CRs and no LF at all.
                              "\xEF\xBB\xBF" + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8()};
  for (const QByteArray& bytes : forms) {
    SCOPED_TRACE(bytes.left(2).toHex().toStdString());
    const QString path = dir.filePath(QStringLiteral("marked.dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString name = path;
    SelectCoordinateSystem(name);
    EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral(u"شبکه محلی"));
    EXPECT_EQ(GeodesyState().CoordinateSystem.SemiMajorAxis, 6378388);
    EXPECT_EQ(GeodesyState().CoordinateSystem.SemiMinorAxis, 6356911.946);
    EXPECT_EQ(GeodesyState().CoordinateSystem.RowLetterOffset, 12);
  }
}

// A coordinate-system file with 256 MiB of zeros after its four lines is
// taken from those lines, and only its first lines are read; read whole, the
// file was held in memory and its last line again (512 MiB, and 2 GB files
// held the program for a minute).
TEST_F(Utm, ACoordinateSystemFileIsReadNoFurtherThanItsLines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("long.dat"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_GT(f.write("Long grid\r\n6378388\r\n6356911.946\r\n12\r\n"), 0);
    ASSERT_TRUE(f.resize(f.size() + (qint64(256) << 20)));
  }
  const int64_t added = testsupport::AddedPeakMiB([&path] {
    QString name = path;
    SelectCoordinateSystem(name);
    return GeodesyState().CoordinateSystemName == QStringLiteral("Long grid") &&
           GeodesyState().CoordinateSystem.RowLetterOffset == 12;
  });
  EXPECT_GE(added, 0);
  EXPECT_LT(added, 64);
}

TEST_F(Utm, FileSystemUsesItsOffsetsBothWays) {
  QString name = Fixture("geosys_tab_offsets.dat");
  SelectCoordinateSystem(name);
  ConvertGeoToUtm(15, 42, -1);
  EXPECT_EQ(GeodesyState().UtmResult.Easting, 501000);  // 500000 + 1000.5, halves to even
  EXPECT_EQ(GeodesyState().UtmResult.Northing, 4647776);
  const QString text = FormatUtmMgrs(15, 42);
  EXPECT_EQ(text, QStringLiteral("33T WG 01000 47776"));  // row offset 0: the usual letters
  float lon = 0, lat = 0;
  ASSERT_EQ(ParseUtmMgrs(text, lon, lat), -1);
  EXPECT_NEAR(lon, 15, 3e-5);
  EXPECT_NEAR(lat, 42, 3e-5);
}

TEST_F(Utm, FileFoundInTheProgramFolderWithoutRegardToCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(Fixture("geosys_row_offset_only.dat"), dir.filePath(QStringLiteral("GeoSys.Dat"))));
  core::SetProgramFolderForTests(dir.path());
  Select("GEOSYS.DAT");
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("Local grid"));
  EXPECT_EQ(GeodesyState().CoordinateSystem.RowLetterOffset, 12);
  core::SetProgramFolderForTests(QString());
}

}  // namespace
}  // namespace geodesy
