#include "route/routefile.h"

#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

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

TEST(RouteFileTest, WhatTheReaderRefusesNamesTheFile) {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* named;
  } cases[] = {
      {"empty", "", "no route lines"},
      {"outside the picture", "46.5\t9.5\t0\r\n46.6\t9.5\t0\r\n", "fewer than two"},
      {"a long line", "47.5\t9.5\t0\r\n" + QByteArray(kRouteLineLimit + 1, '7') + "\r\n", "line 2"},
      {"a track counting too many", Track("m", "100000", "47.5,9.5,0,0\r\n"), "no route lines"},
  };
  for (const Case& c : cases) {
    const RouteReadResult r = Read(c.bytes);
    EXPECT_EQ(r.status, RouteReadStatus::kRefused) << c.what;
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("route.txt: "))) << c.what << ": " << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.named))) << c.what << ": " << r.message.toStdString();
  }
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
