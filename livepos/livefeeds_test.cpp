// The feeds that the stand-ins beside these tests serve when the program is
// run by hand on the demo project: a GPS track across the lake from
// Romanshorn toward Lindau (testdata/lake_track.nmea, one RMC sentence per
// line) and three APRS stations inside the demo map
// (testdata/demo_stations.aprs, APRS-IS lines). They are made here, held
// against our own assembler and parsers, and compared with the files;
// ZV_WRITE_LIVE_FEEDS=1 writes the files anew.
//   python3 livepos/testdata/gps_feeder.py   (a sentence every 0.5 s over TCP)
//   python3 livepos/testdata/aprs_server.py  (an APRS-IS server)
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "livepos/aprs.h"
#include "livepos/nmea.h"

namespace livepos {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKmPerDegreeLatitude = 111.32;

// The demo map: 50 km around 47.45 N, 9.50 E.
bool InsideDemoMap(double lat, double lon) {
  const double halfLat = 25 / kKmPerDegreeLatitude;
  const double halfLon = 25 / (kKmPerDegreeLatitude * std::cos(47.45 * kPi / 180));
  return std::fabs(lat - 47.45) < halfLat && std::fabs(lon - 9.50) < halfLon;
}

std::string Format(const char* format, auto... values) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// "$" body "*" and the XOR of the body as two hex digits.
std::string Sentence(const std::string& body) {
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X", x);
}

// Degrees as NMEA's degrees and decimal minutes.
std::string NmeaAngle(double degrees, int degreeDigits) {
  const double a = std::fabs(degrees);
  const int whole = int(a);
  return Format(degreeDigits == 2 ? "%02d%06.3f" : "%03d%06.3f", whole, (a - whole) * 60);
}

struct TrackPoint {
  double lat, lon;
};

// A boat at 20 knots from the harbour of Romanshorn toward Lindau, one fix
// every 10 s of GPS time from 09:00:00 UTC on 13 December 2026.
std::vector<std::string> LakeTrack(std::vector<TrackPoint>* points = nullptr) {
  const TrackPoint from{47.5656, 9.3789}, to{47.5460, 9.6840};
  const double kmPerLon = kKmPerDegreeLatitude * std::cos(from.lat * kPi / 180);
  const double north = (to.lat - from.lat) * kKmPerDegreeLatitude, east = (to.lon - from.lon) * kmPerLon;
  const double km = std::hypot(north, east);
  const double knots = 20, stepKm = knots * 1.852 * 10 / 3600;
  double course = std::atan2(east, north) * 180 / kPi;
  if (course < 0) course += 360;
  std::vector<std::string> out;
  const int steps = int(km / stepKm);
  for (int i = 0; i <= steps; ++i) {
    const double f = double(i) / steps;
    const TrackPoint p{from.lat + f * (to.lat - from.lat), from.lon + f * (to.lon - from.lon)};
    if (points) points->push_back(p);
    const int t = 9 * 3600 + 10 * i;
    out.push_back(Sentence(Format("GPRMC,%02d%02d%02d,A,", t / 3600, t / 60 % 60, t % 60) + NmeaAngle(p.lat, 2) +
                           ",N," + NmeaAngle(p.lon, 3) + Format(",E,%05.1f,%05.1f,131226,002.9,E", knots, course)));
  }
  return out;
}

struct Station {
  const char* call;
  double lat, lon;
};
const Station kStations[] = {
    {"HB9ZV-9", 47.5850, 9.4733},   // a car by the lake, north of Romanshorn
    {"DL1ZV-7", 47.5500, 9.6900},   // a house at Lindau
    {"OE9ZV", 47.4300, 9.7500},     // a station south of Bregenz, compressed
};

// Four base-91 digits, as compressed positions write them.
std::string Base91(long value) {
  std::string s(4, ' ');
  for (int i = 3; i >= 0; --i) {
    s[size_t(i)] = char(33 + value % 91);
    value /= 91;
  }
  return s;
}

// The APRS-IS lines: a plain position, one with a time stamp, a compressed one.
std::vector<std::string> DemoStations() {
  auto plainLat = [](double lat) { return NmeaAngle(lat, 2).substr(0, 7) + "N"; };
  auto plainLon = [](double lon) { return NmeaAngle(lon, 3).substr(0, 8) + "E"; };
  const Station& a = kStations[0];
  const Station& b = kStations[1];
  const Station& c = kStations[2];
  return {
      std::string(a.call) + ">APRS,TCPIP*,qAC,T2ZV:!" + plainLat(a.lat) + "/" + plainLon(a.lon) + ">Ferry car",
      std::string(b.call) + ">APRS,WIDE1-1,qAR,DB0ZV:@131005z" + plainLat(b.lat) + "/" + plainLon(b.lon) +
          "-Home station",
      std::string(c.call) + ">APRS,TCPIP*,qAC,T2ZV:=/" + Base91(std::lround((90 - c.lat) * 380926)) +
          Base91(std::lround((180 + c.lon) * 190463)) + "k" + "  " + "G" + "Hill truck",
  };
}

std::string FileText(const char* name) {
  QFile f(QStringLiteral(ZV_TESTDATA_DIR "/") + QString::fromLatin1(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The file as the stand-ins read it, or written anew on request.
void CompareOrWrite(const char* name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  if (qEnvironmentVariableIsSet("ZV_WRITE_LIVE_FEEDS")) {
    QFile f(QStringLiteral(ZV_TESTDATA_DIR "/") + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
  }
  EXPECT_EQ(FileText(name), text) << name << ": ZV_WRITE_LIVE_FEEDS=1 writes it anew";
}

TEST(LiveFeeds, TheLakeTrackIsAcceptedAndStaysOnTheDemoMap) {
  std::vector<TrackPoint> points;
  const std::vector<std::string> track = LakeTrack(&points);
  ASSERT_GT(track.size(), 200u);  // about 23 km at 103 m a fix
  NmeaAssembler assembler;
  size_t i = 0;
  for (const std::string& s : track) {
    const std::string bytes = s + "\r\n";
    assembler.Feed(bytes.data(), bytes.size(), [&](std::string_view sentence, bool checksumMatches) {
      EXPECT_TRUE(checksumMatches) << s;
      const NmeaFix fix =
          ParseNmeaSentence(QString::fromLatin1(sentence.data(), qsizetype(sentence.size())), false, "deg");
      ASSERT_TRUE(fix.accepted) << s;
      EXPECT_NEAR(fix.latitude, points[i].lat, 1e-4);
      EXPECT_NEAR(fix.longitude, points[i].lon, 1e-4);
      EXPECT_TRUE(InsideDemoMap(fix.latitude, fix.longitude));
      EXPECT_TRUE(fix.statusText.contains(QStringLiteral("037.0km/hr"))) << fix.statusText.toStdString();
      ++i;
    });
  }
  EXPECT_EQ(i, track.size());
  CompareOrWrite("lake_track.nmea", track);
}

TEST(LiveFeeds, TheThreeStationsParseToTheirPlacesInsideTheDemoMap) {
  const std::vector<std::string> lines = DemoStations();
  ASSERT_EQ(lines.size(), 3u);
  const int16_t icons[] = {1, 24, 12};  // the symbols ">", "-" and "k" of the primary table
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // As the line assembly gives it: the ending byte of the line before first.
    const std::string line = "\n" + lines[i] + "\r";
    const auto r = ParseAprsPacket({reinterpret_cast<const uint8_t*>(line.data()), line.size()});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->source, QString::fromLatin1(kStations[i].call));
    ASSERT_TRUE(r->hasPosition);
    EXPECT_NEAR(r->latitude, kStations[i].lat, 2e-4);
    EXPECT_NEAR(r->longitude, kStations[i].lon, 2e-4);
    EXPECT_TRUE(InsideDemoMap(r->latitude, r->longitude));
    EXPECT_EQ(r->icon, icons[i]);
  }
  CompareOrWrite("demo_stations.aprs", lines);
}

}  // namespace
}  // namespace livepos
