// The demo project's links in the whole program against figures computed
// outside it: radiolink/testdata/demolinks.py reads the network file and the
// SRTM tile with Python alone, calls the propagation model through ctypes on
// a profile of its own, and wrote demolinks.tsv (and demopolar.tsv and
// demoroute.tsv). Here each of those links goes the link window's road (the
// profile, the budget, the model and the report, BuildLinkReport) and the
// link status pass that the network drawing and the network report read
// (ComputeAllLinks); a polar coverage and the route go the studies' and the
// route's own roads; and every figure is held to the outside one within a
// tolerance said beside it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/outsidetables.h"
#include "apps/zvwirn/programtest.h"
#include "core/jobsink.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkreport.h"
#include "radiolink/linkstate.h"
#include "radiolink/linkstatus.h"
#include "radiolink/recordingcanvas.h"
#include "route/routejob.h"
#include "studies/polarcoverage.h"
#include "terrain/profilestate.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;

using OutsideLink = zvwirn::testing::OutsideRow;

// The numbers of a report line that stand before the unit given ("dB",
// "km"), in order.
std::vector<double> NumbersBefore(const QString& text, const QString& unit) {
  std::vector<double> numbers;
  QRegularExpression number(QStringLiteral("(-?\\d+\\.\\d+) ?") + QRegularExpression::escape(unit) +
                            QStringLiteral("(?![A-Za-z])"));
  for (auto it = number.globalMatch(text); it.hasNext();) numbers.push_back(it.next().captured(1).toDouble());
  return numbers;
}

// Tolerances, with what forces each. The outside figures sample the same map
// cells the program samples (each the tile's bilinear height at its place,
// in whole metres) and give the model the map's length, so terrain and loss
// agree to rounding; the outside geometry (distance, bearings, elevation
// angles) is the WGS84 ellipsoid's, where the program's is a sphere of
// 6367 km and the map's grid.
struct Tolerances {
  // The program's length is the grid's: cells square on the ground at the
  // map's centre on the sphere. Across the demo map (47.23 to 47.67 N) an
  // east-west cell is 0.38 % longer or shorter on the ground at the map's
  // edges than at its centre, and the ellipsoid's radius across the
  // meridian there is 6390 km (0.36 % above the sphere's), along it 6370 km:
  // at most 0.8 % (0.63 % seen, Saentis to Hoher Kasten).
  double distanceShare = 0.008;
  // Bearings on a sphere against the ellipsoid: the meridian and the
  // parallel are curved 0.31 % apart near 47 degrees, which turns a bearing
  // by at most 0.31 % / 2 of a radian (0.09 degrees), at 45 degrees off a
  // meridian.
  double bearingDeg = 0.1;
  // Elevation angles over a sphere of the ellipsoid's radius at the ends'
  // latitudes (6367 km), where the ground curves across the meridian with a
  // radius of 6390 km: the horizontal distance is up to 0.36 % short, which
  // steepens atan(dh / d) by 0.36 % of sin(2 el) / 2 of a radian, 0.050
  // degrees at the demo's steepest link (Bregenz to the Pfaender, 14.5
  // degrees, seen 0.0495).
  double elevationDeg = 0.06;
  // Heights: a map cell whose place falls on a half metre of the tile's
  // height rounds the other way in the program's single-precision place
  // (23 of 83,500 cells of the demo map, each by 1 m).
  double heightM = 1.0;
  // The mean of a profile's heights: one such cell moves it by a few hundredths.
  double meanHeightM = 0.05;
  // Pattern gains are taken at the angle off the boresight rounded to 0.1
  // degree, so angles within the elevation tolerance may round to
  // neighbouring tenths: the steepest slope the demo's links look through,
  // the collinear's below the horizon at the Pfaender, changes by 0.19 dB
  // in that tenth (Bregenz to the Pfaender, seen 0.19).
  double gainDb = 0.2;
  // The model's loss, on the same profile to 0.1 m and the same inputs, the
  // points' places single-precision in the program: seen within 0.0001 dB.
  double lossDb = 0.05;
  // Fresnel clearance ratios on the same profile and length: the zone's
  // radius from the program's constant 0.001827906 against the speed of light
  // (0.08 %) and the bulge from 12.75 against twice the sphere's 6.367
  // (0.13 %): 0.006 at the demo's largest ratio, 6.7.
  double clearanceF1 = 0.02;
  // Places of a picture's pixels: the demo picture's corners come from its
  // companion files, to 5 decimals of a degree.
  double placeDeg = 1e-5;
};

// The demo opened in the whole program beside the outside figures of one of
// the script's tables; skipped where the tile the figures come from is absent.
class DemoOutsideTest : public zvwirn::testing::OutsideTablesTest {
 protected:
  const Tolerances tol;
};

TEST_F(DemoOutsideTest, DemoLinksAgreeWithFiguresComputedOutside) {
  const std::vector<OutsideLink> outside = Outside("demolinks.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  const network::NetworkStateRecord& model = network::NetworkState();
  const QString totalLoss = core::ResolveText("062A064406410627062A002006A9064406CC002006270646062A0634062706310020");

  for (const OutsideLink& o : outside) {
    int16_t a = int16_t(o.Int("a")), b = int16_t(o.Int("b")), n = int16_t(o.Int("net"));
    SCOPED_TRACE(QStringLiteral("net %1, %2 to %3").arg(n).arg(model.Units[size_t(a)].Name.trimmed(),
                                                            model.Units[size_t(b)].Name.trimmed()).toStdString());
    radiolink::testing::RecordingCanvas canvas(800, 300);
    ASSERT_EQ(radiolink::BuildLinkReport(canvas, a, b, n), o.Int("intervals"));
    const terrain::ProfileStateRecord& p = terrain::ProfileState();
    const radiolink::LinkStateRecord& link = radiolink::LinkState();
    const radiolink::LinkProfileStateRecord& drawn = radiolink::LinkProfileState();
    const ModelRecord& m = link.ModelRecord;

    // Geometry.
    EXPECT_NEAR(p.ProfileLengthKm, o["dist_km"], tol.distanceShare * o["dist_km"]);
    EXPECT_NEAR(link.LinkAzimuthAB, o["az_ab"], tol.bearingDeg);
    EXPECT_NEAR(link.LinkAzimuthBA, o["az_ba"], tol.bearingDeg);
    EXPECT_NEAR(link.LinkElevationAB, o["el_ab"], tol.elevationDeg);
    EXPECT_NEAR(link.LinkElevationBA, o["el_ba"], tol.elevationDeg);

    // The terrain: its range, its mean and nine points along it.
    const int intervals = o.Int("intervals");
    EXPECT_NEAR(p.ProfileMinElevation, o["min_elev"], tol.heightM);
    EXPECT_NEAR(p.ProfileMaxHeight, o["max_elev"], tol.heightM);
    double sum = 0;
    for (int i = 0; i <= intervals; ++i) sum += p.ElevationProfile[size_t(i + 3)];
    EXPECT_NEAR(sum / (intervals + 1), o["profile_sum"] / (intervals + 1), tol.meanHeightM);
    ASSERT_EQ(o.profileAt.size(), 9u);
    for (int k = 0; k <= 8; ++k)
      EXPECT_NEAR(p.ElevationProfile[size_t(intervals * k / 8 + 3)], o.profileAt[size_t(k)], tol.heightM) << "point " << k;

    // The budget and the model.
    EXPECT_NEAR(link.LinkGainA, o["gain_a"], tol.gainDb);
    EXPECT_NEAR(link.LinkGainB, o["gain_b"], tol.gainDb);
    EXPECT_NEAR(link.AllowedLossAB, o["allowed_ab"], 2 * tol.gainDb);
    EXPECT_NEAR(link.AllowedLossBA, o["allowed_ba"], 2 * tol.gainDb);
    EXPECT_NEAR(m.PathLoss, o["loss"], tol.lossDb);
    EXPECT_NEAR(m.FreeSpaceLoss, o["free_space"], tol.lossDb);
    EXPECT_EQ(m.PropagationModeCode != 0, o.Int("mode") != 0);
    const int16_t sa = model.UnitSystemIndex.Get(n, a), sb = model.UnitSystemIndex.Get(n, b);
    const double levelB = link.AllowedLossAB + model.Systems[size_t(sb)].RxThreshold - m.PathLoss;
    const double levelA = link.AllowedLossBA + model.Systems[size_t(sa)].RxThreshold - m.PathLoss;
    const double margin = std::min(link.AllowedLossAB, link.AllowedLossBA) - m.PathLoss;
    EXPECT_NEAR(levelB, o["level_b"], tol.lossDb + 2 * tol.gainDb);
    EXPECT_NEAR(levelA, o["level_a"], tol.lossDb + 2 * tol.gainDb);
    EXPECT_NEAR(margin, o["margin"], tol.lossDb + 2 * tol.gainDb);

    // The worst clearance of the first Fresnel zone, and where it lies.
    EXPECT_NEAR(drawn.WorstClearance, o["clearance"], tol.clearanceF1);
    EXPECT_NEAR(drawn.WorstClearanceDistance, o["clearance_km"], 0.001);

    // The report says the same: the distance, the clearance, the total loss,
    // both system gains and the margin, each to its one decimal shown.
    const std::vector<double> km1 = NumbersBefore(drawn.LinkReportLines[1], QStringLiteral("km"));
    ASSERT_FALSE(km1.empty()) << drawn.LinkReportLines[1].toStdString();
    EXPECT_NEAR(km1[0], o["dist_km"], tol.distanceShare * o["dist_km"] + 0.05);
    const std::vector<double> f1 = NumbersBefore(drawn.LinkReportLines[3], QStringLiteral("F1"));
    ASSERT_EQ(f1.size(), 1u) << drawn.LinkReportLines[3].toStdString();
    EXPECT_NEAR(f1[0], o["clearance"], tol.clearanceF1 + 0.05);
    const QString& line4 = drawn.LinkReportLines[4];
    const std::vector<double> db = NumbersBefore(line4.mid(line4.indexOf(totalLoss)), QStringLiteral("dB"));
    ASSERT_GE(db.size(), 3u) << line4.toStdString();
    EXPECT_NEAR(db[0], o["loss"], tol.lossDb + 0.05);
    EXPECT_NEAR(db[1], o["allowed_ab"], 2 * tol.gainDb + 0.05);
    EXPECT_NEAR(db[2], o["allowed_ba"], 2 * tol.gainDb + 0.05);
    if (std::fabs(o["margin"]) > 0.5 + tol.lossDb + 2 * tol.gainDb) {
      ASSERT_EQ(db.size(), 4u) << line4.toStdString();
      EXPECT_NEAR(db[3], std::fabs(o["margin"]), tol.lossDb + 2 * tol.gainDb + 0.05);
    }
  }

  // The link status of every pair in every net, as the network drawing and
  // the network report read it: the margin rounded, plus 50, and a direct
  // link wherever the margin is 0 or more.
  int16_t mode = -1;
  core::QuietJobSink sink;
  ASSERT_TRUE(radiolink::ComputeAllLinks(mode, sink));
  const radiolink::LinkStatusCubeRecord& cube = radiolink::LinkStatusCube();
  const double marginTol = tol.lossDb + 2 * tol.gainDb;
  std::set<std::tuple<int, int, int>> linked;
  for (const OutsideLink& o : outside) {
    linked.insert({o.Int("net"), o.Int("a"), o.Int("b")});
    const int a = o.Int("a"), b = o.Int("b"), n = o.Int("net");
    SCOPED_TRACE(QStringLiteral("status of net %1, units %2 and %3").arg(n).arg(a).arg(b).toStdString());
    const double expected = std::clamp(o["margin"] + 50, 1.0, 99.0);
    EXPECT_NEAR(cube.Get(n, b, a), expected, 0.5 + marginTol);
    if (o["margin"] >= -0.5 + marginTol) {
      EXPECT_EQ(cube.Get(n, a, b), 50);
    } else if (o["margin"] < -0.5 - marginTol) {
      EXPECT_LT(cube.Get(n, a, b), 50);
    }
  }
  // No other pair is judged: the outside's role rule (members both, not two
  // of role 1, enabled units) leaves the rest of the table empty.
  for (int n = 1; n <= model.NetCount; ++n)
    for (int a = 1; a < model.UnitCount; ++a)
      for (int b = a + 1; b <= model.UnitCount; ++b)
        if (!linked.count({n, a, b})) {
          EXPECT_EQ(cube.Get(n, b, a), 0) << "net " << n << ", units " << a << " and " << b;
        }
}

// A polar coverage of the demo against the outside figures of some of its
// rings: from the Saentis to the mobile system of Romanshorn in the 2 m voice
// net, the centre transmitting through an omnidirectional view antenna,
// radials every 45 degrees out to 20 km. The outside script samples the
// cells the study's radials take (each a whole cell, the nearest to the
// ring's place) and calls the model over them; the program's rings are read
// from the study's data table.
TEST_F(DemoOutsideTest, DemoPolarCoverageAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideLink> outside = Outside("demopolar.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  studies::PolarRequest request;
  request.centreUnit = 1;  // Saentis
  request.mobileUnit = 4;  // Romanshorn
  request.net = 1;         // 2 m voice
  request.direction = 0;   // the centre transmits
  request.coverage.MaxRange = 20;
  request.coverage.AzimuthMin = 0;
  request.coverage.AzimuthMax = 315;
  request.coverage.AzimuthStep = 45;
  request.coverage.ThresholdMode = 1;
  request.coverage.AreaStyle = 1;
  request.coverage.AreaColor = 0x00C000;
  request.saveData = true;
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  core::QuietJobSink sink;
  const studies::PolarResult result = studies::RunPolarCoverage(request, *picture, sink);
  pictures::Pictures().Close(picture);
  ASSERT_TRUE(result.ok);
  // The data table's rows; each outside ring is the row of its radial
  // nearest its place (both give the ring centre's place on the picture).
  std::vector<QStringList> table;
  for (const QByteArray& radial : result.rows)
    for (const QByteArray& raw : radial.split('\n')) {
      const QStringList f = QString::fromUtf8(raw).trimmed().split(QLatin1Char('\t'));
      if (f.size() == 7) table.push_back(f);
    }
  for (const OutsideLink& o : outside) {
    SCOPED_TRACE(QStringLiteral("azimuth %1, ring %2").arg(o.Int("azimuth")).arg(o.Int("ring")).toStdString());
    const QStringList* nearest = nullptr;
    double best = 1e9;
    for (const QStringList& f : table) {
      const double d = std::hypot(f[2].toDouble() - o["lat"], f[3].toDouble() - o["lon"]);
      if (qRound(f[0].toDouble()) == o.Int("azimuth") && d < best) best = d, nearest = &f;
    }
    ASSERT_NE(nearest, nullptr);
    const QStringList& f = *nearest;
    EXPECT_NEAR(f[1].toDouble(), o["dist_km"], tol.distanceShare * o["dist_km"] + 0.001);
    EXPECT_NEAR(f[2].toDouble(), o["lat"], tol.placeDeg);
    EXPECT_NEAR(f[3].toDouble(), o["lon"], tol.placeDeg);
    EXPECT_NEAR(f[4].toDouble(), o["elevation"], tol.heightM);
    // The base takes the systems' own gains (no pattern) and the view
    // antenna is omnidirectional: only the loss, and the table's 0.01 dB.
    EXPECT_NEAR(f[5].toDouble(), o["level"], tol.lossDb + 0.005);
    EXPECT_NEAR(f[6].toDouble(), o["margin"], tol.lossDb + 0.005);
  }
}

// The demo route against the outside figures at the track's own points (each
// piece of the track starts a run of route points at its first point): the
// Saentis the central unit, transmitting through an omnidirectional antenna
// to the mobile system of Romanshorn along the lake shore in the 2 m voice
// net, points every 100 m.
TEST_F(DemoOutsideTest, DemoRouteAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideLink> outside = Outside("demoroute.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  const QDir project = QFileInfo(demo.net).dir();
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  route::RouteJobChoices choices;
  choices.centralUnit = 1;  // Saentis
  choices.mobileUnit = 4;   // Romanshorn
  choices.net = 1;          // 2 m voice
  choices.azimuthText = choices.tiltText = QStringLiteral("0");
  choices.direction = 0;    // the central unit transmits
  choices.routeFile = project.filePath(QStringLiteral("lakeshore.plt"));
  choices.stepMetres = 100;
  choices.frame = picture->Frame();
  pictures::Pictures().Close(picture);
  core::QuietJobSink sink;
  const route::RouteJobResult result = route::ProcessJob(choices, sink);
  ASSERT_EQ(result.status, route::RouteJobStatus::kDone) << result.message.toStdString();
  const route::RoutePointTable& t = result.table;
  for (const OutsideLink& o : outside) {
    SCOPED_TRACE(QStringLiteral("the route at %1, %2").arg(o["lat"]).arg(o["lon"]).toStdString());
    int i = -1;
    for (int k = 0; k < t.Count(); ++k)
      if (std::hypot(t.input.Latitude[size_t(k)] - o["lat"], t.input.Longitude[size_t(k)] - o["lon"]) < 1e-6) i = k;
    ASSERT_GE(i, 0) << "no route point at the track's point";
    const size_t k = size_t(i);
    ASSERT_EQ(t.Linked[k], 1);
    EXPECT_NEAR(t.Distance[k], o["dist_km"], tol.distanceShare * o["dist_km"]);
    EXPECT_NEAR(t.Azimuth[k], o["azimuth"], tol.bearingDeg);
    EXPECT_NEAR(t.ElevationAngle[k], o["elevation_angle"], tol.elevationDeg);
    EXPECT_NEAR(t.Elevation[k], o["elevation"], tol.heightM);
    // The base takes the systems' own gains (no pattern) and the central
    // antenna is omnidirectional: only the loss.
    EXPECT_NEAR(t.RelativeLevel[k], o["level"], tol.lossDb);
    EXPECT_EQ(t.PropagationMode[k] != 0, o.Int("mode") != 0);
  }
}

}  // namespace
