#include "studies/interference.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "network/unitrenumber.h"
#include "pictures/colorscales.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/combinedcoverage.h"
#include "studies/picturechecks.h"
#include "studies/polartestmap.h"
#include "studies/studyfixture.h"
#include "studies/studystate.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

// ---- The class rule ----

TEST(InterferenceRulesTest, ClassTable) {
  InterferencePlan plan;
  plan.T = -3;
  plan.minSI = 10;
  plan.maxD = 6000;
  struct Case {
    bool delay;
    float l1, l2;
    double d1, d2;
    InterferenceClass expected;
    const char* what;
  };
  const Case cases[] = {
      {false, -3, -13, 0, 0, kCellReached, "a level at T, a difference at S/I: reached"},
      {false, -3.01f, -50, 0, 0, kCellUnpainted, "wanted below T: untouched"},
      {false, -10, 40, 0, 0, kCellUnpainted, "wanted below T, interferer far above: untouched"},
      {false, 20, 10.5f, 0, 0, kCellInterfered, "S/I missed"},
      {false, 0, -100, 0, 0, kCellReached, "the interferer below T plays its part"},
      {true, -20, -20, 0, 0, kCellUnpainted, "delay: both below T"},
      {true, -20, 0, 0, 0, kCellReached, "delay: only TX 2 above T, stronger by S/I"},
      {true, 5, 0, 10000, 4000, kCellDelayWindow, "delay: |D1 - D2| = maxD is inside the window"},
      {true, 5, 0, 10000, 3999.9, kCellInterfered, "delay: just beyond the window"},
      {true, 5, 0, 0, 0, kCellDelayWindow, "delay: equal paths"},
  };
  for (const Case& c : cases) {
    plan.delayMode = c.delay;
    InterferenceLevels l;
    l.has[0] = l.has[1] = true;
    l.L[0] = c.l1, l.L[1] = c.l2, l.D[0] = c.d1, l.D[1] = c.d2;
    EXPECT_EQ(ClassifyInterferenceCell(plan, l), c.expected) << c.what;
  }
  // A negative S/I: the wanted signal may be the weaker one and still be reached.
  plan.delayMode = false;
  plan.minSI = -6;
  InterferenceLevels l;
  l.has[0] = l.has[1] = true;
  l.L[0] = 0, l.L[1] = 6;
  EXPECT_EQ(ClassifyInterferenceCell(plan, l), kCellReached);
  l.L[1] = 6.5f;
  EXPECT_EQ(ClassifyInterferenceCell(plan, l), kCellInterfered);
  // Either transmitter without a profile: the cell stays unpainted.
  for (int k = 0; k < 2; ++k) {
    InterferenceLevels m = l;
    m.L[1] = -100;
    m.has[k] = false;
    EXPECT_EQ(ClassifyInterferenceCell(plan, m), kCellUnpainted) << k;
  }
}

TEST(InterferenceRulesTest, EarthRadiusOnTheEllipsoid) {
  EXPECT_NEAR(EarthRadiusAt(0, 6378137.0, 6356752.314245), 6378137.0, 1e-6);
  EXPECT_NEAR(EarthRadiusAt(90, 6378137.0, 6356752.314245), 6356752.314245, 1e-6);
  EXPECT_NEAR(EarthRadiusAt(47.3, 6378137.0, 6356752.314245), 6366560.39, 0.01);
}

// ---- The engine ----

class InterferenceTest : public testing::StudyFixture {
 protected:
  void MakeNet(double lat1, double lon1, double lat3, double lon3) {
    testing::MakeInterferenceNetwork(lat1, lon1, lat3, lon3);
  }
  void RidgeNet() { testing::RidgeInterferenceNetwork(); }
  // The engine on the current picture (the bound stand-in), its selection
  // read from the picture's window as the dialog's run reads it; the result
  // in LastInterferenceRun().
  bool Run(core::JobSink& sink) {
    InterferenceRequest r = testing::InterferenceRequestOfTheSetUp();
    if (r.inSelection) r.selection = CurrentSelection();
    pictures::Picture* picture = pictures::Pictures().Current();
    LastInterferenceRun() = picture ? RunInterferenceCoverage(r, *picture, sink) : InterferenceRunResult{};
    return LastInterferenceRun().ok;
  }

};

// The combined study with each transmitter as its one fixed unit gives the
// per-unit grid v = R(10 (loss - G)) - FromValue; the interference levels are
// L - T = -v / 10, and the class table on those values gives the classes,
// except within 0.1 dB of a boundary.
TEST_F(InterferenceTest, CrossCheckAgainstTheCombinedStudy) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  StudyStateRecord& s = StudyState();
  s.CombineNet = 1;
  s.CombineMobileUnit = 2;
  s.CombineThresholdUnit = kDbm;
  s.CombineLinkDirection = 0;
  // A weak minimum signal and a strong interferer: all three classes.
  s.StudyLowThreshold = -125;
  s.CombineThresholds[kDbm] = {-125, -67};
  m.Systems[3].TxPower = 100;
  pictures::SignalGrid grid[2];
  for (int k = 0; k < 2; ++k) {
    m.StudyUnitFlags[1] = k == 0 ? 1 : 0;
    m.StudyUnitFlags[3] = k == 1 ? 1 : 0;
    MapPicture p;
    CombinedRequest request;
    request.net = 1;
    request.mobileUnit = 2;
    request.thresholdUnit = kDbm;
    request.lower = -125;
    request.upper = -67;
    request.cellSize = StudyCellSize();
    request.minSI = s.StudyMinSI;
    request.colorMode = SignalColorMode();
    core::QuietJobSink combinedSink;
    const CombinedRunResult combined = RunCombinedCoverage(request, p.picture->record, combinedSink);
    ASSERT_TRUE(combined.ok);
    grid[k] = combined.combined;
  }
  m.StudyUnitFlags[1] = m.StudyUnitFlags[3] = 0;
  MapPicture p;
  core::QuietJobSink sink;
  ASSERT_TRUE(Run(sink));
  const InterferenceRunResult& run = LastInterferenceRun();
  ASSERT_EQ(run.nx, grid[0].UpperColumn() + 1);
  ASSERT_EQ(run.ny, grid[0].UpperRow() + 1);
  InterferencePlan plan;
  plan.T = run.T;
  plan.minSI = 10;
  int compared = 0, counts[5] = {0, 0, 0, 0, 0};
  for (int32_t i = 0; i < run.ny; ++i) {
    for (int32_t j = 0; j < run.nx; ++j) {
      const size_t cell = static_cast<size_t>(i) * run.nx + j;
      const int16_t v1 = grid[0].At(j, i), v2 = grid[1].At(j, i);
      const InterferenceLevels& l = run.levels[cell];
      ++counts[run.classes[cell]];
      if (v1 >= 19000 || v2 >= 19000) continue;  // next to a transmitter
      ASSERT_TRUE(l.has[0] && l.has[1]) << j << "," << i;
      ASSERT_NEAR(l.L[0] - run.T, -v1 / 10.0, 0.051) << j << "," << i;
      ASSERT_NEAR(l.L[1] - run.T, -v2 / 10.0, 0.051) << j << "," << i;
      InterferenceLevels fromGrids;
      fromGrids.has[0] = fromGrids.has[1] = true;
      fromGrids.L[0] = static_cast<float>(run.T - v1 / 10.0);
      fromGrids.L[1] = static_cast<float>(run.T - v2 / 10.0);
      if (std::fabs(fromGrids.L[0] - run.T) < 0.1 || std::fabs(fromGrids.L[0] - fromGrids.L[1] - 10) < 0.1) continue;
      ASSERT_EQ(run.classes[cell], ClassifyInterferenceCell(plan, fromGrids)) << j << "," << i;
      ++compared;
    }
  }
  EXPECT_GT(compared, 9000);
  // All three classes appear over the map, and the picture shows them.
  EXPECT_GT(counts[kCellUnpainted], 100);
  EXPECT_GT(counts[kCellReached], 100);
  EXPECT_GT(counts[kCellInterfered], 100);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_FALSE(sink.running);
  // Mask pen: a green cell over the white picture is green.
  for (int32_t i = 0; i < run.ny; ++i)
    for (int32_t j = 0; j < run.nx; ++j)
      if (run.classes[static_cast<size_t>(i) * run.nx + j] == kCellReached) {
        EXPECT_EQ(p.picture->pixels[static_cast<size_t>(i * 4 + 1) * 401 + j * 4 + 1], 0xFF00FF00u);
        i = run.ny;
        break;
      }
}

// Real terrain, delay mode: the two transmitters on either side of the
// Alpstein (a 30 km map of 301 x 301 cells cut from the Alps tile), 6-pixel
// cells. Each path length is the straight distance between the antennas,
// the transmitter's 5 us offset added; the figures come from a computation
// written apart from the program (numpy over the same grid: the ground at the
// cell centre interpolated, the map distance over the Earth radius at the
// centre's latitude on WGS 84), which agreed with all 4,996 paths within
// 2 cm. Read from the tile itself along the great circle they differ by
// 10 m root mean square (the grid's 100 m cells in the mountains).
TEST_F(InterferenceTest, RealTerrainPathLengthsAgreeWithAnOutsideComputation) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.30, 9.45, 30.0f, 301));
  MakeNet(47.33, 9.40, 47.20, 9.35);
  StudyStateRecord& s = StudyState();
  s.MaxDelay = 20e-6f;
  s.TimeOffset2 = 5e-6f;
  core::ProgramSettings().CombSize = 6;
  MapPicture p;
  core::QuietJobSink sink;
  ASSERT_TRUE(Run(sink));
  const InterferenceRunResult& run = LastInterferenceRun();
  ASSERT_EQ(run.nx, 50);
  ASSERT_EQ(run.ny, 50);
  struct Row {
    int j, i;
    double d1, d2;  // m
  };
  for (const Row& r : {Row{10, 10, 7289.096, 21349.893}, Row{25, 40, 13278.749, 9563.077},
                       Row{40, 5, 15518.953, 29857.430}, Row{49, 49, 25821.227, 24027.998}}) {
    const InterferenceLevels& l = run.levels[static_cast<size_t>(r.i) * run.nx + r.j];
    ASSERT_TRUE(l.has[0] && l.has[1]) << r.j << "," << r.i;
    EXPECT_NEAR(l.D[0], r.d1, 0.02) << r.j << "," << r.i;
    EXPECT_NEAR(l.D[1], r.d2, 0.02) << r.j << "," << r.i;
  }
}

// On flat ground, with two transmitters of one signal, the delay window lies
// where the two straight paths differ by at most c MaxDelay.
TEST_F(InterferenceTest, DelayWindowOnAFlatMap) {
  testing::MakeGrid(401, 47.0, 9.0, 40.0f);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) g.At(x, y) = 100;
  MakeNet(47.0, 8.94, 47.0, 9.06);  // 9 km apart, east and west of the centre
  StudyStateRecord& s = StudyState();
  s.MaxDelay = 20e-6f;
  s.TimeOffset1 = 0;
  s.TimeOffset2 = 2e-6f;
  MapPicture p;
  core::QuietJobSink sink;
  ASSERT_TRUE(Run(sink));
  const InterferenceRunResult& run = LastInterferenceRun();
  const double R = EarthRadiusAt(47.0, 6378137.0, 6356752.314245);
  const double maxD = kSpeedOfLight * 20e-6;
  const network::NetworkStateRecord& m = network::NetworkState();
  const geodesy::PictureFrame frame = PictureFrameOf(*p.picture);
  int window = 0, interfered = 0;
  for (int32_t i = 0; i < run.ny; ++i) {
    for (int32_t j = 0; j < run.nx; ++j) {
      const size_t cell = static_cast<size_t>(i) * run.nx + j;
      const InterferenceLevels& l = run.levels[cell];
      if (!l.has[0] || !l.has[1] || std::fabs(l.L[0] - l.L[1]) >= 10) continue;
      if (l.L[0] < run.T && l.L[1] < run.T) continue;
      float lon = 0, lat = 0;
      geodesy::ConvertPixelToGeo(frame, j * 4 + 2.0f, i * 4 + 2.0f, lon, lat);
      double D[2];
      const int16_t units[2] = {1, 3};
      const double offsets[2] = {0, kSpeedOfLight * 2e-6};
      for (int k = 0; k < 2; ++k) {
        const network::UnitRecord& u = m.Units[units[k]];
        const double p1 = u.Latitude * M_PI / 180, p2 = lat * M_PI / 180;
        const double dl = (lon - u.Longitude) * M_PI / 180;
        const double h = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
        const double theta = 2 * std::asin(std::sqrt(h));
        const double rTx = R + 100 + m.Systems[units[k]].AntennaHeight, rCell = R + 100 + 2;
        D[k] = std::sqrt(rTx * rTx + rCell * rCell - 2 * rTx * rCell * std::cos(theta)) + offsets[k];
      }
      const double dd = std::fabs(D[0] - D[1]);
      if (std::fabs(dd - maxD) < 60) continue;  // the programs' distances differ by tens of metres
      const uint8_t expected = dd <= maxD ? kCellDelayWindow : kCellInterfered;
      ASSERT_EQ(run.classes[cell], expected) << j << "," << i << " |D1 - D2| " << dd;
      (expected == kCellDelayWindow ? window : interfered)++;
    }
  }
  EXPECT_GT(window, 50);
  EXPECT_GT(interfered, 10);
}

// With an altitude threshold (fix_elev_thr.dat) a net height at or above it
// is the antenna's altitude: the same masts given as altitudes over ground of
// 100 m give the same path lengths of the delay rule and the same levels.
TEST_F(InterferenceTest, AltitudeHeightsGiveTheSameDelaysAndLevels) {
  testing::MakeGrid(201, 47.0, 9.0, 20.0f);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) g.At(x, y) = 100;
  MakeNet(47.0, 8.97, 47.0, 9.03);
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[2].Elevation = 100;
  StudyState().MaxDelay = 20e-6f;
  MapPicture p;
  core::QuietJobSink sink;
  ASSERT_TRUE(Run(sink));
  const std::vector<InterferenceLevels> overGround = LastInterferenceRun().levels;
  const float threshold = core::StartupState().FixedElevationThreshold;
  core::StartupState().FixedElevationThreshold = 101;
  for (int16_t u = 1; u <= 3; ++u) m.AntennaHeightOverride(1, u) = 100 + network::GetUnitAntennaHeight(m, 1, u);
  const bool ran = Run(sink);
  core::StartupState().FixedElevationThreshold = threshold;
  ASSERT_TRUE(ran);
  const std::vector<InterferenceLevels>& altitudes = LastInterferenceRun().levels;
  ASSERT_EQ(altitudes.size(), overGround.size());
  int compared = 0;
  for (size_t c = 0; c < altitudes.size(); ++c)
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(altitudes[c].has[k], overGround[c].has[k]) << c;
      if (!altitudes[c].has[k]) continue;
      ASSERT_NEAR(altitudes[c].D[k], overGround[c].D[k], 1e-3) << c << " " << k;
      ASSERT_NEAR(altitudes[c].L[k], overGround[c].L[k], 0.01) << c << " " << k;
      ++compared;
    }
  EXPECT_GT(compared, 1000);
}

TEST_F(InterferenceTest, ThreadCountsGiveTheSamePixelsAndLevels) {
  RidgeNet();
  StudyState().MaxDelay = 10e-6f;
  core::ProgramSettings().CombSize = 3;
  std::vector<uint32_t> firstPixels;
  std::vector<uint8_t> firstClasses;
  ::ModelRecord firstRecord{};
  terrain::ProfileStateRecord firstProfile;
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    radiolink::ResetLinkState();
    terrain::ResetProfileState();
    MapPicture p;
    core::QuietJobSink sink;
    ASSERT_TRUE(Run(sink)) << threads;
    if (threads == 1) {
      firstPixels = p.picture->pixels;
      firstClasses = LastInterferenceRun().classes;
      firstRecord = radiolink::LinkState().ModelRecord;
      firstProfile = terrain::ProfileState();
      EXPECT_GT(firstProfile.ElevationProfile[1], 10);
      continue;
    }
    EXPECT_TRUE(p.picture->pixels == firstPixels) << threads;
    EXPECT_TRUE(LastInterferenceRun().classes == firstClasses) << threads;
    EXPECT_EQ(std::memcmp(&radiolink::LinkState().ModelRecord, &firstRecord, sizeof firstRecord), 0) << threads;
    EXPECT_TRUE(terrain::ProfileState().ElevationProfile == firstProfile.ElevationProfile) << threads;
  }
}

// A transmitter up to half a cell beyond the map's edge rounds onto an edge
// node and the study starts; its profiles start on the edge, so it gives the
// levels and classes of the same transmitter on the edge. It had no profile
// to any cell, and no cell was painted.
TEST_F(InterferenceTest, ATransmitterWithinHalfACellBeyondTheEdgeActsAsOnTheEdge) {
  RidgeNet();
  core::ProgramSettings().CombSize = 8;
  const terrain::MapCorners& c = terrain::TerrainState().MapCorners;
  auto runAt = [&](double dx, double dy) {
    testing::PlaceUnitBeside(3, c.Lon[1], c.Lat[0], dx, dy);  // by the north-east corner
    MapPicture p;
    core::QuietJobSink sink;
    EXPECT_TRUE(Run(sink));
    return LastInterferenceRun();
  };
  const InterferenceRunResult onEdge = runAt(0, 0);
  const InterferenceRunResult beyond = runAt(0.4, 0.4);
  ASSERT_EQ(beyond.levels.size(), onEdge.levels.size());
  size_t reached = 0;
  for (size_t k = 0; k < onEdge.levels.size(); ++k) {
    reached += onEdge.levels[k].has[1];
    ASSERT_EQ(beyond.levels[k].has[1], onEdge.levels[k].has[1]) << k;
    ASSERT_EQ(beyond.levels[k].L[1], onEdge.levels[k].L[1]) << k;
  }
  EXPECT_GT(reached, onEdge.levels.size() / 2);
  EXPECT_TRUE(beyond.classes == onEdge.classes);
}

// An interferer whose antenna the model refuses (more than 3,000 m above
// the ground) reaches every cell some 900 dB down, as if it were off the
// air. The run counts its links the model could not compute, on any number
// of threads alike, and the classes stay as computed.
TEST_F(InterferenceTest, LinksTheModelRefusesAreCounted) {
  RidgeNet();
  core::QuietJobSink sink;
  {
    MapPicture p;
    ASSERT_TRUE(Run(sink));
    EXPECT_EQ(LastInterferenceRun().linksRefused, 0);
  }
  network::NetworkState().AntennaHeightOverride(network::NetworkState().StudyNet, StudyState().InterferingUnit) =
      3000.5f;
  std::vector<uint8_t> firstClasses;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    core::StudyThreads() = threads;
    MapPicture p;
    ASSERT_TRUE(Run(sink));
    const InterferenceRunResult& run = LastInterferenceRun();
    const int64_t interfererLinks = std::count_if(run.levels.begin(), run.levels.end(),
                                                  [](const InterferenceLevels& c) { return c.has[1]; });
    EXPECT_GT(interfererLinks, 1000);
    EXPECT_EQ(run.linksRefused, interfererLinks);
    EXPECT_EQ(std::count(run.classes.begin(), run.classes.end(), uint8_t(kCellInterfered)), 0);
    if (firstClasses.empty()) firstClasses = run.classes;
    EXPECT_TRUE(run.classes == firstClasses);
  }
}

// The transmitters may move while the cells are computed (a live fix, a
// right-click move): the cells keep the places of the start, and so do the
// patterns drawn over them at the end, which were drawn where the units
// stood by then.
TEST_F(InterferenceTest, ThePatternsAreDrawnWhereTheCellsWereComputedFrom) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  const InterferenceRequest request = testing::InterferenceRequestOfTheSetUp();
  for (const int16_t u : {request.wanted, request.interferer}) m.StudyUnitFlags[size_t(u)] |= 2;
  const network::NetworkModel before = m;
  auto run = [&](bool move) {
    for (const int16_t u : {request.wanted, request.interferer}) m.Units[size_t(u)] = before.Units[size_t(u)];
    MapPicture p;
    testing::HookedJobSink sink;
    if (move)
      sink.atProgress = [&](int32_t count) {
        if (count != 3) return;
        for (const int16_t u : {request.wanted, request.interferer}) m.Units[size_t(u)].Latitude += 0.02f;
      };
    EXPECT_TRUE(Run(sink)) << move;
    return p.picture->pixels;
  };
  const std::vector<uint32_t> still = run(false);
  const std::vector<uint32_t> moved = run(true);
  ASSERT_EQ(moved.size(), still.size());
  EXPECT_EQ(testing::DifferingPixels(still, moved), 0u) << "pixels off the picture of transmitters that stayed";
}

// Columns and rows: W / s rounded, halves to even; the selection keeps the
// cells whose centre lies inside (left and top edges in).
TEST_F(InterferenceTest, GridSizeAndSelection) {
  RidgeNet();
  core::ProgramSettings().CombSize = 2;
  struct Case {
    int32_t width;
    int32_t nx;
  };
  for (const Case c : {Case{21, 10}, Case{23, 12}, Case{1, 0}}) {
    testing::PictureStandIn picture(c.width, 40);
    const auto& mc = terrain::TerrainState().MapCorners;
    pictures::PictureRecord& r = picture.record;
    r.lon1 = mc.Lon[0], r.lat1 = mc.Lat[0], r.lon2 = mc.Lon[1], r.lat2 = mc.Lat[1];
    r.lon3 = mc.Lon[2], r.lat3 = mc.Lat[2], r.lon4 = mc.Lon[3], r.lat4 = mc.Lat[3];
    testing::BoundPicture bound(picture);
    StudyPorts().AskKeepOverlay = [](const QString&) { return int16_t{kKeptInPicture}; };
    core::QuietJobSink sink;
    EXPECT_TRUE(Run(sink)) << c.width;
    EXPECT_EQ(LastInterferenceRun().nx, c.nx) << c.width;
    EXPECT_EQ(LastInterferenceRun().ny, 20) << c.width;
  }
  core::ProgramSettings().CombSize = 4;
  StudyState().StudyInSelection = 1;
  MapPicture p;
  pictures::WindowActs().Selection = [](pictures::Picture&) { return SelectionBox{true, 40, 100, 60, 30}; };
  core::QuietJobSink sink;
  ASSERT_TRUE(Run(sink));
  const InterferenceRunResult& run = LastInterferenceRun();
  // Columns whose centre 4 j + 2 lies in [40, 100): 10..24; rows in [100, 130): 25..31.
  for (int32_t i = 0; i < run.ny; ++i)
    for (int32_t j = 0; j < run.nx; ++j) {
      const bool inside = j >= 10 && j <= 24 && i >= 25 && i <= 31;
      ASSERT_EQ(run.classes[static_cast<size_t>(i) * run.nx + j] != kCellNotComputed, inside) << j << "," << i;
    }
}

// A transmitter off the grid: no job, nothing drawn. A stop: no question,
// every unit where it was.
TEST_F(InterferenceTest, OffTheGridAndStop) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  const network::NetworkModel before = m;
  m.Units[3].Latitude += 1;
  {
    MapPicture p;
    core::QuietJobSink sink;
    EXPECT_FALSE(Run(sink));
    EXPECT_EQ(sink.kind, 0);
    EXPECT_EQ(p.keepQuestions, 0);
    EXPECT_EQ(p.picture->refreshes, 0);
  }
  m.Units[3].Latitude -= 1;
  MapPicture p;
  core::QuietJobSink sink;
  sink.stopAt = 5;
  core::StudyThreads() = 4;
  EXPECT_FALSE(Run(sink));
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_FALSE(sink.running);
  for (int u = 1; u <= 3; ++u) {
    EXPECT_EQ(m.Units[u].Latitude, before.Units[u].Latitude);
    EXPECT_EQ(m.Units[u].Longitude, before.Units[u].Longitude);
  }
  EXPECT_EQ(m.StudyRxUnit, 2);
  EXPECT_EQ(LastInterferenceRun().classes[static_cast<size_t>(50) * LastInterferenceRun().nx + 50], kCellNotComputed);
}

// The engine on a picture of another set gives the pixels, classes and
// levels of the run on the program's current picture, asks nothing and
// shows nothing; a Stop ends it not ok.
TEST_F(InterferenceTest, OnAPictureOfTheSetWithNoWindow) {
  RidgeNet();
  StudyState().MaxDelay = 10e-6f;
  StudyState().StudyLowThreshold = -125;
  network::NetworkState().Systems[3].TxPower = 100;
  std::vector<uint32_t> windowPixels;
  InterferenceRunResult window;
  {
    MapPicture p;
    core::QuietJobSink sink;
    ASSERT_TRUE(Run(sink));
    windowPixels = p.picture->pixels;
    window = LastInterferenceRun();
  }
  StudyPorts() = Ports{};
  int keepQuestions = 0;
  StudyPorts().AskKeepOverlay = [&](const QString&) {
    ++keepQuestions;
    return int16_t{kKeptInPicture};
  };
  LastInterferenceRun() = InterferenceRunResult{};

  pictures::PictureSet set;
  pictures::Picture& picture = testing::WhiteMapPicture(set);
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  const InterferenceRequest request = testing::InterferenceRequestOfTheSetUp();
  core::QuietJobSink sink;
  const InterferenceRunResult result = RunInterferenceCoverage(request, picture, sink, set);
  ASSERT_TRUE(result.ok);
  EXPECT_FALSE(sink.running);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(keepQuestions, 0);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(LastInterferenceRun().classes.size(), 0u);  // the dialog's result is not touched
  std::vector<uint32_t> pixels(windowPixels.size());
  for (int y = 0; y < picture.image.height(); ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(picture.image.constScanLine(y)), picture.image.width(),
                pixels.begin() + ptrdiff_t(y) * picture.image.width());
  EXPECT_TRUE(pixels == windowPixels);
  ASSERT_EQ(result.nx, window.nx);
  ASSERT_EQ(result.ny, window.ny);
  EXPECT_EQ(result.T, window.T);
  EXPECT_TRUE(result.classes == window.classes);
  int classes[5] = {0, 0, 0, 0, 0};
  for (size_t c = 0; c < result.levels.size(); ++c) {
    ++classes[result.classes[c]];
    const InterferenceLevels &a = result.levels[c], &b = window.levels[c];
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(a.has[k], b.has[k]) << c;
      ASSERT_EQ(a.L[k], b.L[k]) << c;
      ASSERT_EQ(a.D[k], b.D[k]) << c;
    }
  }
  EXPECT_GT(classes[kCellReached], 100);
  EXPECT_GT(classes[kCellInterfered] + classes[kCellDelayWindow], 50);

  // A Stop: not ok, the job ended, no question.
  core::QuietJobSink stopping;
  stopping.stopAt = 5;
  const InterferenceRunResult stopped = RunInterferenceCoverage(request, picture, stopping, set);
  EXPECT_FALSE(stopped.ok);
  EXPECT_FALSE(stopping.running);
  EXPECT_EQ(keepQuestions, 0);
  // A transmitter off the grid: no job.
  network::NetworkState().Units[3].Latitude += 1;
  core::QuietJobSink untouched;
  EXPECT_FALSE(RunInterferenceCoverage(request, picture, untouched, set).ok);
  EXPECT_EQ(untouched.kind, 0);
}

TEST_F(InterferenceTest, TheInterferingUnitFollowsARenumbering) {
  network::ClearUnitRenumberListeners();
  JoinUnitRenumbering();
  StudyState().InterferingUnit = 3;
  network::NotifyUnitsRenumbered({0, 3, 1, 2});
  EXPECT_EQ(StudyState().InterferingUnit, 2);
  network::ClearUnitRenumberListeners();
}

}  // namespace
}  // namespace studies
