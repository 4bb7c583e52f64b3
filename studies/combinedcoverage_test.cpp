#include "studies/combinedcoverage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/patterngen.h"
#include "network/unitrenumber.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "pictures/sigfile.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/coveragelog.h"
#include "studies/combinedtestnet.h"
#include "studies/polartestmap.h"
#include "studies/studyfixture.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

using testing::MapPicture;

// ---- The cell rules ----

TEST(CombinedRulesTest, PowerSumAddsAmplitudesAndSaturates) {
  struct Case {
    int16_t a, b, sum;
  };
  for (const Case c : {Case{-200, -200, -260}, Case{20000, -150, -150}, Case{-150, 20000, -150}, Case{0, 0, -60},
                       Case{300, 900, 300}, Case{-32000, -32000, -32060}, Case{-32768, -32768, -32768}, Case{-32768, 18999, -32768}}) {
    EXPECT_EQ(PowerSumLevels(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
}

// Units 1, 2, 3 in turn reach one cell with the values given; the best unit
// after each, at a minimum S/I of 10 dB (m = 100) and of 0.
TEST(CombinedRulesTest, BestUnitFollowsTheMinimumSI) {
  struct Case {
    int32_t m;
    std::vector<int16_t> values;
    std::vector<int16_t> best;   // after each unit
    int16_t bestValue;
  };
  const Case cases[] = {
      {100, {-50}, {1}, -50},                   // alone: best
      {100, {-50, -50}, {1, 0}, -50},           // a tie: none
      {100, {-50, -149}, {1, 0}, -149},         // stronger by 9.9 dB: none
      {100, {-50, -150}, {1, 2}, -150},         // stronger by 10 dB: the new one
      {100, {-150, -50, -100}, {1, 1, 0}, -150},  // the third comes within 5 dB
      {0, {-50, -50}, {1, 1}, -50},             // S/I 0: on a tie the best keeps the cell
      {0, {-50, -51}, {1, 2}, -51},
      {100, {19990}, {0}, 19990},               // 20000 - v below m: no best unit
  };
  for (const Case& c : cases) {
    int16_t combined = 20000, bestValue = 20000, bestUnit = 0;
    for (size_t k = 0; k < c.values.size(); ++k) {
      CombineCell(combined, bestValue, bestUnit, static_cast<int16_t>(k + 1), c.values[k], c.m, false);
      EXPECT_EQ(bestUnit, c.best[k]) << "m " << c.m << ", after unit " << k + 1;
    }
    EXPECT_EQ(bestValue, c.bestValue);
    EXPECT_EQ(combined, c.bestValue);
  }
  // Power sum: two equal values give v - 60.
  int16_t combined = 20000, bestValue = 20000, bestUnit = 0;
  CombineCell(combined, bestValue, bestUnit, 1, -80, 100, true);
  EXPECT_EQ(combined, -80);
  CombineCell(combined, bestValue, bestUnit, 2, -80, 100, true);
  EXPECT_EQ(combined, -140);
  EXPECT_EQ(bestValue, -80);
}

// A plan with one unit of base 100 dB, thresholds 0 and 40 dB above the
// receiver threshold (FromValue 1000, ToValue 600), 12 colours.
struct RulePlan {
  RulePlan() {
    for (int k = 0; k < 12; ++k) plan.colorTable[size_t(k)] = 0x010101 * (k + 1);
    plan.colorCount = 12;
    plan.linkStyleBytes = {0, 175, 181, 129};
    plan.combineColor = 0x00FF00FF;
    unit.base = 100;
    unit.fromValue = 1000;
    unit.toValue = 600;
  }
  CombinedPlan plan;
  CombinedUnitPlan unit;
};

TEST(CombinedRulesTest, NetworkModelColoursAtTheLinkMargins) {
  RulePlan r;
  r.plan.options = StudyOptionBits::NetworkModelColors;
  // Default bytes: margins -3 and +3 dB, so FromValue = R((100 + 3) 10) and ToValue = R((100 - 3) 10).
  r.unit.fromValue = 1030;
  r.unit.toValue = 970;
  struct Case {
    double marginDb;
    int32_t color;
    bool drawn;
  };
  for (const Case c : {Case{3.0, 0x00FF00, true}, Case{2.9, 0x00FFFF, true}, Case{-2.9, 0x00FFFF, true},
                       Case{-3.0, 0x0000FF, true}, Case{-20, 0x0000FF, true}}) {
    const int32_t p = core::RoundHalfEven((r.unit.base - c.marginDb) * 10);
    int32_t color = -1;
    EXPECT_EQ(UnitCellColor(r.plan, r.unit, p - r.unit.fromValue, p, color), c.drawn) << c.marginDb;
    EXPECT_EQ(color, c.color) << c.marginDb;
    const FinalCell f = FinalCellOf(r.plan, r.unit, static_cast<int16_t>(p - r.unit.fromValue), 0, {});
    EXPECT_EQ(f.uncovered, c.color == 0x0000FF) << c.marginDb;
  }
  // The red class switched off: not drawn, still counted as not covered.
  r.plan.linkStyleBytes[1] = 175 & 127;
  int32_t color = -1;
  EXPECT_FALSE(UnitCellColor(r.plan, r.unit, 100, 1130, color));
  const FinalCell f = FinalCellOf(r.plan, r.unit, 100, 0, {});
  EXPECT_FALSE(f.draw);
  EXPECT_TRUE(f.uncovered);
}

TEST(CombinedRulesTest, ColourTableIndexAndItsSkipRules) {
  RulePlan r;
  r.plan.colorMode = kColorTable;
  r.plan.thresholdUnit = kDbm;
  struct Case {
    int32_t v;
    int32_t index;
  };
  // span = ToValue - FromValue = -400; x = Int(v / span * 10 + 1), clamped, halves to even.
  for (const Case c : {Case{0, 1}, Case{10, 0}, Case{-40, 2}, Case{-39, 1}, Case{-400, 11}, Case{-1000, 11},
                       Case{300, 0}}) {
    EXPECT_EQ(ColorIndexOf(r.plan, r.unit, c.v), c.index) << c.v;
  }
  // Equal thresholds divide nothing: at or above, the last colour; below, entry 0.
  r.unit.toValue = r.unit.fromValue;
  EXPECT_EQ(ColorIndexOf(r.plan, r.unit, 0), 11);
  EXPECT_EQ(ColorIndexOf(r.plan, r.unit, -5), 11);
  EXPECT_EQ(ColorIndexOf(r.plan, r.unit, 1), 0);
  r.unit.toValue = 600;

  int32_t color = 0;
  // Below the lower threshold: entry 0, unless uniform.
  EXPECT_TRUE(UnitCellColor(r.plan, r.unit, 50, 1050, color));
  EXPECT_EQ(color, r.plan.colorTable[0]);
  FinalCell f = FinalCellOf(r.plan, r.unit, 50, 0, {});
  EXPECT_TRUE(f.draw && f.uncovered);
  r.plan.options = StudyOptionBits::Uniform;
  EXPECT_FALSE(UnitCellColor(r.plan, r.unit, 50, 1050, color));
  f = FinalCellOf(r.plan, r.unit, 50, 0, {});
  EXPECT_TRUE(!f.draw && f.uncovered);
  // At or above the upper threshold with the threshold rule: neither drawn nor counted.
  r.plan.options = StudyOptionBits::ThresholdRule;
  EXPECT_FALSE(UnitCellColor(r.plan, r.unit, -400, 600, color));
  f = FinalCellOf(r.plan, r.unit, -400, 0, {});
  EXPECT_TRUE(!f.draw && !f.uncovered);
  // Single colour: the same cell is counted.
  r.plan.colorMode = kSingleColor;
  f = FinalCellOf(r.plan, r.unit, -400, 0, {});
  EXPECT_TRUE(!f.draw && f.uncovered);
  // Best-unit map: the unit's colour; no best unit counts as not covered.
  r.plan.options = StudyOptionBits::BestUnit;
  const std::vector<int32_t> colors = {0, 0x111111, 0x222222};
  f = FinalCellOf(r.plan, r.unit, -100, 2, colors);
  EXPECT_TRUE(f.draw && !f.uncovered);
  EXPECT_EQ(f.color, 0x222222);
  f = FinalCellOf(r.plan, r.unit, -100, 0, colors);
  EXPECT_TRUE(!f.draw && f.uncovered);
  // No profile: a red outline, not counted; not computed: nothing.
  f = FinalCellOf(r.plan, r.unit, pictures::kSignalNoProfile, 0, colors);
  EXPECT_TRUE(f.outline && !f.draw && !f.uncovered);
  f = FinalCellOf(r.plan, r.unit, pictures::kSignalNotComputed, 0, colors);
  EXPECT_TRUE(!f.outline && !f.draw && !f.uncovered);
}

TEST(CombinedRulesTest, CellCentres) {
  EXPECT_EQ(CellCentre(0, 1), 0.0);
  EXPECT_EQ(CellCentre(7, 1), 7.0);
  EXPECT_EQ(CellCentre(0, 5), 2.5);
  EXPECT_EQ(CellCentre(3, 4), 14.0);
}

// ---- The engine ----

class CombinedCoverageTest : public testing::StudyFixture {
 protected:
  void RidgeNet() { request = testing::RidgeCombinedNet(); }
  // The run on the map picture (the current picture of the program's set).
  CombinedRunResult Run(MapPicture& p, core::JobSink* sink = nullptr) {
    core::QuietJobSink quiet;
    return RunCombinedCoverage(request, p.picture->record, sink ? *sink : quiet);
  }
  // The CellValue of cell (i, j) for a unit by the one-link path: the mobile
  // unit moved to the cell, the profile between the two units, the fixed
  // unit's elevation at its start, the link set up and the model called for
  // the far end.
  int32_t OneLinkValue(int16_t unit, int32_t i, int32_t j, const MapPicture& p) {
    network::NetworkStateRecord& m = network::NetworkState();
    const int32_t c = core::ProgramSettings().CombSize;
    geodesy::PictureFrame frame;
    const pictures::PictureRecord& r = p.picture->record;
    frame.Pictype = 1;
    frame.lon1 = r.lon1, frame.lat1 = r.lat1, frame.lon2 = r.lon2, frame.lat2 = r.lat2;
    frame.lon3 = r.lon3, frame.lat3 = r.lat3, frame.lon4 = r.lon4, frame.lat4 = r.lat4;
    frame.width = p.picture->BoxWidth();
    frame.height = p.picture->BoxHeight();
    float lon = 0, lat = 0;
    geodesy::ConvertPixelToGeo(frame, static_cast<float>(CellCentre(i, c)), static_cast<float>(CellCentre(j, c)), lon,
                               lat);
    const network::UnitRecord saved = m.Units[2];
    m.Units[2].Longitude = lon;
    m.Units[2].Latitude = lat;
    double ab = 0, ba = 0;
    network::ComputeUnitBearings(unit, 2, ab, ba);
    const int16_t n = terrain::BuildProfileBetween(m.Units[unit].Longitude, m.Units[unit].Latitude, lon, lat, ab, ba);
    EXPECT_GT(n, 0);
    terrain::ProfileState().ElevationProfile[3] = m.Units[unit].Elevation;
    int16_t a = unit, b = 2, net = 1, one = 1;
    radiolink::SetupLinkModel(a, b, net);
    float terms[6];
    radiolink::GetEndLevelTerms(terms, unit, 2, 1, kDbm, 1, 0, -107, -67,
                                static_cast<float>(radiolink::LinkState().ModelRecord.FrequencyMHz));
    const float base = terms[0] + terms[1] - terms[2] - terms[3];
    const int32_t from = core::RoundHalfEven((base - terms[4]) * 10.0);
    radiolink::CallPropagationModel(a, b, net, one);
    m.Units[2] = saved;
    return core::RoundHalfEven(radiolink::LinkState().ModelRecord.PathLoss * 10.0) - from;
  }

  CombinedRequest request;
};

TEST_F(CombinedCoverageTest, OneUnitEqualsTheOneLinkPathAtSampledCells) {
  RidgeNet();
  network::NetworkState().StudyUnitFlags[3] = 0;
  MapPicture p;
  const CombinedRunResult run = Run(p);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.unitsComputed, 1);
  ASSERT_EQ(run.combined.UpperColumn(), 99);  // R(401 / 4) - 1
  for (auto [i, j] : {std::pair{10, 10}, {30, 80}, {49, 50}, {70, 50}, {99, 0}, {62, 95}}) {
    EXPECT_EQ(run.combined.At(i, j), OneLinkValue(1, i, j, p)) << i << "," << j;
  }
  EXPECT_GT(run.areaKm2, 100.0);
  EXPECT_TRUE(run.header.pix == 4);
  EXPECT_TRUE(messages.empty());
  // The last cell is kept with its bearing, also for a unit without a pattern.
  ASSERT_TRUE(run.lastCell);
  EXPECT_GE(run.lastCell->azimuth, 0.0);
  EXPECT_EQ(run.lastCell->profile.ProfileAzimuth, run.lastCell->azimuth);
}

// A unit whose antenna the model refuses (more than 3,000 m above the
// ground) gives every cell a level some 900 dB down: alone it drew every
// cell as not covered, as a unit heard nowhere, and beside a unit the model
// computes it adds nothing. The run counts the cells it could not compute,
// on any number of threads alike; the grids and the area stay as they were.
TEST_F(CombinedCoverageTest, CellsTheModelRefusesAreCounted) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  auto runWith = [&](bool unit1, bool unit3, int threads) {
    m.StudyUnitFlags[1] = unit1 ? 1 : 0;
    m.StudyUnitFlags[3] = unit3 ? 1 : 0;
    core::StudyThreads() = threads;
    MapPicture p;
    return Run(p);
  };
  const CombinedRunResult unit1Computed = runWith(true, false, 1);
  ASSERT_TRUE(unit1Computed.ok);
  EXPECT_GT(unit1Computed.areaKm2, 0.0);
  EXPECT_EQ(unit1Computed.cellsRefused, 0);
  const int64_t unitCells = unit1Computed.cellsModelled;
  EXPECT_GT(unitCells, 9000);  // of the 100 x 100 cells, all but a few without a profile
  const CombinedRunResult unit3Alone = runWith(false, true, 1);
  m.AntennaHeightOverride(1, 1) = 3000.5f;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const CombinedRunResult alone = runWith(true, false, threads);
    ASSERT_TRUE(alone.ok);
    EXPECT_EQ(alone.areaKm2, 0.0);
    EXPECT_EQ(alone.cellsModelled, unitCells);
    EXPECT_EQ(alone.cellsRefused, unitCells);
    const CombinedRunResult both = runWith(true, true, threads);
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.cellsModelled, unitCells + unit3Alone.cellsModelled);
    EXPECT_EQ(both.cellsRefused, unitCells);
    EXPECT_EQ(both.areaKm2, unit3Alone.areaKm2) << "the refused unit adds nothing";
  }
}

// A directional unit's cells take the pattern's gain toward each cell: aimed
// east, the cells east of it are stronger and those west of it weaker than
// with the same antenna aimed west.
TEST_F(CombinedCoverageTest, ADirectionalUnitGainsTowardEachCell) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  m.StudyUnitFlags[3] = 0;
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  for (const network::ShippedPattern& pattern : network::ShippedPatterns())
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(pattern.fileName), pattern.text));
  m.StudyAntennaFile[1] = QStringLiteral("yagi.ant");
  std::vector<CombinedRunResult> runs;
  MapPicture p;
  for (float aim : {90.0f, 270.0f}) {
    m.StudyAntennaAzimuth[1] = aim;
    runs.push_back(Run(p));
    ASSERT_TRUE(runs.back().ok);
  }
  core::StartupState().AntennaFolder.clear();
  const int32_t c = request.cellSize;
  const pictures::PictureRecord& r = p.picture->record;
  geodesy::PictureFrame frame;
  frame.Pictype = 1;
  frame.lon1 = r.lon1, frame.lat1 = r.lat1, frame.lon2 = r.lon2, frame.lat2 = r.lat2;
  frame.lon3 = r.lon3, frame.lat3 = r.lat3, frame.lon4 = r.lon4, frame.lat4 = r.lat4;
  frame.width = p.picture->BoxWidth();
  frame.height = p.picture->BoxHeight();
  // Cells within 30 degrees of east and of west of the unit.
  int east = 0, west = 0;
  for (int32_t j = 0; j <= runs[0].combined.UpperRow(); j += 3) {
    for (int32_t i = 0; i <= runs[0].combined.UpperColumn(); i += 3) {
      const int16_t aimedEast = runs[0].combined.At(i, j), aimedWest = runs[1].combined.At(i, j);
      if (aimedEast >= pictures::kNoSignalValue || aimedWest >= pictures::kNoSignalValue) continue;
      float lon = 0, lat = 0;
      geodesy::ConvertPixelToGeo(frame, static_cast<float>(CellCentre(i, c)), static_cast<float>(CellCentre(j, c)),
                                 lon, lat);
      double ab = -1, ba = -1;
      network::ComputeBearings(m.Units[1].Latitude, m.Units[1].Longitude, lat, lon, ab, ba);
      if (std::fabs(ab - 90) < 30) {
        ++east;
        EXPECT_LT(aimedEast, aimedWest) << i << "," << j;
      } else if (std::fabs(ab - 270) < 30) {
        ++west;
        EXPECT_GT(aimedEast, aimedWest) << i << "," << j;
      }
    }
  }
  EXPECT_GT(east, 20);
  EXPECT_GT(west, 20);
}

// The best value of two units is, cell by cell, the better of the one-unit
// runs' values; the best unit and the power sum follow by their rules.
TEST_F(CombinedCoverageTest, TwoUnitsCombineTheOneUnitRuns) {
  RidgeNet();
  request.minSI = 6;
  network::NetworkStateRecord& m = network::NetworkState();
  pictures::SignalGrid one, three;
  {
    m.StudyUnitFlags[3] = 0;
    MapPicture p;
    const CombinedRunResult run = Run(p);
    ASSERT_TRUE(run.ok);
    one = run.combined;
    m.StudyUnitFlags[3] = 1;
  }
  {
    m.StudyUnitFlags[1] = 0;
    MapPicture p;
    const CombinedRunResult run = Run(p);
    ASSERT_TRUE(run.ok);
    three = run.combined;
    m.StudyUnitFlags[1] = 1;
  }
  for (bool powerSum : {false, true}) {
    request.options = powerSum ? StudyOptionBits::PowerSum : 0;
    MapPicture p;
    const CombinedRunResult run = Run(p);
    ASSERT_TRUE(run.ok);
    int bestOne = 0, bestThree = 0, none = 0;
    for (int32_t j = 0; j <= one.UpperRow(); ++j) {
      for (int32_t i = 0; i <= one.UpperColumn(); ++i) {
        const int16_t a = one.At(i, j), b = three.At(i, j);
        const int16_t got = run.combined.At(i, j), best = run.bestUnit.At(i, j);
        if (a >= 19000 || b >= 19000) continue;  // next to a unit
        const int16_t expected = powerSum ? PowerSumLevels(PowerSumLevels(20000, a), b) : std::min(a, b);
        ASSERT_EQ(got, expected) << i << "," << j;
        const int16_t expectedBest = b <= a - 60 ? 3 : (a <= b - 60 ? 1 : 0);
        ASSERT_EQ(best, expectedBest) << i << "," << j;
        bestOne += best == 1;
        bestThree += best == 3;
        none += best == 0;
      }
    }
    EXPECT_GT(bestOne, 100);
    EXPECT_GT(bestThree, 100);
    EXPECT_GT(none, 10);
  }
}

// Cells of 3 pixels: the whole run fits in the rows the workers may compute
// ahead. Cells of 1 pixel within 4 km of a unit: 602 rows of 301 cells, more
// than the workers may hold ahead, so the pipeline reuses its rows.
TEST_F(CombinedCoverageTest, ThreadCountsGiveTheSameResultOnRealTerrain) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 301));
  struct Case {
    int16_t cell;
    bool limitRange;
  };
  for (const Case& c : {Case{3, false}, Case{1, true}}) {
    SCOPED_TRACE(c.cell);
    request = testing::MakeCombinedNet(47.284, 9.485, 47.249, 9.343);  // the second unit near the Säntis
    request.cellSize = c.cell;
    request.options = StudyOptionBits::KeepSignalGrid | (c.limitRange ? StudyOptionBits::LimitRange : 0);
    request.maxRangeKm = 4;
    std::vector<uint32_t> firstPixels;
    CombinedRunResult first;
    for (int threads : {1, 2, 8}) {
      core::StudyThreads() = threads;
      MapPicture p;
      const CombinedRunResult run = Run(p);
      ASSERT_TRUE(run.ok) << threads;
      ASSERT_TRUE(run.lastCell) << threads;
      if (threads == 1) {
        firstPixels = p.picture->pixels;
        first = run;
        EXPECT_GT(run.areaKm2, 10.0);
        EXPECT_GT(run.lastCell->profile.ElevationProfile[1], 10);
        continue;
      }
      EXPECT_TRUE(p.picture->pixels == firstPixels) << threads << " threads paint other pixels";
      EXPECT_TRUE(run.combined == first.combined) << threads;
      EXPECT_TRUE(run.bestUnit == first.bestUnit) << threads;
      EXPECT_EQ(run.areaKm2, first.areaKm2) << threads;
      EXPECT_EQ(run.header, first.header) << threads;
      EXPECT_EQ(std::memcmp(&run.lastCell->record, &first.lastCell->record, sizeof first.lastCell->record), 0)
          << threads;
      EXPECT_TRUE(run.lastCell->profile.ElevationProfile == first.lastCell->profile.ElevationProfile) << threads;
      EXPECT_EQ(run.lastCell->azimuth, first.lastCell->azimuth) << threads;
    }
  }
}

TEST_F(CombinedCoverageTest, TheRangeLimitMeasuresAcrossTheDateLine) {
  // A flat map across 180 degrees, its picture's longitudes running on past
  // 180. Unit 1 stands 0.05 degrees east of 180, its position held once as
  // -179.95 (as units are stored) and once as 180.05: the same place, so the
  // same cells within 5 km are computed.
  const auto run = [&](float unitLongitude) {
    testing::MakeGrid(201, 0.0, 180.0, 20.0f);
    terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < g.width(); ++x) g.At(x, y) = 100;
    request = testing::MakeCombinedNet(0.0, unitLongitude, 0.02, 179.95);
    network::NetworkState().StudyUnitFlags[3] = 0;
    request.options = StudyOptionBits::KeepSignalGrid | StudyOptionBits::LimitRange;
    request.maxRangeKm = 5;
    MapPicture p;
    return Run(p);
  };
  const CombinedRunResult beyond = run(180.05f);
  ASSERT_TRUE(beyond.ok);
  // About a circle of 5 km around the unit, well inside the 20 km map.
  EXPECT_GT(beyond.areaKm2, 60.0);
  EXPECT_LT(beyond.areaKm2, 90.0);
  const CombinedRunResult stored = run(-179.95f);
  ASSERT_TRUE(stored.ok);
  EXPECT_NEAR(stored.areaKm2, beyond.areaKm2, 0.5);
  // Which cells are computed: the two positions differ by float rounding
  // only, so at most a cell on the range's edge may fall the other way.
  int32_t differ = 0;
  for (int32_t j = 0; j <= beyond.combined.UpperRow(); ++j)
    for (int32_t i = 0; i <= beyond.combined.UpperColumn(); ++i)
      differ += (stored.combined.At(i, j) == pictures::kSignalNotComputed) !=
                (beyond.combined.At(i, j) == pictures::kSignalNotComputed);
  EXPECT_LE(differ, 2) << "cells left out for the same place";
}

TEST_F(CombinedCoverageTest, PreconditionsRefuseWithoutAJob) {
  RidgeNet();
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"mobile not a member", [] { network::NetworkState().NetMembership(1, 2) = 0; }},
      {"no such mobile unit", [this] { request.mobileUnit = 9; }},
      {"no such net", [this] { request.net = 2; }},
  };
  for (const Case& c : cases) {
    RidgeNet();
    c.spoil();
    MapPicture p;
    EXPECT_FALSE(CombinedCoverageApplies(request, p.picture->record)) << c.what;
    core::QuietJobSink sink;
    EXPECT_FALSE(Run(p, &sink).ok) << c.what;
    EXPECT_EQ(sink.kind, 0) << c.what;
  }
  // A picture under one cell high.
  RidgeNet();
  request.cellSize = 50;
  testing::PictureStandIn tiny(200, 20);
  EXPECT_FALSE(CombinedCoverageApplies(request, tiny.record));
  core::QuietJobSink sink;
  EXPECT_FALSE(RunCombinedCoverage(request, tiny.record, sink).ok);
  EXPECT_EQ(sink.kind, 0);
  EXPECT_TRUE(messages.empty());
}

// The signal layer's header counts a side's cells in 16 bits. A picture read
// from a file may be wider than that at one pixel a cell: such a grid is
// refused as the run's failure, naming its size and the limit, before any
// cell is computed, where its header's width went negative, so the picture
// kept a layer that showed no level anywhere and was saved without one.
// Cell sizes that keep the grid within the limit run as before.
TEST_F(CombinedCoverageTest, AGridWiderThanTheSignalLayerHoldsIsRefusedNamingTheLimit) {
  struct Case {
    int32_t width, height, cellSize;
    bool refused;
  };
  const Case cases[] = {
      {32769, 2, 1, true},   // 32,769 columns
      {2, 32769, 1, true},   // 32,769 rows
      {32768, 2, 1, false},  // columns 0..32767: the largest layer
      {65536, 2, 2, false},  // 32,768 columns of two pixels
  };
  for (const Case& c : cases) {
    RidgeNet();
    network::NetworkState().StudyUnitFlags[3] = 0;
    request.cellSize = int16_t(c.cellSize);
    request.options |= StudyOptionBits::LimitRange;
    request.maxRangeKm = 0.001f;  // no cell within range: the run itself costs nothing
    testing::PictureStandIn wide(c.width, c.height);
    const auto& corners = terrain::TerrainState().MapCorners;
    pictures::PictureRecord& r = wide.record;
    r.lon1 = corners.Lon[0], r.lat1 = corners.Lat[0], r.lon2 = corners.Lon[1], r.lat2 = corners.Lat[1];
    r.lon3 = corners.Lon[2], r.lat3 = corners.Lat[2], r.lon4 = corners.Lon[3], r.lat4 = corners.Lat[3];
    messages.clear();
    core::JobControlSink sink;
    const CombinedRunResult run = RunCombinedCoverage(request, wide.record, sink);
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " / " +
                             std::to_string(c.cellSize);
    EXPECT_EQ(core::JobState(), 0) << what;
    if (c.refused) {
      EXPECT_FALSE(run.ok) << what;
      EXPECT_EQ(run.unitsComputed, 0) << what;
      ASSERT_EQ(messages.size(), 1u) << what;
      EXPECT_TRUE(messages[0].contains(QStringLiteral("32769"))) << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(QStringLiteral("32768"))) << messages[0].toStdString();
      EXPECT_TRUE(core::JobControl().StatusText.contains(QStringLiteral("32768"))) << what;
    } else {
      EXPECT_TRUE(run.ok) << what;
      EXPECT_TRUE(messages.empty()) << what;
      EXPECT_EQ(run.header.w, int16_t(c.width / c.cellSize - 1)) << what;
      EXPECT_EQ(run.header.h, int16_t(c.height / c.cellSize - 1)) << what;
    }
  }
}

// A stop at the end of the first unit ends the run, with no area, the job
// ended; nothing is asked, told or logged by the run itself.
TEST_F(CombinedCoverageTest, StopEndsTheRunWithoutArea) {
  RidgeNet();
  core::StudyThreads() = 4;
  MapPicture p;
  core::QuietJobSink stopping;
  stopping.stopAt = 1;  // the first unit done
  const CombinedRunResult stopped = Run(p, &stopping);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.unitsComputed, 1);
  EXPECT_EQ(stopped.areaKm2, 0);
  EXPECT_FALSE(stopping.running);
  EXPECT_EQ(stopping.kind, 11);
  EXPECT_EQ(p.keepQuestions, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(QFile::exists(CoverageLogPath()));
}

// A stop taken as the first unit's last row is shown ends the run with that
// unit counted: the row's own tick reached the unit's whole count before the
// unit was counted, so a stop there (the row slower than the tick's 100 ms)
// left the unit wholly computed and drawn uncounted.
TEST_F(CombinedCoverageTest, AStopAtAUnitsLastRowCountsTheUnit) {
  RidgeNet();
  core::StudyThreads() = 1;
  MapPicture whole;
  const CombinedRunResult full = Run(whole);
  ASSERT_TRUE(full.ok);
  // The cells of the first unit's rows before its last one: the sink's wait
  // at the first cell of the last row holds the row past the tick's interval.
  struct SlowLastRow : core::QuietJobSink {
    int64_t calls = 0, slowAt = 0;
    void WaitIfPaused() override {
      if (calls++ == slowAt) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  } stopping;
  stopping.slowAt = int64_t(full.combined.UpperRow()) * full.combined.Columns();
  stopping.stopAt = 1;
  MapPicture p;
  const CombinedRunResult stopped = Run(p, &stopping);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.unitsComputed, 1);
  EXPECT_EQ(stopped.areaKm2, 0);
}

// A run that fails after its job began (here the caller's step after the
// first unit throws) is told once and ends as a failure: the status line
// says the combined coverage failed and why, where it said "stopped by
// user." A user's stop still says so.
TEST_F(CombinedCoverageTest, AFailedRunSaysSoOnTheStatusLineAndAStopSaysTheStop) {
  RidgeNet();
  MapPicture p;
  CombinedHooks hooks;
  hooks.unitDone = [](int32_t, const CombinedUnitPlan&, const pictures::SignalGrid&) {
    throw std::runtime_error("no room left on the disk");
  };
  core::JobControlSink sink;
  const CombinedRunResult failed = RunCombinedCoverage(request, p.picture->record, sink, pictures::Pictures(), hooks);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(core::JobState(), 0);
  ASSERT_EQ(messages.size(), 1u);
  const QString status = core::JobControl().StatusText;
  EXPECT_TRUE(status.contains(QStringLiteral("no room left on the disk"))) << status.toStdString();
  EXPECT_NE(status, core::StoppedByUserText());

  messages.clear();
  hooks.unitDone = [](int32_t, const CombinedUnitPlan&, const pictures::SignalGrid&) { core::JobState() = 0; };
  const CombinedRunResult stopped = RunCombinedCoverage(request, p.picture->record, sink, pictures::Pictures(), hooks);
  EXPECT_FALSE(stopped.ok);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
}

// The fixed units may move while the cells are computed (a live fix, a
// right-click move): the cells keep the places of the start, and so do the
// patterns drawn over them at the end, which were drawn where the units
// stood by then.
TEST_F(CombinedCoverageTest, ThePatternsAreDrawnWhereTheCellsWereComputedFrom) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  std::vector<int16_t> drawn;
  for (int16_t u = 1; u <= m.UnitCount; ++u)
    if ((m.StudyUnitFlags[size_t(u)] & 1) && u != request.mobileUnit) {
      m.StudyUnitFlags[size_t(u)] |= 2;
      drawn.push_back(u);
    }
  ASSERT_FALSE(drawn.empty());
  const network::NetworkModel before = m;
  auto run = [&](bool move) {
    for (const int16_t u : drawn) m.Units[size_t(u)] = before.Units[size_t(u)];
    MapPicture p;
    testing::HookedJobSink sink;
    bool moved = false;
    if (move)
      sink.atProgress = [&](int32_t) {
        if (moved) return;
        moved = true;
        for (const int16_t u : drawn) m.Units[size_t(u)].Latitude += 0.02f;
      };
    EXPECT_TRUE(Run(p, &sink).ok) << move;
    EXPECT_EQ(moved, move);
    return p.picture->pixels;
  };
  const std::vector<uint32_t> still = run(false);
  const std::vector<uint32_t> moved = run(true);
  ASSERT_EQ(moved.size(), still.size());
  EXPECT_EQ(testing::DifferingPixels(still, moved), 0u) << "pixels off the picture of units that stayed";
}

// The units' study flags may change while the cells are computed (Shift and
// a click on a unit's label): the patterns drawn at the end are those of the
// units the cells were computed for, as chosen at the start; they followed
// the flags of the end, drawing patterns of units that took no part and
// dropping those of units that did.
TEST_F(CombinedCoverageTest, ThePatternsAreThoseOfTheUnitsChosenAtTheStart) {
  RidgeNet();
  network::NetworkStateRecord& m = network::NetworkState();
  const std::vector<int16_t> start = m.StudyUnitFlags;
  for (const bool patterns : {true, false}) {
    SCOPED_TRACE(patterns ? "patterns chosen" : "no pattern chosen");
    auto run = [&](bool toggle) {
      m.StudyUnitFlags = start;
      for (int16_t u = 1; u <= m.UnitCount; ++u)
        if (patterns && (m.StudyUnitFlags[size_t(u)] & 1)) m.StudyUnitFlags[size_t(u)] |= 2;
      MapPicture p;
      testing::HookedJobSink sink;
      bool toggled = false;
      if (toggle)
        sink.atProgress = [&](int32_t) {
          if (toggled) return;
          toggled = true;
          for (int16_t u = 1; u <= m.UnitCount; ++u)
            if (u != request.mobileUnit) m.StudyUnitFlags[size_t(u)] ^= 2;
        };
      EXPECT_TRUE(Run(p, &sink).ok) << toggle;
      EXPECT_EQ(toggled, toggle);
      return p.picture->pixels;
    };
    const std::vector<uint32_t> kept = run(false);
    const std::vector<uint32_t> toggled = run(true);
    ASSERT_EQ(toggled.size(), kept.size());
    EXPECT_EQ(testing::DifferingPixels(kept, toggled), 0u);
  }
  m.StudyUnitFlags = start;
}

// A picture of a set of its own: its changed listeners hear of the drawing.
TEST_F(CombinedCoverageTest, APictureOfASetOfItsOwnHearsOfTheDrawing) {
  RidgeNet();
  pictures::PictureSet set;
  pictures::Picture& picture = testing::WhiteMapPicture(set);
  const QImage white = picture.image.copy();
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  core::QuietJobSink sink;
  const CombinedRunResult result = RunCombinedCoverage(request, picture, sink, set);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.unitsComputed, 2);
  EXPECT_FALSE(sink.running);
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(picture.image != white);
  EXPECT_TRUE(sink.messages.empty());
}

// The colours come from the request, not from the program's settings: a
// table of one colour paints only that colour over the white map.
TEST_F(CombinedCoverageTest, TheRequestsColourTablePaints) {
  RidgeNet();
  request.colorTable.fill(0x00FF00);
  request.options = StudyOptionBits::Uniform;
  request.legendPosition = 0;
  core::ProgramSettings().SignalColors = {};
  MapPicture p;
  ASSERT_TRUE(Run(p).ok);
  int painted = 0;
  for (uint32_t pixel : p.picture->pixels) {
    const uint32_t rgb = pixel & 0xFFFFFFu;
    // White map, the table's green, or the red outline of a cell without a profile.
    ASSERT_TRUE(rgb == 0xFFFFFFu || rgb == 0x00FF00u || rgb == 0xFF0000u) << std::hex << pixel;
    painted += rgb == 0x00FF00u;
  }
  EXPECT_GT(painted, 1000);
}

// A unit up to half a cell beyond the map's edge rounds onto an edge node and
// takes part; its profiles start on the edge, so it covers the map as the
// same unit on the edge does. Every cell was "no profile" (a red outline over
// the whole picture, no area) while the unit on the edge covered it.
TEST_F(CombinedCoverageTest, AUnitWithinHalfACellBeyondTheEdgeCoversAsOnTheEdge) {
  RidgeNet();
  network::NetworkState().StudyUnitFlags[3] = 0;
  const terrain::MapCorners& c = terrain::TerrainState().MapCorners;
  auto runAt = [&](float lon, float lat, double dx, double dy) {
    testing::PlaceUnitBeside(1, lon, lat, dx, dy);
    MapPicture p;
    return Run(p);
  };
  struct Case {
    const char* what;
    float lon, lat;    // the edge point
    double dx, dy;     // cells beyond it, east and north
  };
  for (const Case& k : {Case{"north-east corner", c.Lon[1], c.Lat[0], 0.4, 0.4},
                        Case{"south-west corner", c.Lon[0], c.Lat[2], -0.4, -0.4},
                        Case{"east edge", c.Lon[1], (c.Lat[0] + c.Lat[2]) / 2, 0.45, 0}}) {
    const CombinedRunResult onEdge = runAt(k.lon, k.lat, 0, 0);
    const CombinedRunResult beyond = runAt(k.lon, k.lat, k.dx, k.dy);
    ASSERT_TRUE(onEdge.ok && beyond.ok) << k.what;
    EXPECT_EQ(beyond.unitsComputed, 1) << k.what;
    EXPECT_EQ(std::count(beyond.combined.Values().begin(), beyond.combined.Values().end(), pictures::kSignalNoProfile),
              std::count(onEdge.combined.Values().begin(), onEdge.combined.Values().end(), pictures::kSignalNoProfile))
        << k.what;
    EXPECT_TRUE(beyond.combined.Values() == onEdge.combined.Values()) << k.what;
    EXPECT_EQ(beyond.areaKm2, onEdge.areaKm2) << k.what;
    EXPECT_GT(onEdge.areaKm2, 10.0) << k.what;
  }
}

TEST_F(CombinedCoverageTest, NoUnitTakingPartComputesNothing) {
  RidgeNet();
  network::NetworkState().StudyUnitFlags[1] = 0;
  network::NetworkState().StudyUnitFlags[3] = 0;
  MapPicture p;
  const std::vector<uint32_t> before = p.picture->pixels;
  const CombinedRunResult run = Run(p);
  for (int16_t v : run.combined.Values()) ASSERT_EQ(v, pictures::kSignalNotComputed);
  EXPECT_TRUE(p.picture->pixels == before);
  EXPECT_EQ(run.areaKm2, 0.0);
}

TEST_F(CombinedCoverageTest, TheSelectionLimitsTheCellsByTheirCentres) {
  RidgeNet();
  request.inSelection = true;
  request.selection = SelectionBox{true, 40, 100, 60, 30};
  MapPicture p;
  const CombinedRunResult run = Run(p);
  ASSERT_TRUE(run.ok);
  const pictures::SignalGrid& g = run.combined;
  // Columns whose centre 4 i + 2 lies in [40, 100): 10..24; rows in [100, 130): 25..31.
  for (int32_t j = 0; j <= g.UpperRow(); ++j) {
    for (int32_t i = 0; i <= g.UpperColumn(); ++i) {
      const bool inside = i >= 10 && i <= 24 && j >= 25 && j <= 31;
      ASSERT_EQ(g.At(i, j) != pictures::kSignalNotComputed, inside) << i << "," << j;
    }
  }
}

TEST_F(CombinedCoverageTest, TheMobileUnitFollowsARenumbering) {
  network::ClearUnitRenumberListeners();
  JoinUnitRenumbering();
  StudyState().CombineMobileUnit = 2;
  network::NotifyUnitsRenumbered({0, 3, 1, 2});
  EXPECT_EQ(StudyState().CombineMobileUnit, 1);
  network::ClearUnitRenumberListeners();
}

}  // namespace
}  // namespace studies
