#include "route/routefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <random>

#include <QStringEncoder>
#include <gtest/gtest.h>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "route/routeoutput.h"
#include "route/routepoints.h"
#include "route/trackfile.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// Degrees of latitude in a distance on the route reader's sphere.
constexpr double kMetresPerDegree = 6367000.0 * 3.14159265358979323846 / 180;
double Deg(double metres) { return metres / kMetresPerDegree; }

// A map picture over 47..48 N, 9..10 E.
geodesy::PictureFrame Frame() {
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = 9, f.lat1 = 48, f.lon2 = 10, f.lat2 = 48, f.lon3 = 10, f.lat3 = 47, f.lon4 = 9, f.lat4 = 47;
  f.width = 1000;
  f.height = 1000;
  return f;
}

RouteReadResult Read(const QByteArray& bytes, double step = 100, std::vector<RouteLine>* lines = nullptr) {
  RouteReadRequest r;
  r.path = QStringLiteral("route.txt");
  r.stepMetres = step;
  r.frame = Frame();
  if (lines) {
    r.outputMode = true;
    r.perLine = [lines](const RouteLine& l, bool) { lines->push_back(l); };
  }
  return ReadRouteBytes(bytes, r);
}

QByteArray Track(const char* unit, const char* count, const QByteArray& points) {
  return QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n") + unit +
         "\r\nReserved 3\r\n0,2,255,shore\r\n" + count + "\r\n" + points;
}

TEST(RouteFileTest, KindsUnitsAndCounts) {
  const QByteArray points = "47.5,9.5,0,1000\r\n47.501,9.5,0,2000\r\n";
  struct Case {
    const char* what;
    QByteArray bytes;
    RouteFileKind kind;
    float firstAltitude;
    bool nmea;
  } cases[] = {
      {"metres", Track("Altitude is in metre", "2", points), kTrackRoute, 1000, false},
      {"feet", Track("Altitude is in Feet", "2", points), kTrackRoute, 304.8f, false},
      {"FEET with blanks", Track("Altitude is in FEET   ", "2", points), kTrackRoute, 304.8f, false},
      {"count 0 reads to the first empty line", Track("m", "0", points + "\r\n47.9,9.9,0,5\r\n"), kTrackRoute, 1000,
       false},
      {"ozi in lower case", "ozi\r\nWGS 84\r\nx\r\nx\r\n0,1,0\r\n2\r\n" + points, kTrackRoute, 1000, false},
      {"coordinate list", "47.5\t9.5\t1000\r\n47.501\t9.5\t2000\r\n", kCoordinateList, 1000, false},
  };
  for (const Case& c : cases) {
    const RouteReadResult r = Read(c.bytes);
    ASSERT_EQ(r.status, RouteReadStatus::kRead) << c.what << ": " << r.message.toStdString();
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.nmea, c.nmea) << c.what;
    EXPECT_NEAR(r.columns.FileAltitude.front(), c.firstAltitude, 1e-3) << c.what;
    EXPECT_NEAR(r.columns.Latitude.back(), 47.501, 1e-6) << c.what << ": the route ends at the last file point";
  }
  // Count 0: the point after the empty line is never reached.
  const RouteReadResult zero = Read(Track("m", "0", points + "\r\n47.9,9.9,0,5\r\n"));
  EXPECT_LT(zero.columns.Latitude.back(), 47.6f);
}

// A track, a TAB list or an NMEA log an old Mac editor saved (lone CRs as
// line ends, no LF anywhere) gives the route it gives with CR LF; read as one
// line, the track was a head with no points and the list one point.
TEST(RouteFileTest, EveryFormOfLineEndGivesTheSameRoute) {
  const QByteArray files[] = {
      Track("Altitude is in Feet", "3", "47.5,9.5,0,1000\r\n47.501,9.5,0,2000\r\n47.502,9.501,1,1500\r\n"),
      "47.5\t9.5\t1000\r\n47.501\t9.5\t2000\r\n47.502\t9.501\t1500\r\n",
      "$GPGGA,120000,4730.000,N,00930.000,E,1,08,0.9,1000,M,,,,\r\n"
      "$GPGGA,120001,4730.060,N,00930.000,E,1,08,0.9,2000,M,,,,\r\n"
      "$GPGGA,120002,4730.120,N,00930.060,E,1,08,0.9,1500,M,,,,\r\n",
  };
  for (const QByteArray& file : files) {
    const RouteReadResult expected = Read(file);
    ASSERT_EQ(expected.status, RouteReadStatus::kRead) << expected.message.toStdString();
    ASSERT_GT(expected.columns.Count(), 2);
    for (const char* ending : {"\n", "\r", "\r\r\n"}) {
      SCOPED_TRACE(file.left(6).toStdString() + " " + QByteArray(ending).toHex().toStdString());
      const RouteReadResult r = Read(QByteArray(file).replace("\r\n", ending));
      ASSERT_EQ(r.status, RouteReadStatus::kRead) << r.message.toStdString();
      EXPECT_EQ(r.kind, expected.kind);
      EXPECT_EQ(r.lines, expected.lines);
      EXPECT_EQ(r.columns.Latitude, expected.columns.Latitude);
      EXPECT_EQ(r.columns.Longitude, expected.columns.Longitude);
      EXPECT_EQ(r.columns.FileAltitude, expected.columns.FileAltitude);
    }
  }
}

TEST(RouteFileTest, AFileMarkedAsUtf8IsReadAfterItsMark) {
  // A Windows editor saves text with the UTF-8 byte-order mark in front: the
  // file reads as the same file without it, and a track file's text is UTF-8.
  const QByteArray mark("\xEF\xBB\xBF", 3);
  const QByteArray points = "47.5,9.5,0,1000\r\n47.501,9.5,0,2000\r\n";
  const QByteArray persian = QStringLiteral("\u0633\u0627\u062D\u0644 \u06CC\u06A9").toUtf8();  // letters cp 1256 lacks too
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"track", Track("Altitude is in Feet", "2", points)},
      {"track with a UTF-8 description", Track("Altitude is in Feet", "2", points).replace("shore", persian)},
      {"coordinate list", "47.5\t9.5\t1000\r\n47.501\t9.5\t2000\r\n"},
      {"NMEA log", "$GPGGA,120000,4730.000,N,00930.000,E,1,08,1.0,400,M\r\n"
                   "$GPGGA,120002,4730.060,N,00930.000,E,1,08,1.0,400,M\r\n"},
  };
  // Saved as UTF-16 behind its mark (a spreadsheet's "Unicode text"), the
  // file reads as the same text: read as bytes, no line began with a number.
  const auto utf16 = [](const QByteArray& utf8) {
    return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(QString::fromUtf8(utf8)));
  };
  for (const Case& c : cases)
  for (const QByteArray& form : {mark + c.bytes, utf16(c.bytes)}) {
    std::vector<RouteLine> plainLines, markedLines;
    const RouteReadResult plain = Read(c.bytes, 100, &plainLines);
    const RouteReadResult marked = Read(form, 100, &markedLines);
    ASSERT_EQ(plain.status, RouteReadStatus::kRead) << c.what << ": " << plain.message.toStdString();
    ASSERT_EQ(marked.status, RouteReadStatus::kRead) << c.what << ": " << marked.message.toStdString();
    EXPECT_EQ(marked.kind, plain.kind) << c.what;
    EXPECT_EQ(marked.lines, plain.lines) << c.what;
    EXPECT_EQ(marked.altitudeFactor, plain.altitudeFactor) << c.what;
    ASSERT_EQ(markedLines.size(), plainLines.size()) << c.what;
    for (size_t i = 0; i < plainLines.size(); ++i) {
      EXPECT_EQ(markedLines[i].latitude, plainLines[i].latitude) << c.what << " line " << i;
      EXPECT_EQ(markedLines[i].longitude, plainLines[i].longitude) << c.what << " line " << i;
      EXPECT_EQ(markedLines[i].altitude, plainLines[i].altitude) << c.what << " line " << i;
    }
    EXPECT_EQ(marked.columns.Latitude, plain.columns.Latitude) << c.what;
  }
}

TEST(RouteFileTest, MarkedFixturesGiveTheirRoutes) {
  // Before the mark was read, the track gave no route and the list lost its
  // first point.
  for (const char* name : {"track_utf8_bom.plt", "coordinates_utf8_bom.txt"}) {
    QFile f(testsupport::TestDataPath(ZV_TESTDATA_DIR, QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const RouteReadResult r = Read(f.readAll());
    ASSERT_EQ(r.status, RouteReadStatus::kRead) << name << ": " << r.message.toStdString();
    EXPECT_EQ(r.lines, 2) << name;
    ASSERT_FALSE(r.columns.Latitude.empty()) << name;
    EXPECT_FLOAT_EQ(r.columns.Latitude.front(), 47.5f) << name;
  }
}

TEST(RouteFileTest, NmeaSentencesOfTheFirstKindOnly) {
  const QByteArray log =
      "$GPGGA,120000,4730.000,N,00930.000,E,1,08,1.0,400,M\r\n"
      "$GPRMC,120001,A,4731.000,N,00930.000,E,0,0,131226\r\n"
      "$GPGGA,120002,4730.100,N,00930.000,E,1,08,1.0,400,M\r\n"
      "$GPGGA,120003,,,,,0,00,,,M\r\n"  // no fix: skipped, the job goes on
      "$GPGGA,120004,4730.200,N,00930.000,E,1,08,1.0,400,M\r\n";
  std::vector<RouteLine> lines;
  const RouteReadResult r = Read(log, 100, &lines);
  ASSERT_EQ(r.status, RouteReadStatus::kRead) << r.message.toStdString();
  EXPECT_EQ(r.kind, kGgaLog);
  EXPECT_TRUE(r.nmea);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_FLOAT_EQ(lines[1].latitude, 47.5f) << "the RMC line repeats the previous point";
  EXPECT_FLOAT_EQ(lines[3].latitude, lines[2].latitude) << "the sentence without a fix repeats it too";
  EXPECT_NEAR(lines[4].latitude, 47.5 + 0.2 / 60, 1e-5);
  for (float a : r.columns.FileAltitude) EXPECT_EQ(a, 0.0f);

  struct Angle {
    const char* text;
    int digits;
    const char* hemisphere;
    float value;
  } angles[] = {{"3530.0000", 2, "S", -35.5f}, {"05124.0000", 3, "W", -51.4f}, {"4730.00", 2, "n", 47.5f},
                {"00930.00", 3, "E", 9.5f},    {"4730.00", 2, "", -47.5f},     {"00930.00", 3, "EE", -9.5f}};
  for (const Angle& a : angles) {
    float v = 0;
    ASSERT_TRUE(DecodeNmeaAngle(QString::fromLatin1(a.text), a.digits, QString::fromLatin1(a.hemisphere), v));
    EXPECT_NEAR(v, a.value, 1e-5) << a.text << a.hemisphere;
  }
  float v = 7;
  EXPECT_FALSE(DecodeNmeaAngle(QStringLiteral("4"), 2, QStringLiteral("N"), v));
  EXPECT_EQ(v, 7.0f);
}

TEST(RouteFileTest, ResamplingAtTheStep) {
  const QString start = QStringLiteral("47.5\t9.5\t0\r\n");
  auto line = [](double metresNorth) { return QStringLiteral("%1\t9.5\t0\r\n").arg(47.5 + Deg(metresNorth), 0, 'f', 9); };
  struct Case {
    const char* what;
    QString bytes;
    std::vector<double> metres;  // stored rows, metres north of the start
  } cases[] = {
      {"250 m at 100 m: the last piece ends on the file's last point", start + line(250), {0, 100, 200, 250}},
      {"a piece shorter than a step: its start, and its end as the last", start + line(50), {0, 50}},
      {"the remainder of a piece is not carried on", start + line(150) + line(300), {0, 100, 150, 250, 300}},
      {"two identical lines give one point", start + line(150) + line(150), {0, 100, 150}},
      {"a line at 0, 0 is ignored and breaks nothing", start + QStringLiteral("0\t0\t0\r\n") + line(150), {0, 100, 150}},
  };
  for (const Case& c : cases) {
    const RouteReadResult r = Read(c.bytes.toLatin1());
    ASSERT_EQ(r.status, RouteReadStatus::kRead) << c.what << ": " << r.message.toStdString();
    ASSERT_EQ(r.columns.Count(), int32_t(c.metres.size())) << c.what;
    for (size_t i = 0; i < c.metres.size(); ++i)
      EXPECT_NEAR((r.columns.Latitude[i] - 47.5) * kMetresPerDegree, c.metres[i], 0.5) << c.what << " row " << i;
    EXPECT_EQ(r.columns.SegmentStart[0], 1);
  }
}

// The route table this program writes reads back as a coordinate list: its
// rows are the route, and its head and last lines (unit and net names, the
// record count) are no points. Read as numbers (0 for text), they made
// points near the equator, and the pieces from them into the picture added
// false stretches of route before the first row and after the last.
TEST(RouteFileTest, TheRouteTableReadsBackAsItsRows) {
  const struct {
    const char* centralName;
    const char* netName;
  } heads[] = {{"St. Gallen", "Lake net"}, {"Hill", "2 m voice"}, {"کوه", "شبکه 3"}};
  for (const auto& h : heads) {
    SCOPED_TRACE(h.netName);
    RouteTableHead head;
    head.routeFile = QStringLiteral("/data/shore.plt");
    head.centralName = QString::fromUtf8(h.centralName).leftJustified(20);
    head.centralLatitude = 47.4245f, head.centralLongitude = 9.3767f;
    head.mobileName = QStringLiteral("Boat").leftJustified(20);
    head.netName = QString::fromUtf8(h.netName).leftJustified(30);
    head.degreeSign = QStringLiteral("deg");
    RouteDataText table(head, QLatin1Char('.'));
    for (double north : {0.0, 250.0, 400.0}) {
      RouteTableRow row;
      row.latitude = float(47.5 + Deg(north)), row.longitude = 9.5f, row.altitude = 400;
      table.AddRow(row);
    }
    const RouteReadResult r = Read(table.Finish());
    ASSERT_EQ(r.status, RouteReadStatus::kRead) << r.message.toStdString();
    ASSERT_GE(r.columns.Count(), 3);
    EXPECT_NEAR(r.columns.Latitude.front(), 47.5, 1e-6);
    for (int32_t i = 0; i < r.columns.Count(); ++i) {
      EXPECT_EQ(r.columns.Longitude[size_t(i)], 9.5f) << "row " << i;
      EXPECT_GE(r.columns.Latitude[size_t(i)], 47.5f) << "row " << i;
      EXPECT_LE(r.columns.Latitude[size_t(i)], float(47.5 + Deg(401))) << "row " << i;
    }
  }
}

TEST(RouteFileTest, RunsInsideThePictureAndTrackBreaks) {
  // North out of the picture (48 N) and back: two runs.
  const RouteReadResult out = Read("47.9990\t9.5\t0\r\n48.0010\t9.5\t0\r\n47.9985\t9.5\t0\r\n", 50);
  ASSERT_EQ(out.status, RouteReadStatus::kRead) << out.message.toStdString();
  int runs = 0;
  for (uint8_t s : out.columns.SegmentStart) runs += s;
  EXPECT_EQ(runs, 2);
  for (float lat : out.columns.Latitude) EXPECT_LE(lat, 48.0001f);

  // A break (third field 1): nothing across the gap; the point before the
  // break ends the first run, the break point starts the second.
  const QByteArray track = Track("m", "4",
                                 "47.5000,9.5,0,0\r\n47.5020,9.5,0,0\r\n47.5100,9.5,1,0\r\n47.5120,9.5,0,0\r\n");
  const RouteReadResult r = Read(track, 100);
  ASSERT_EQ(r.status, RouteReadStatus::kRead) << r.message.toStdString();
  std::vector<float> lats = r.columns.Latitude;
  auto stored = [&](float lat) { return std::any_of(lats.begin(), lats.end(), [lat](float v) { return std::fabs(v - lat) < 1e-6; }); };
  EXPECT_TRUE(stored(47.502f)) << "the last point before the break";
  for (float v : lats) EXPECT_FALSE(v > 47.5025f && v < 47.5099f) << "a point in the gap: " << v;
  for (size_t i = 0; i < lats.size(); ++i) {
    if (std::fabs(lats[i] - 47.51f) < 1e-6) {
      EXPECT_EQ(r.columns.SegmentStart[i], 1);
    }
  }
  EXPECT_TRUE(stored(47.51f));
  EXPECT_TRUE(stored(47.512f));
}

TEST(RouteFileTest, APieceAcrossTheDateLineOrZeroTakesTheShortWay) {
  // Two file points 0.002 degrees apart on either side of a meridian where
  // the longitudes jump by 360; the picture is 0.2 degrees wide around it.
  // The piece between them is 222 m long, not once round the earth.
  auto frame = [](float west) {
    geodesy::PictureFrame f;
    f.Pictype = 1;
    f.lon1 = f.lon4 = west, f.lon2 = f.lon3 = west + 0.2f;
    f.lat1 = f.lat2 = 0.1f, f.lat3 = f.lat4 = -0.1f;
    f.width = f.height = 1000;
    return f;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    float west;     // the picture's west edge
    double centre;  // the meridian crossed, in the picture's longitudes
  } cases[] = {
      {"east to west across 180, map beyond 180", "0\t179.999\t0\r\n0\t-179.999\t0\r\n", 179.9f, 180},
      {"east to west across 180, map beyond -180", "0\t179.999\t0\r\n0\t-179.999\t0\r\n", -180.1f, -180},
      {"west to east across 180", "0\t-179.999\t0\r\n0\t179.999\t0\r\n", 179.9f, 180},
      {"a track counted east to 360, across 0", Track("m", "2", "0,359.999,0,0\r\n0,0.001,0,0\r\n"), -0.1f, 0},
  };
  for (const Case& c : cases) {
    RouteReadRequest r;
    r.path = QStringLiteral("route.txt");
    r.stepMetres = 50;
    r.frame = frame(c.west);
    const RouteReadResult got = ReadRouteBytes(c.bytes, r);
    ASSERT_EQ(got.status, RouteReadStatus::kRead) << c.what << ": " << got.message.toStdString();
    // 222 m at 50 m: the start, four steps and the end.
    EXPECT_EQ(got.columns.Count(), 6) << c.what;
    int runs = 0;
    for (int32_t i = 0; i < got.columns.Count(); ++i) {
      runs += got.columns.SegmentStart[size_t(i)];
      const double lon = got.columns.Longitude[size_t(i)];
      const double offset = std::remainder(lon - c.centre, 360.0);
      EXPECT_LE(std::fabs(offset), 0.0015) << c.what << " row " << i << " at " << lon;
      EXPECT_LE(std::fabs(lon), 180.0) << c.what << " row " << i;
    }
    EXPECT_EQ(runs, 1) << c.what;
    const std::vector<float> d = ComputeRouteDistances(got.columns);
    EXPECT_NEAR(d.back(), 0.002 * kMetresPerDegree / 1000, 0.06) << c.what << ": the route's length in km";
  }
}

TEST(RouteFileTest, WhatTheReaderRefusesNamesTheFile) {
  // The program's stored texts, each naming the file (and the line where
  // one is to blame).
  const QString line2 = QStringLiteral(" (") + core::ResolveText("0633063706310020") + QStringLiteral("2)");
  struct Case {
    const char* what;
    QByteArray bytes;
    bool namesLine2;
  } cases[] = {
      {"empty", "", false},
      {"outside the picture", "46.5\t9.5\t0\r\n46.6\t9.5\t0\r\n", false},
      {"a long line", "47.5\t9.5\t0\r\n" + QByteArray(kRouteLineLimit + 1, '7') + "\r\n", true},
      {"a track counting too many", Track("m", "100000", "47.5,9.5,0,0\r\n"), false},
      // A piece toward such a point would never end.
      {"a latitude that is no finite number", "47.5\t9.5\t0\r\n1e999\t9.5\t0\r\n47.6\t9.5\t0\r\n", true},
      {"a latitude off the earth", "47.5\t9.5\t0\r\n95\t9.5\t0\r\n", true},
  };
  QStringList texts;
  for (const Case& c : cases) {
    const RouteReadResult r = Read(c.bytes);
    EXPECT_EQ(r.status, RouteReadStatus::kRefused) << c.what;
    const qsizetype at = r.message.indexOf(QStringLiteral("route.txt"));
    ASSERT_GT(at, 0) << c.what << ": " << r.message.toStdString();
    EXPECT_GE(r.message.front().unicode(), 0x600u) << c.what << ": the stored text comes first";
    EXPECT_EQ(r.message.endsWith(line2), c.namesLine2) << c.what << ": " << r.message.toStdString();
    texts << r.message.left(at);
  }
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_NE(texts[1], texts[2]);
  EXPECT_EQ(texts[0], texts[3]) << "no line to read, both";
  EXPECT_EQ(texts[4], texts[5]);
  for (int k = 0; k < 4; ++k) EXPECT_NE(texts[4], texts[k]);
  RouteReadRequest missing;
  missing.path = QStringLiteral("/no/such/route.plt");
  missing.frame = Frame();
  const RouteReadResult r = ReadRouteFile(missing);
  EXPECT_EQ(r.status, RouteReadStatus::kRefused);
  EXPECT_TRUE(r.message.contains(QStringLiteral("route.plt")));

  // The last line without a line break is read.
  EXPECT_EQ(Read("47.5\t9.5\t0\r\n47.5005\t9.5\t0").columns.Latitude.back(), 47.5005f);
  // A stop ends the reading.
  RouteReadRequest stopped;
  stopped.path = QStringLiteral("route.txt");
  stopped.frame = Frame();
  stopped.outputMode = true;
  stopped.pump = [] { return false; };
  EXPECT_EQ(ReadRouteBytes("47.5\t9.5\t0\r\n47.6\t9.5\t0\r\n", stopped).status, RouteReadStatus::kStopped);
}

}  // namespace
}  // namespace route

namespace route {
namespace {

// The demo route over the demo map (50 km around 47.45 N, 9.5 E): one run
// along the shore, Romanshorn to Bregenz, about 30 km at 100 m.
TEST(RouteFileTest, TheDemoRouteLiesOnTheDemoMap) {
  const QString path = QStringLiteral(ZV_TESTDATA_DIR "/../../demo/lakeshore.plt");
  geodesy::PictureFrame f;
  f.Pictype = 1;
  const float dLat = 25 / 111.2f, dLon = dLat / std::cos(47.45f * 3.14159265f / 180);
  f.lat1 = f.lat2 = 47.45f + dLat, f.lat3 = f.lat4 = 47.45f - dLat;
  f.lon1 = f.lon4 = 9.5f - dLon, f.lon2 = f.lon3 = 9.5f + dLon;
  f.width = f.height = 500;
  RouteReadRequest r;
  r.path = path;
  r.frame = f;
  const RouteReadResult result = ReadRouteFile(r);
  ASSERT_EQ(result.status, RouteReadStatus::kRead) << result.message.toStdString();
  EXPECT_EQ(result.kind, kTrackRoute);
  EXPECT_GT(result.columns.Count(), 250);
  EXPECT_LT(result.columns.Count(), 400);
  int runs = 0;
  for (uint8_t s : result.columns.SegmentStart) runs += s;
  EXPECT_EQ(runs, 1);
  for (float a : result.columns.FileAltitude) EXPECT_NEAR(a, 396, 10);
}

}  // namespace
}  // namespace route

namespace route {
namespace {

// The reader decodes lines from the file's bytes; a plain reference reads
// them as text, line by line, through the CSV reader and LeadingNumber, the
// way the format's rules are written. Both must give every line the same
// kind, factor, count and values, bit for bit, on random files mixing
// sentences, lists and tracks with blanks, quotes, stray CRs, signs,
// exponents, out-of-range numbers and code-page characters.
struct ReferenceLine {
  float lat = 0, lon = 0, alt = 0;
  bool segmentBreak = false;
};
struct ReferenceRead {
  RouteFileKind kind = kCoordinateList;
  double factor = 1;
  int32_t count = 0;
  std::vector<ReferenceLine> lines;
  bool offTheEarth = false;  // the reading ended at a line off the earth
};

ReferenceRead ReadAsText(const QByteArray& bytes) {
  ReferenceRead out;
  // CRs are the line ends of a text with no LF at all, and dropped in any other.
  const char end = bytes.contains('\r') && !bytes.contains('\n') ? '\r' : '\n';
  QStringList lines = core::CodePageToWide(bytes).split(QLatin1Char(end));
  if (bytes.endsWith(end)) lines.removeLast();
  for (QString& line : lines) line.remove(QLatin1Char('\r'));
  auto field = [](const QStringList& f, int n) { return n - 1 < f.size() ? f[n - 1] : QString(); };
  auto number = [&](const QStringList& f, int n) { return static_cast<float>(core::LeadingNumber(field(f, n))); };
  int32_t first = 0;
  if (field(core::ReadCsvRecord(lines.value(0), 2), 1).toUpper().startsWith(QLatin1String("OZI"))) {
    out.kind = kTrackRoute;
    for (int i = 1; i <= 5 && i < lines.size(); ++i) {
      const QString f1 = field(core::ReadCsvRecord(lines[i], 2), 1);
      if (f1.size() > 6 && DeclaresFeet(f1)) out.factor = kFeetToMetres;
      if (i == 5) out.count = core::RoundHalfEven(core::LeadingNumber(f1));
    }
    if (out.count == 0) out.count = kRouteFileLineLimit;
    first = 6;
  } else {
    for (const QString& line : lines) {
      const QString f1 = field(core::ReadCsvRecord(line, 2), 1);
      if (f1.isEmpty()) break;
      if (out.kind == kCoordinateList) {
        if (f1.toUpper().startsWith(QLatin1String("$GPRMC"))) out.kind = kRmcLog;
        if (f1.toUpper().startsWith(QLatin1String("$GPGGA"))) out.kind = kGgaLog;
      }
      ++out.count;
    }
  }
  if (out.count < 1 || out.count > kRouteFileLineLimit) return out;
  float lat = 0, lon = 0, alt = 0;
  for (int32_t i = 1; i <= out.count && first + i - 1 < lines.size(); ++i) {
    const QStringList f = core::ReadCsvRecord(lines[first + i - 1], out.kind == kCoordinateList ? 1 : 2);
    if (field(f, 1).isEmpty()) break;
    bool segmentBreak = false;
    if (out.kind == kCoordinateList) {
      // A latitude or longitude field of text (or none) makes the line no point.
      auto isText = [&](int n) {
        const QString t = field(f, n).trimmed();
        const qsizetype at = (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) ? 1 : 0;
        const qsizetype digit = at + (t.mid(at, 1) == QLatin1String(".") ? 1 : 0);
        return !(digit < t.size() && t[digit].isDigit() && t[digit].unicode() < 0x80);
      };
      const bool text = isText(1) || isText(2);
      lat = text ? 0 : number(f, 1), lon = text ? 0 : number(f, 2), alt = text ? 0 : number(f, 3);
    } else if (out.kind == kTrackRoute) {
      lat = number(f, 1), lon = number(f, 2);
      alt = static_cast<float>(number(f, 4) * out.factor);
      segmentBreak = number(f, 3) > 0;
    } else {
      const bool rmc = out.kind == kRmcLog;
      if (field(f, 1).toUpper().startsWith(rmc ? QLatin1String("$GPRMC") : QLatin1String("$GPGGA"))) {
        const int la = rmc ? 4 : 3;
        float newLat = 0, newLon = 0;
        if (DecodeNmeaAngle(field(f, la), 2, field(f, la + 1), newLat) &&
            DecodeNmeaAngle(field(f, la + 2), 3, field(f, la + 3), newLon))
          lat = newLat, lon = newLon;
      }
    }
    if (!IsOnTheEarth(lat, lon)) {
      out.offTheEarth = true;
      break;
    }
    out.lines.push_back(ReferenceLine{lat, lon, alt, segmentBreak});
  }
  return out;
}

QByteArray RandomFile(std::mt19937& random) {
  auto pick = [&](std::initializer_list<const char*> items) {
    return QByteArray(*(items.begin() + std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)));
  };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  // Numbers in the forms a reader meets, and some it should not.
  auto number = [&] {
    return pick({"4730.125", "00930.5", "47.5", "9.25", "-12.5", "+.5e3", ".5", "5.", "1e999", "-1e-400", "  47.1",
                 "\xA0" "47.2", "4\xC7" "7", "1E+2", "1e", "1e+", "-", "+", "", "N", "0", "0047.5000",
                 "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789.5",
                 "47.50000000000000000001", "\t48", "\"47.5\"", "4730.1 ", "35"});
  };
  auto hemisphere = [&] { return pick({"N", "S", "E", "W", "n", "e", "", " N", "NN", "\xCE"}); };
  auto nmea = [&] {
    QByteArray line = pick({"$GPRMC", "$GPGGA", "$gprmc", "$GpGga", "$GPGSV", "\xA0$GPRMC", "\"$GPRMC\"", "$GPRM"});
    const bool rmc = line.toUpper().contains("RMC");
    line += ",120000";
    if (rmc) line += ",A";
    line += "," + number() + "," + hemisphere() + "," + number() + "," + hemisphere();
    if (chance(50)) line += ",1,08,1.0,400,M";
    return line;
  };
  auto listLine = [&] { return number() + "\t" + number() + (chance(70) ? "\t" + number() : QByteArray()); };
  auto trackLine = [&] { return number() + "," + number() + "," + pick({"0", "1", "", "2.5", "-1"}) + "," + number(); };
  auto ending = [&] { return pick({"\r\n", "\n", "\r\r\n", "\r\n"}); };

  QByteArray file;
  const int kind = std::uniform_int_distribution<int>(0, 2)(random);
  if (kind == 2) {
    file += pick({"OziExplorer Track Point File Version 2.1", "ozi", "\"OZI\",x"}) + ending();
    file += "WGS 84" + ending();
    file += pick({"Altitude is in Feet", "Altitude is in metre", "feet", "Altitude in FEET  "}) + ending();
    file += "Reserved 3" + ending();
    file += "0,2,255,shore" + ending();
    file += pick({"0", "3", "12", "2.5", "-1"}) + ending();
  }
  const int lines = std::uniform_int_distribution<int>(0, 14)(random);
  for (int i = 0; i < lines; ++i) {
    QByteArray line = kind == 0 ? nmea() : kind == 1 ? listLine() : trackLine();
    if (chance(10)) line = kind == 0 ? listLine() : nmea();  // a stranger
    if (chance(5)) line.insert(std::uniform_int_distribution<qsizetype>(0, line.size())(random), '\r');
    if (chance(4)) line.clear();
    file += line;
    if (i + 1 < lines || chance(70)) file += ending();
  }
  return file;
}

TEST(RouteFileTest, BytesDecodeAsTheTextDoes) {
  std::mt19937 random(20261213);
  int nmea = 0, tracks = 0, lists = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    const QByteArray bytes = RandomFile(random);
    const ReferenceRead want = ReadAsText(bytes);
    std::vector<RouteLine> got;
    const RouteReadResult r = Read(bytes, 100, &got);
    const std::string where = "file " + std::to_string(round) + ": " + bytes.toPercentEncoding().toStdString();
    ASSERT_EQ(r.kind, want.kind) << where;
    if (want.count < 1 || want.count > kRouteFileLineLimit) {
      EXPECT_TRUE(got.empty()) << where;
      continue;
    }
    ASSERT_EQ(r.lines, want.count) << where;
    ASSERT_EQ(r.altitudeFactor, want.factor) << where;
    ASSERT_EQ(got.size(), want.lines.size()) << where;
    if (want.offTheEarth) {
      EXPECT_EQ(r.status, RouteReadStatus::kRefused) << where;
      ++refused;
    }
    for (size_t i = 0; i < got.size(); ++i) {
      // Bit for bit: the same float (NaN and infinities alike).
      auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
      ASSERT_TRUE(same(got[i].latitude, want.lines[i].lat)) << where << " line " << i << ": " << got[i].latitude
                                                              << " against " << want.lines[i].lat;
      ASSERT_TRUE(same(got[i].longitude, want.lines[i].lon)) << where << " line " << i;
      ASSERT_TRUE(same(got[i].altitude, want.lines[i].alt)) << where << " line " << i;
      ASSERT_EQ(got[i].segmentBreak, want.lines[i].segmentBreak) << where << " line " << i;
    }
    nmea += r.nmea, tracks += r.kind == kTrackRoute, lists += r.kind == kCoordinateList;
  }
  // The random files reached every kind.
  EXPECT_GT(nmea, 100);
  EXPECT_GT(tracks, 100);
  EXPECT_GT(lists, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace route
