// Studies of the demo project in the whole program against figures computed
// outside it: radiolink/testdata/demostudies.py reads the network file, the
// map file's header and the SRTM tile with Python alone and wrote
// demohaat.tsv, demohorizon.tsv, demofresnel.tsv and demointerference.tsv
// (the interference's losses from the model called through ctypes over
// profiles of its own). Each study here runs on the demo as the program
// opens it, and its figures are held to the outside ones within a tolerance
// said beside them.
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/outsidetables.h"
#include "apps/zvwirn/programtest.h"
#include "core/jobsink.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "radiolink/modelcall.h"
#include "studies/bestsites.h"
#include "studies/fresnelcoverage.h"
#include "studies/haat.h"
#include "studies/horizon.h"
#include "studies/interference.h"
#include "studies/visualcoverage.h"
#include "terrain/terrainstate.h"

namespace {

using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OutsideRow;

class DemoStudiesOutsideTest : public zvwirn::testing::OutsideTablesTest {};

// The height above average terrain from three of the demo's units and a
// place, the script's cases: the Saentis with the default pattern over the
// map's grid (its radials south leave the map), with the European rule over
// the tile read directly (every point has ground), Friedrichshafen near the
// map's northern edge with the American rule (51 points a radial) over the
// grid, and a place near the tile's north-east corner (off the map) over the
// tile read directly, its radials north and east running off the tile.
// The grid's points agree to the 0.1 m both round to: the point's grid place
// is a single-precision number in both, from corners a hair apart (the
// map's own against its file's header), and a height that falls near a
// twentieth of a metre rounds to the neighbouring tenth (2 of the 687 points,
// seen 0.1 m), which moves a radial's average by a few thousandths. The
// tile's points agree to the 0.01 m of its read.
TEST_F(DemoStudiesOutsideTest, DemoHaatAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demohaat.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  const network::NetworkStateRecord& model = network::NetworkState();
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  struct Case {
    int unit;  // 0: the place given
    float antenna, step, distance;
    int16_t points;
    float start;
    bool tile;
    float latitude, longitude, ground;
  };
  const Case cases[] = {{1, 20, 45, 3.218688f, 5, 3.218688f, false, 0, 0, 0},
                        {1, 20, 10, 3, 5, 3, true, 0, 0, 0},
                        {8, 10, 45, 0.26f, 51, 3, false, 0, 0, 0},
                        {0, 10, 10, 3, 5, 3, true, 47.97f, 9.97f, 500}};
  for (int c = 1; c <= 4; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const Case& k = cases[c - 1];
    studies::HaatRequest q;
    if (k.unit > 0) {
      const network::UnitRecord& u = model.Units[size_t(k.unit)];
      q.latitude = u.Latitude, q.longitude = u.Longitude, q.groundElevation = u.Elevation;
    } else {
      q.latitude = k.latitude, q.longitude = k.longitude, q.groundElevation = k.ground;
    }
    q.antennaHeight = k.antenna, q.azimuthStep = k.step, q.distanceStep = k.distance, q.points = k.points;
    q.startDistance = k.start;
    const int16_t direct = terrainState.DirectElevationSource;
    const auto types = terrainState.ElevationLayerTypes;
    const auto folders = terrainState.ElevationLayerFolders;
    if (k.tile) {
      terrainState.DirectElevationSource = 1;
      terrainState.ElevationLayerTypes = {terrain::kLayerSrtm, terrain::kLayerNone, terrain::kLayerNone,
                                          terrain::kLayerNone, terrain::kLayerNone};
      terrainState.ElevationLayerFolders[0] = QFileInfo(tilePath).absolutePath();
    } else {
      terrainState.DirectElevationSource = 0;
    }
    const studies::HaatResult h = studies::ComputeHaat(q, studies::CurrentHaatElevationSource());
    terrainState.DirectElevationSource = direct;
    terrainState.ElevationLayerTypes = types;
    terrainState.ElevationLayerFolders = folders;

    const double pointTol = k.tile ? 0.0051 : 0.101;
    const double averageTol = k.tile ? 0.0051 : 0.011;
    size_t radial = 0;
    int rows = 0;
    for (const OutsideRow& o : outside) {
      if (o.Int("case") != c) continue;
      ++rows;
      if (o["azimuth"] < 0) {  // the whole
        EXPECT_EQ(h.validPoints, o.Int("elevation"));
        ASSERT_EQ(h.valid, o.Int("valid") != 0);
        if (h.valid) {
          EXPECT_NEAR(h.average, o["average"], averageTol);
          EXPECT_NEAR(h.height, o["height"], averageTol);
        }
        continue;
      }
      ASSERT_LT(radial, h.radials.size());
      const studies::HaatRadial& r = h.radials[radial];
      EXPECT_FLOAT_EQ(r.azimuth, float(o["azimuth"]));
      if (o.Int("point") < 0) {  // the radial's summary
        SCOPED_TRACE(testing::Message() << "radial " << r.azimuth);
        ASSERT_EQ(r.valid, o.Int("valid") != 0);
        if (r.valid) {
          EXPECT_NEAR(r.average, o["average"], averageTol);
          EXPECT_NEAR(r.height, o["height"], averageTol);
        }
        ++radial;
        continue;
      }
      SCOPED_TRACE(testing::Message() << "radial " << r.azimuth << ", point " << o.Int("point"));
      ASSERT_LT(size_t(o.Int("point")), r.points.size());
      const studies::HaatPoint& p = r.points[size_t(o.Int("point"))];
      EXPECT_NEAR(p.distanceKm, o["dist_km"], 1e-6);
      ASSERT_EQ(p.valid, o.Int("valid") != 0);
      if (p.valid) {
        EXPECT_NEAR(p.elevation, o["elevation"], pointTol);
      }
    }
    EXPECT_EQ(radial, h.radials.size());
    EXPECT_GT(rows, 0);
  }
}

// The horizon from the Saentis (a summit 2.7 km from the map's southern
// edge, eye 20 m above it), from Romanshorn on the lake shore and from a
// place on the map's western edge, every degree 0 to 360: the angle of the
// highest ground seen, the farthest node where the target is in sight and
// the sea-level horizon's dip. The outside scan takes the same nodes (the
// half-step samples rounded to nodes, each at its own distance from the
// eye's node, the eye's own node passed over) and its own cells from the
// tile; the angles are the same doubles but for the cells' heights.
TEST_F(DemoStudiesOutsideTest, DemoHorizonAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demohorizon.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  const network::NetworkStateRecord& model = network::NetworkState();
  struct Case {
    int unit;  // 0: the place of the table's observer columns
    float sensor, target;
  };
  const Case cases[] = {{1, 20, 2}, {4, 2, 2}, {0, 2, 10}};
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const Case& k = cases[c - 1];
    const OutsideRow* first = FirstRowOfCase(outside, c);
    ASSERT_NE(first, nullptr);
    studies::HorizonObserver observer;
    if (k.unit > 0) {
      const network::UnitRecord& u = model.Units[size_t(k.unit)];
      observer.longitude = u.Longitude, observer.latitude = u.Latitude, observer.groundElevation = u.Elevation;
    } else {
      observer.longitude = float((*first)["observer_lon"]), observer.latitude = float((*first)["observer_lat"]);
      observer.groundElevation = float((*first)["ground"]);
    }
    EXPECT_NEAR(observer.latitude, (*first)["observer_lat"], 1e-6);
    EXPECT_NEAR(observer.longitude, (*first)["observer_lon"], 1e-6);
    observer.sensorHeight = k.sensor, observer.targetHeight = k.target;
    studies::HorizonTables t;
    ASSERT_TRUE(studies::ScanHorizon(observer, terrain::TerrainState(), studies::ClutterHeights(), t));
    EXPECT_NEAR(t.HorizonDip, (*first)["dip"], 1e-5);
    for (const OutsideRow& o : outside) {
      if (o.Int("case") != c) continue;
      const int a = o.Int("azimuth");
      SCOPED_TRACE(testing::Message() << "bearing " << a);
      EXPECT_NEAR(t.HorizonAngle[size_t(a)], o["angle"], 1e-5);
      EXPECT_NEAR(t.FarDistance[size_t(a)] / 1000.0, o["far_km"], 1e-5);
      EXPECT_NEAR(t.FarLatitude[size_t(a)], o["far_lat"], 1e-5);
      EXPECT_NEAR(t.FarLongitude[size_t(a)], o["far_lon"], 1e-5);
    }
  }
}

// The visual coverage from the Saentis, eye 20 m above the summit, a target
// 2 m above the ground, radials every 10 degrees to the map's edges; and from
// a place on the map's eastern edge (the cursor, its ground the grid's), eye
// and target 2 m, radials every 10 degrees from 300 through north to 60
// (the azimuth passing 360), from 0.5 to 20 km, the target's top seen
// between 1 degree down and 1 up. Each radial's samples on the grid and,
// sample by sample, whether the target is in sight. The outside figures
// sample the same nodes (the nearest to each whole step along the radial,
// from the observer's whole pixel) with its own cells from the tile; they
// give, where the sight changes, how far the target's top stands above the
// highest line of sight before it.
TEST_F(DemoStudiesOutsideTest, DemoVisualCoverageAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demovisual.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  const geodesy::PictureFrame frame = picture->Frame();
  pictures::Pictures().Close(picture);
  const network::UnitRecord& saentis = network::NetworkState().Units[1];
  studies::VisualRequest requests[2];
  requests[0].longitude = saentis.Longitude, requests[0].latitude = saentis.Latitude;
  requests[0].groundElevation = saentis.Elevation;
  requests[0].sensorHeight = 20, requests[0].targetHeight = 2;
  requests[0].azimuthMin = 0, requests[0].azimuthMax = 360, requests[0].azimuthStep = 10;
  requests[0].minRangeKm = 0.01f, requests[0].maxRangeKm = 50;
  requests[1].sensorHeight = 2, requests[1].targetHeight = 2;
  requests[1].azimuthMin = 300, requests[1].azimuthMax = 60, requests[1].azimuthStep = 10;
  requests[1].minRangeKm = 0.5f, requests[1].maxRangeKm = 20;
  requests[1].angleMinDeg = -1, requests[1].angleMaxDeg = 1;
  for (int c = 1; c <= 2; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    studies::VisualRequest& request = requests[c - 1];
    const OutsideRow* first = FirstRowOfCase(outside, c);
    ASSERT_NE(first, nullptr);
    if (c == 2) {
      request.latitude = float((*first)["observer_lat"]), request.longitude = float((*first)["observer_lon"]);
      request.groundElevation = float((*first)["ground"]);
    }
    request.targetAboveGround = true;
    studies::VisualPlan plan;
    ASSERT_TRUE(studies::MakeVisualPlan(request, frame, terrain::TerrainState(), plan));
    int radials = 0;
    for (size_t r = 0; r < outside.size(); ++r) {
      const OutsideRow& end = outside[r];
      if (end.Int("case") != c || end.Int("sample") >= 0) continue;
      const int k = end.Int("radial");
      SCOPED_TRACE(testing::Message() << "radial " << k << " at " << end["azimuth"]);
      ASSERT_LT(size_t(k), plan.azimuths.size());
      EXPECT_FLOAT_EQ(plan.azimuths[size_t(k)], float(end["azimuth"]));
      studies::VisualRadial out;
      studies::ComputeVisualRadial(plan, k, out);
      ASSERT_EQ(out.count, end.Int("count"));
      // The changes of this radial, before its closing row.
      std::vector<const OutsideRow*> changes;
      for (size_t q = r; q-- > 0 && outside[q].Int("case") == c && outside[q].Int("radial") == k &&
                         outside[q].Int("sample") >= 0;)
        changes.insert(changes.begin(), &outside[q]);
      ASSERT_TRUE(!changes.empty() || out.count == 0);  // a radial leaving the map at once has no sample
      size_t next = 0;
      bool visible = false;
      for (int j = 1; j <= out.count; ++j) {
        if (next < changes.size() && changes[next]->Int("sample") == j) visible = changes[next++]->Int("visible") != 0;
        EXPECT_EQ((out.cells[size_t(j - 1)].flags & studies::VisualCellFlags::Visible) != 0, visible) << "sample " << j;
      }
      ++radials;
    }
    EXPECT_EQ(radials, plan.nAz + 1);
  }
}

// The Fresnel-zone coverage from the Saentis to the mobile system of
// Romanshorn in the 2 m voice net over the whole map: at a handful of
// pixels (the summit's own slopes, the ridges south of it, the lake, the
// map's far corner) the radial sample that reaches the pixel first, the
// ground there and the worst clearance of the ray in first-zone radii, the
// Earth's bulge for the net's refractivity included; and, out to 5 km, how
// many pixels the default window (0.55 to 1.05) colours. The outside
// figures walk the same ring and radials (the study's way of reaching each
// pixel once) in double precision with the distances summed as the study
// sums them; the ratios agree to rounding.
TEST_F(DemoStudiesOutsideTest, DemoFresnelCoverageAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demofresnel.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  studies::FresnelRequest request;
  ASSERT_TRUE(studies::SetFresnelEnds(1, 4, 1, request));  // Saentis, Romanshorn, 2 m voice
  request.minRangeKm = 0;
  request.maxRangeKm = 100;
  request.azimuthMin = 0, request.azimuthMax = 360;
  const geodesy::PictureFrame frame = picture->Frame();
  studies::FresnelPlan plan;
  ASSERT_TRUE(studies::MakeFresnelPlan(request, frame, frame.width, frame.height, terrain::TerrainState(), plan));
  for (const OutsideRow& o : outside) {
    if (o.Int("x") < 0) continue;
    SCOPED_TRACE(testing::Message() << "pixel " << o.Int("x") << ", " << o.Int("y"));
    int radial = -1;
    const studies::FresnelClaim* claim = nullptr;
    for (size_t r = 0; r < plan.radials.size() && !claim; ++r)
      for (uint32_t k = 0; k < plan.radials[r].claimCount; ++k) {
        const studies::FresnelClaim& c = plan.claims[plan.radials[r].claimFirst + k];
        if (c.x == o.Int("x") && c.y == o.Int("y")) {
          claim = &c, radial = int(r);
          break;
        }
      }
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->sample, o.Int("sample"));
    EXPECT_NEAR(plan.distance[size_t(claim->sample)], o["dist_km"], 1e-4);
    studies::FresnelRadialResult out;
    studies::ComputeFresnelRadial(plan, radial, out);
    ASSERT_LT(size_t(claim->sample), out.profile.size());
    EXPECT_NEAR(out.profile[size_t(claim->sample)], o["ground"], 0.051);
    const double worst = studies::WorstFresnelRatio(plan, out.profile.data(), claim->sample,
                                                    -std::numeric_limits<double>::infinity(), nullptr);
    EXPECT_NEAR(worst, o["worst"], 1e-3);
  }

  // The default window's pixels out to 5 km, give or take those within a
  // thousandth of a radius of its bounds.
  const OutsideRow& count = outside.back();
  ASSERT_LT(count.Int("x"), 0);
  request.maxRangeKm = float(count["dist_km"]);
  core::QuietJobSink sink;
  const studies::FresnelRunResult result = studies::RunFresnelCoverage(request, *picture, sink, pictures::Pictures());
  pictures::Pictures().Close(picture);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.classified, count.Int("sample"));
  EXPECT_NEAR(double(result.coloured), count["coloured"], count["borderline"]);
}

// The interference coverage over the demo's map picture in cells of 25
// pixels: the Saentis the wanted transmitter through a yagi aimed at 20
// degrees and tilted 3 degrees down, St. Gallen the interfering one
// (omnidirectional), the mobile system of Romanshorn, the 2 m voice net.
// At every cell both levels on the minimum signal's scale: the system's
// allowed loss less the model's loss over the profile to the cell centre,
// plus the study antenna's gain toward the mobile's antenna there; and the
// cell's class by the written rule from the outside levels. The outside
// profiles take the program's single-precision places of their ends and its
// spacing to the bit: where the transmitter's horizon lies at the tenth
// point, the model's least-squares window starts at 0.1 times the horizon
// distance over the spacing, 1 to within a bit, truncated to a whole point
// as the model's algorithm truncates it; the last bit of the spacing then
// moves the window by a point and the loss by 2.3 dB (St. Gallen to the
// cell of row 11, column 0: 136.69 dB at 100.10118990 m a step, 138.97 dB
// at the program's 100.10118798 m), so a spacing computed in double alone
// missed the program's levels at such cells by up to 2.3 dB.
TEST_F(DemoStudiesOutsideTest, DemoInterferenceAgreesWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demointerference.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  network::NetworkStateRecord& model = network::NetworkState();
  const auto files = model.StudyAntennaFile;
  const auto azimuths = model.StudyAntennaAzimuth;
  const auto tilts = model.StudyAntennaElevation;
  model.StudyAntennaFile[1] = QStringLiteral("yagi.ant"), model.StudyAntennaAzimuth[1] = 20;
  model.StudyAntennaElevation[1] = -3;
  model.StudyAntennaFile[2].clear();
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  studies::InterferenceRequest request;
  request.wanted = 1;      // Saentis
  request.interferer = 2;  // St. Gallen
  request.mobile = 4;      // Romanshorn
  request.net = 1;         // 2 m voice
  request.thresholdUnit = 1;
  request.low = -107;
  request.minSI = 10;
  request.cellSize = 25;
  core::QuietJobSink sink;
  const studies::InterferenceRunResult result = studies::RunInterferenceCoverage(request, *picture, sink);
  pictures::Pictures().Close(picture);
  model.StudyAntennaFile = files, model.StudyAntennaAzimuth = azimuths, model.StudyAntennaElevation = tilts;
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.nx, 20);
  ASSERT_EQ(result.ny, 20);
  EXPECT_NEAR(result.T, outside.front()["T"], 1e-4);
  // The losses agree to the model's rounding on the same profile; the gain
  // is taken at the bearing and angle rounded to 0.1 degree, so bearings on
  // the sphere against the ellipsoid's (within 0.1 degree) may round to the
  // neighbouring tenth, where the yagi's slopes change by up to 0.2 dB.
  const double levelTol = 0.05 + 0.2;
  int compared = 0;
  for (const OutsideRow& o : outside) {
    const size_t cell = size_t(o.Int("row")) * size_t(result.nx) + size_t(o.Int("col"));
    SCOPED_TRACE(testing::Message() << "cell row " << o.Int("row") << ", column " << o.Int("col"));
    ASSERT_LT(cell, result.levels.size());
    const studies::InterferenceLevels& l = result.levels[cell];
    ASSERT_EQ(l.has[0], o.Int("has1") != 0);
    ASSERT_EQ(l.has[1], o.Int("has2") != 0);
    if (l.has[0]) {
      EXPECT_NEAR(l.L[0], o["L1"], levelTol);
    }
    if (l.has[1]) {
      EXPECT_NEAR(l.L[1], o["L2"], 0.05);
    }
    if (l.has[0] && l.has[1] && std::fabs(o["L1"] - o["T"]) > levelTol &&
        std::fabs(o["L1"] - o["L2"] - request.minSI) > levelTol + 0.05) {
      const int expected = o["L1"] < o["T"]                           ? studies::kCellUnpainted
                           : o["L1"] - o["L2"] >= request.minSI ? studies::kCellReached
                                                                 : studies::kCellInterfered;
      EXPECT_EQ(int(result.classes[cell]), expected);
    }
    ++compared;
  }
  EXPECT_EQ(compared, 400);
}

// The best-site search over the demo's map picture in cells of 25 pixels:
// the Saentis moved to each cell's centre, the other enabled members of the
// 2 m voice net the address points, the centre transmitting. Each cell's
// count of points reached (margin above 0 dB at the point, over the profile
// from the cell with the point's own ground at its end), where no margin of
// the cell lies within the losses' rounding of 0 dB.
TEST_F(DemoStudiesOutsideTest, DemoBestSitesAgreeWithFiguresComputedOutside) {
  const std::vector<OutsideRow> outside = Outside("demobestsites.tsv");
  if (outside.empty()) return;
  DemoInMainWindow demo(true);
  pictures::Picture* picture = OpenDemoPicture(demo);
  ASSERT_NE(picture, nullptr);
  studies::BestSiteRequest request;
  request.pointSource = QStringLiteral("net");
  request.centre = 1;  // Saentis
  request.net = 1;     // 2 m voice
  request.direction = 0;
  request.cellSize = 25;
  request.minPercent = 0, request.maxPercent = 100;
  core::QuietJobSink sink;
  const studies::BestSiteRunResult result = studies::RunBestSites(request, *picture, sink);
  pictures::Pictures().Close(picture);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.k, outside.front().Int("points"));
  ASSERT_EQ(result.nx, 19);
  ASSERT_EQ(result.ny, 19);
  int compared = 0;
  for (const OutsideRow& o : outside) {
    if (o["closest"] < 0.05) continue;
    const size_t cell = size_t(o.Int("row")) * size_t(result.nx + 1) + size_t(o.Int("col"));
    ASSERT_LT(cell, result.counts.size());
    EXPECT_EQ(result.counts[cell], o.Int("count")) << "cell row " << o.Int("row") << ", column " << o.Int("col");
    ++compared;
  }
  EXPECT_GT(compared, 390);
}

}  // namespace
