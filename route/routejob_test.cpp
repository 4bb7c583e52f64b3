#include "route/routejob.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/startup.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/landcovertestcase.h"
#include "studies/polartestmap.h"
#include "studies/studystate.h"
#include "terrain/ports.h"
#include "terrain/profilestate.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// A quiet sink that is stopped at its n-th pump.
struct StopAtPump : core::QuietJobSink {
  explicit StopAtPump(int n) : at(n) {}
  void Pump() override {
    if (++pumps >= at) stopped = true;
  }
  int at;
};

class RouteJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    network::ResetNetworkState();
    network::ResetAntennaCache();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
    // The ridge map (flat at 100 m, a 1000 m ridge 4 km east of the
    // centre), the centre in its middle with a 10 m antenna.
    studies::testing::LoadRidgeMap();
    const auto& m = terrain::TerrainState().MapCorners;
    centreLat = (m.Lat[0] + m.Lat[2]) / 2;
    centreLon = (m.Lon[0] + m.Lon[1]) / 2;
    studies::testing::MakePolarNetwork(centreLat, centreLon, 10);
    network::NetworkState().Units[1].Name = QStringLiteral("Centre");
    network::NetworkState().Units[2].Name = QStringLiteral("Car");
    choices.centralUnit = 1;
    choices.mobileUnit = 2;
    choices.net = 1;
    choices.antennaFile = QStringLiteral("omni.ant");
    choices.azimuthText = QStringLiteral("0");
    choices.tiltText = QStringLiteral("0");
    choices.direction = 0;
    choices.stepMetres = 100;
    choices.caption = QStringLiteral("Route");
    choices.programFolder = QStringLiteral("/opt/zv");
    choices.frame.Pictype = 1;
    choices.frame.lon1 = m.Lon[0], choices.frame.lat1 = m.Lat[0], choices.frame.lon2 = m.Lon[1];
    choices.frame.lat2 = m.Lat[1], choices.frame.lon3 = m.Lon[2], choices.frame.lat3 = m.Lat[2];
    choices.frame.lon4 = m.Lon[3], choices.frame.lat4 = m.Lat[3];
    choices.frame.width = choices.frame.height = 401;
    // West to east, 1 km north of the centre, across the ridge.
    const double lat = centreLat + 0.009;
    choices.routeFile = dir.filePath(QStringLiteral("route.txt"));
    testsupport::WriteWholeFile(choices.routeFile, QStringLiteral("%1\t%2\t0\r\n%1\t%3\t0\r\n")
                                                       .arg(lat, 0, 'f', 6)
                                                       .arg(East(-100), 0, 'f', 6)
                                                       .arg(East(100), 0, 'f', 6)
                                                       .toLatin1());
  }
  void TearDown() override {
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    terrain::ResetLandCoverTable();
    core::StartupState().AntennaFolder.clear();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
  }
  double East(int cells) const { return centreLon + cells * 0.1 / (111.2 * std::cos(centreLat * 3.14159265 / 180)); }
  // The level of the first point east of a longitude.
  float LevelAt(const RoutePointTable& t, double lon) const {
    for (int i = 0; i < t.Count(); ++i)
      if (t.input.Longitude[size_t(i)] >= lon) return t.RelativeLevel[size_t(i)];
    return 0;
  }

  QTemporaryDir dir;
  double centreLat = 0, centreLon = 0;
  RouteJobChoices choices;
  core::QuietJobSink sink;
};

TEST_F(RouteJobTest, ARouteAcrossTheRidge) {
  const RouteJobResult r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  const RoutePointTable& t = r.table;
  EXPECT_NEAR(t.Count(), 201, 2);
  EXPECT_LT(LevelAt(t, East(60)), LevelAt(t, East(-60)) - 10) << "behind the ridge";
  EXPECT_NEAR(t.RouteDistance.back(), 20.0, 0.2);
  for (size_t i = 1; i < t.RouteDistance.size(); ++i) EXPECT_GE(t.RouteDistance[i], t.RouteDistance[i - 1]);
  for (uint8_t linked : t.Linked) EXPECT_EQ(linked, 1);
  EXPECT_NEAR(t.Azimuth.front(), 276, 2);
  // The job's program-wide values, and the last point's link left behind.
  const network::NetworkStateRecord& net = network::NetworkState();
  EXPECT_EQ(net.StudyTxUnit, 1);
  EXPECT_EQ(net.StudyRxUnit, 2);
  EXPECT_EQ(net.StudyNet, 1);
  EXPECT_EQ(studies::StudyState().CoverageDirection, 0);
  EXPECT_FALSE(r.centralReceives);
  EXPECT_FLOAT_EQ(float(terrain::ProfileState().ProfileLengthKm), t.Distance.back());
  EXPECT_EQ(net.Units[2].Latitude, float(centreLat + 0.01)) << "the mobile unit is never moved";
}

// A central antenna more than 3,000 m above the ground: the model refuses
// every point, whose level then reads some 900 dB below the threshold. The
// job counts the points of its result, also when it writes a table, for the
// window to say so.
TEST_F(RouteJobTest, PointsTheModelRefusesAreCounted) {
  RouteJobResult r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  EXPECT_EQ(r.pointsRefused, 0);
  network::NetworkState().AntennaHeightOverride(1, 1) = 3000.5f;
  r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  EXPECT_GT(r.table.Count(), 100);
  EXPECT_EQ(r.pointsRefused, r.table.Count());
  choices.outputFile = dir.filePath(QStringLiteral("RouteData.txt"));
  r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  EXPECT_EQ(r.outputRows, 2);
  EXPECT_EQ(r.pointsRefused, r.table.Count());
}

TEST_F(RouteJobTest, TheTableAndTheKml) {
  choices.outputFile = dir.filePath(QStringLiteral("RouteData.txt"));
  RouteJobResult r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  EXPECT_EQ(r.outputRows, 2);
  const QByteArray table = testsupport::ReadWholeFile(choices.outputFile);
  EXPECT_EQ(table.count("\r\n"), 12);
  EXPECT_TRUE(table.endsWith("\t2\r\n"));

  choices.outputFile = dir.filePath(QStringLiteral("route.KML"));
  r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  QXmlStreamReader x(testsupport::ReadWholeFile(choices.outputFile));
  int points = 0, lines = 0;
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement) {
      points += x.name() == QLatin1String("Point");
      lines += x.name() == QLatin1String("LineString");
    }
  EXPECT_FALSE(x.hasError());
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(points, r.table.Count());

  // The route file itself is never the output.
  choices.outputFile = choices.routeFile;
  const QByteArray route = testsupport::ReadWholeFile(choices.routeFile);
  r = ProcessJob(choices, sink);
  EXPECT_TRUE(r.message.contains(QStringLiteral("route.txt"))) << r.message.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(choices.routeFile), route);
}

TEST_F(RouteJobTest, ChoicesThatDoNotStartAndAStop) {
  RouteJobChoices same = choices;
  same.mobileUnit = 1;
  same.outputFile = dir.filePath(QStringLiteral("same.txt"));
  EXPECT_EQ(ProcessJob(same, sink).status, RouteJobStatus::kNoResult);
  EXPECT_FALSE(QFile::exists(same.outputFile));
  RouteJobChoices noNet = choices;
  noNet.net = 0;
  EXPECT_EQ(ProcessJob(noNet, sink).status, RouteJobStatus::kNoResult);
  RouteJobChoices text = choices;
  text.azimuthText = QStringLiteral("north");
  EXPECT_EQ(ProcessJob(text, sink).status, RouteJobStatus::kRefused);

  // Worst case with the weaker direction toward the centre.
  network::NetworkState().Systems[1].RxThreshold = -90;  // the centre hears worse
  RouteJobChoices worst = choices;
  worst.direction = 2;
  EXPECT_TRUE(ProcessJob(worst, sink).centralReceives);

  RouteJobChoices stopped = choices;
  stopped.outputFile = dir.filePath(QStringLiteral("stopped.txt"));
  // The first pump comes with the reading, the next as the rows are written:
  // either way the file is a complete table of the rows written (none).
  for (int stopAt : {1, 2}) {
    StopAtPump stop(stopAt);
    QFile::remove(stopped.outputFile);
    EXPECT_EQ(ProcessJob(stopped, stop).status, RouteJobStatus::kStopped) << stopAt;
    EXPECT_EQ(stop.pumps, stopAt);
    const QByteArray table = testsupport::ReadWholeFile(stopped.outputFile);
    EXPECT_EQ(table.count("\r\n"), 10) << stopAt;
    EXPECT_TRUE(table.endsWith("\t0\r\n")) << stopAt;
  }
}

// A net whose band read from a file is 0 or below: the model refuses every
// point and the job showed a route with no link at all, without a word. It
// is refused with the frequencies, before the route is read or a file
// written; the lowest band the model takes still runs.
TEST_F(RouteJobTest, ANetWithoutAUsableFrequencyIsSaidAndNothingIsComputed) {
  choices.outputFile = dir.filePath(QStringLiteral("RouteData.txt"));
  network::NetRecord& n = network::NetworkState().Nets[1];
  for (const float mhz : {0.0f, -450.0f, std::nanf("")}) {
    SCOPED_TRACE(mhz);
    n.MinFrequency = n.MaxFrequency = mhz;
    core::QuietJobSink quiet;
    const RouteJobResult r = ProcessJob(choices, quiet);
    EXPECT_EQ(r.status, RouteJobStatus::kRefused);
    ASSERT_EQ(quiet.messages.size(), 1u);
    EXPECT_TRUE(quiet.messages[0].contains(QStringLiteral(" MHz"))) << quiet.messages[0].toStdString();
    EXPECT_EQ(r.message, quiet.messages[0]);
    EXPECT_EQ(r.table.Count(), 0);
    EXPECT_FALSE(QFile::exists(choices.outputFile));
  }
  n.MinFrequency = 0.0f, n.MaxFrequency = 41.0f;  // a mean of 20.5 MHz
  const RouteJobResult r = ProcessJob(choices, sink);
  EXPECT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
}

}  // namespace
}  // namespace route

namespace route {
namespace {

// Profiles from the elevation files with none configured, no link computed
// where data are missing: every point stays without a link, the job still
// ends with its route.
TEST_F(RouteJobTest, ADirectSourceWithoutDataGivesNoLinks) {
  terrain::TerrainState().DirectElevationSource = 2;
  // 1 km: each point looks for its files.
  testsupport::WriteWholeFile(choices.routeFile, QStringLiteral("%1\t%2\t0\r\n%1\t%3\t0\r\n")
                                                     .arg(centreLat + 0.009, 0, 'f', 6)
                                                     .arg(East(10), 0, 'f', 6)
                                                     .arg(East(20), 0, 'f', 6)
                                                     .toLatin1());
  const RouteJobResult r = ProcessJob(choices, sink);
  ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
  EXPECT_EQ(r.table.Count(), 11);
  for (uint8_t linked : r.table.Linked) EXPECT_EQ(linked, 0);
  EXPECT_NEAR(r.table.RouteDistance.back(), 1.0f, 0.01);
}

}  // namespace
}  // namespace route

namespace route {
namespace {

TEST_F(RouteJobTest, OneTwoAndEightThreadsGiveTheSameTableFilesAndModelRecord) {
  struct Run {
    RoutePointTable table;
    QByteArray kml;
    ::ModelRecord record{};
  };
  // The table's route: 60 lines across the ridge, some repeating the line
  // before (computed once, written twice), one at 0, 0 (no row).
  QByteArray lines;
  for (int i = 0; i < 60; ++i) {
    const int k = i % 7 == 3 ? i - 1 : i;
    lines += i == 20 ? QByteArray("0\t0\t0\r\n")
                     : QStringLiteral("%1\t%2\t%3\r\n")
                           .arg(centreLat + 0.009 + k * 0.0003, 0, 'f', 6)
                           .arg(East(-100 + 3 * k), 0, 'f', 6)
                           .arg(k * 2)
                           .toLatin1();
  }
  RouteJobChoices tableChoices = choices;
  tableChoices.routeFile = dir.filePath(QStringLiteral("lines.txt"));
  testsupport::WriteWholeFile(tableChoices.routeFile, lines);
  std::vector<Run> runs;
  std::vector<QByteArray> tables;
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    choices.outputFile = dir.filePath(QStringLiteral("route%1.kml").arg(threads));
    const RouteJobResult r = ProcessJob(choices, sink);
    ASSERT_EQ(r.status, RouteJobStatus::kDone) << threads;
    runs.push_back({r.table, testsupport::ReadWholeFile(choices.outputFile), radiolink::LinkState().ModelRecord});
    tableChoices.outputFile = dir.filePath(QStringLiteral("route%1.txt").arg(threads));
    const RouteJobResult t = ProcessJob(tableChoices, sink);
    ASSERT_EQ(t.status, RouteJobStatus::kDone) << threads;
    EXPECT_EQ(t.outputRows, 59);
    tables.push_back(testsupport::ReadWholeFile(tableChoices.outputFile));
    EXPECT_EQ(tables.back().count("\r\n"), 9 + 59 + 1);
  }
  core::StudyThreads() = 0;
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_EQ(tables[2], tables[0]);
  // A repeated line gives the row before it again, odometer and all.
  const QList<QByteArray> rows = tables[0].split('\n');
  EXPECT_EQ(rows[9 + 3], rows[9 + 2]);
  EXPECT_NE(rows[9 + 4], rows[9 + 3]);
  for (size_t k = 1; k < runs.size(); ++k) {
    EXPECT_EQ(runs[k].table.RelativeLevel, runs[0].table.RelativeLevel);
    EXPECT_EQ(runs[k].table.Distance, runs[0].table.Distance);
    EXPECT_EQ(runs[k].table.ElevationAngle, runs[0].table.ElevationAngle);
    EXPECT_EQ(runs[k].table.PropagationMode, runs[0].table.PropagationMode);
    EXPECT_EQ(runs[k].table.RouteDistance, runs[0].table.RouteDistance);
    EXPECT_EQ(runs[k].kml, runs[0].kml);
    EXPECT_EQ(std::memcmp(&runs[k].record, &runs[0].record, sizeof(::ModelRecord)), 0);
  }
}

}  // namespace
}  // namespace route

namespace route {
namespace {

// The altitudes of every coordinate in a KML text (the third value of each
// "lon,lat,alt" triple).
std::vector<double> KmlAltitudes(const QByteArray& kml) {
  std::vector<double> out;
  QXmlStreamReader x(kml);
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("coordinates"))
      for (const QString& triple : x.readElementText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(triple.section(QLatin1Char(','), 2, 2).toDouble());
  return out;
}

// With an altitude threshold (fix_elev_thr.dat) a mobile antenna height at or
// above it is the antenna's altitude, as the model takes it: the KML's
// points and lines stand there, not that far above the file's altitude. A
// height below the threshold stays over the file's altitude.
TEST_F(RouteJobTest, TheKmlTakesAMobileHeightAtTheAltitudeThresholdAsItsAltitude) {
  const double lat = centreLat + 0.009;
  testsupport::WriteWholeFile(choices.routeFile, QStringLiteral("%1\t%2\t300\r\n%1\t%3\t300\r\n")
                                                     .arg(lat, 0, 'f', 6)
                                                     .arg(East(-10), 0, 'f', 6)
                                                     .arg(East(10), 0, 'f', 6)
                                                     .toLatin1());
  choices.outputFile = dir.filePath(QStringLiteral("route.kml"));
  const float threshold = core::StartupState().FixedElevationThreshold;
  core::StartupState().FixedElevationThreshold = 1000;
  struct Case {
    float height;
    double altitude;
  };
  for (const Case& c : {Case{2500, 2500}, Case{20, 320}}) {
    network::NetworkState().AntennaHeightOverride(1, 2) = c.height;
    const RouteJobResult r = ProcessJob(choices, sink);
    ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
    const std::vector<double> altitudes = KmlAltitudes(testsupport::ReadWholeFile(choices.outputFile));
    ASSERT_GT(altitudes.size(), 2u);
    for (double a : altitudes) EXPECT_DOUBLE_EQ(a, c.altitude) << c.height;
  }
  core::StartupState().FixedElevationThreshold = threshold;
}

// The altitude mode of every line placemark of a route KML.
QStringList KmlLineModes(const QByteArray& kml) {
  QStringList out;
  QXmlStreamReader x(kml);
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("altitudeMode"))
      out << x.readElementText();
  return out;
}

// An NMEA log, or a list without an altitude column, gives no altitude: the
// link stands the mobile unit on the ground (100 m here), yet its line was
// written at the antenna's height over the sea (2 m absolute), so an earth
// browser drew the route 98 m under the ground, hidden (in the hills of a
// real map, hundreds of metres). Its line stands at the antenna's height
// over the ground. A height taken as an altitude, a file with altitudes, and
// a list without them whose altitude (0) the link was asked to take, keep
// absolute altitudes.
TEST_F(RouteJobTest, TheKmlLineOfARouteWithoutAltitudesStandsOverTheGround) {
  // 1 km north of the centre, from 1 km west to 1 km east, as RMC sentences.
  auto minutes = [](double degrees, int digits) {
    const int whole = int(degrees);
    return QStringLiteral("%1%2").arg(whole, digits, 10, QLatin1Char('0')).arg((degrees - whole) * 60, 7, 'f', 4, QLatin1Char('0'));
  };
  const double lat = centreLat + 0.009;
  const QString rmc = QStringLiteral("$GPRMC,120000,A,%1,N,%2,E,0.0,0.0,010126,,*00\r\n");
  const QByteArray nmea = (rmc.arg(minutes(lat, 2), minutes(East(-10), 3)) + rmc.arg(minutes(lat, 2), minutes(East(10), 3))).toLatin1();
  const QByteArray list = QStringLiteral("%1\t%2\t300\r\n%1\t%3\t300\r\n")
                              .arg(lat, 0, 'f', 6)
                              .arg(East(-10), 0, 'f', 6)
                              .arg(East(10), 0, 'f', 6)
                              .toLatin1();
  const QByteArray bare = QStringLiteral("%1\t%2\r\n%1\t%3\r\n")
                              .arg(lat, 0, 'f', 6)
                              .arg(East(-10), 0, 'f', 6)
                              .arg(East(10), 0, 'f', 6)
                              .toLatin1();
  choices.outputFile = dir.filePath(QStringLiteral("route.kml"));
  const float threshold = core::StartupState().FixedElevationThreshold;
  struct Case {
    const char* what;
    QByteArray route;
    float threshold;
    bool fileElevation;
    QString mode;
    double lineAltitude;
    float ground;  // where the link stood the mobile unit
  } cases[] = {
      {"an NMEA log: over the ground", nmea, 0, false, QStringLiteral("relativeToGround"), 2, 100},
      {"an NMEA log, the file's altitude asked", nmea, 0, true, QStringLiteral("relativeToGround"), 2, 100},
      {"an NMEA log, the height an altitude", nmea, 1, false, QStringLiteral("absolute"), 2, 100},
      {"a list without altitudes", bare, 0, false, QStringLiteral("relativeToGround"), 2, 100},
      {"a list without altitudes, the file's altitude asked", bare, 0, true, QStringLiteral("absolute"), 2, 0},
      {"a list with altitudes", list, 0, false, QStringLiteral("absolute"), 302, 100},
  };
  for (const Case& c : cases) {
    testsupport::WriteWholeFile(choices.routeFile, c.route);
    core::StartupState().FixedElevationThreshold = c.threshold;
    choices.useFileElevation = c.fileElevation;
    const RouteJobResult r = ProcessJob(choices, sink);
    ASSERT_EQ(r.status, RouteJobStatus::kDone) << c.what << ": " << r.message.toStdString();
    const QByteArray kml = testsupport::ReadWholeFile(choices.outputFile);
    EXPECT_EQ(KmlLineModes(kml).join(QLatin1Char(' ')).toStdString(), c.mode.toStdString()) << c.what;
    const std::vector<double> altitudes = KmlAltitudes(kml);
    ASSERT_GT(altitudes.size(), 2u) << c.what;
    EXPECT_DOUBLE_EQ(altitudes[0], c.lineAltitude) << c.what;
    EXPECT_DOUBLE_EQ(altitudes[1], c.lineAltitude) << c.what;
    EXPECT_EQ(r.table.Elevation.front(), c.ground) << c.what << ": the link's mobile end";
  }
  core::StartupState().FixedElevationThreshold = threshold;
}

// A route over real terrain with land cover (studies/landcovertestcase.h)
// from unit 3 and its sector (250 degrees, tilt 2) to the mobile unit, from
// the high city across pasture into the mixed forest, with profiles from the
// map grid and from the elevation files: the levels agree with a computation
// written apart from the program (the profile sampled as the route samples it,
// the class of each point from the map's grid or read from the land-cover
// tile at the point, the model of zvwdlx32, the sector's gain from its
// file), which agreed at all 37 points of both. The table splits the clutter
// loss by class: urban in the city, forest in the forest.
TEST_F(RouteJobTest, ARouteOverLandCoverAgreesWithAnOutsideComputation) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(studies::testing::LoadLandCoverCase(QFileInfo(tile).absolutePath(), dir.path()));
  const auto& m = terrain::TerrainState().MapCorners;
  choices.centralUnit = 3;
  choices.antennaFile = QStringLiteral("sector.ant");
  choices.azimuthText = QStringLiteral("250");
  choices.tiltText = QStringLiteral("2");
  choices.stepMetres = 500;
  choices.frame.lon1 = m.Lon[0], choices.frame.lat1 = m.Lat[0], choices.frame.lon2 = m.Lon[1];
  choices.frame.lat2 = m.Lat[1], choices.frame.lon3 = m.Lon[2], choices.frame.lat3 = m.Lat[2];
  choices.frame.lon4 = m.Lon[3], choices.frame.lat4 = m.Lat[3];
  choices.frame.width = choices.frame.height = 201;
  ASSERT_TRUE(testsupport::WriteWholeFile(choices.routeFile, "47.145000\t9.250000\t0\r\n47.270000\t9.400000\t0\r\n"));
  struct Source {
    int16_t direct;
    float level0, level10, level30;  // dB over the threshold at points 0, 10 and 30
  };
  for (const Source& s : {Source{0, -88.087379f, -37.100597f, -80.731590f}, Source{1, -88.030655f, -37.185593f, -81.300140f}}) {
    terrain::TerrainState().DirectElevationSource = s.direct;
    const RouteJobResult r = ProcessJob(choices, sink);
    ASSERT_EQ(r.status, RouteJobStatus::kDone) << r.message.toStdString();
    ASSERT_EQ(r.table.Count(), 37) << s.direct;
    EXPECT_NEAR(r.table.RelativeLevel[0], s.level0, 1e-4) << s.direct;
    EXPECT_NEAR(r.table.RelativeLevel[10], s.level10, 1e-4) << s.direct;
    EXPECT_NEAR(r.table.RelativeLevel[30], s.level30, 1e-4) << s.direct;
  }
  terrain::TerrainState().DirectElevationSource = 0;
  choices.outputFile = dir.filePath(QStringLiteral("table.txt"));
  ASSERT_EQ(ProcessJob(choices, sink).status, RouteJobStatus::kDone);
  const QByteArray table = testsupport::ReadWholeFile(choices.outputFile);
  EXPECT_TRUE(table.contains("\t39.4\t0.0\r\n")) << "urban loss in the high city";
  EXPECT_TRUE(table.contains("\t0.0\t13.8\r\n")) << "forest loss in the mixed forest";
}

}  // namespace
}  // namespace route
