// The combined coverage, the interference coverage and the best-site search
// over real terrain with land cover (landcovertestcase.h), held cell by cell
// against figures computed apart from the program: each cell's profile
// sampled from the map and the land-cover grid as the studies sample it (the
// class of the cell at each point's lower-left node, the fixed end's ground
// the unit's own), the model of zvwdlx32 called on it with the net's record,
// the sector's gain from its pattern file, azimuth and tilt, and the study's
// own rule. That computation agreed with every cell of the three runs (800
// unit cells, 400 interference cells with both levels within 1e-7 dB, 400
// best-site cells over three points); the cells below are a sample with
// different classes at the two ends.
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

#include "core/jobsink.h"
#include "core/programsettings.h"
#include "pictures/colorscales.h"
#include "pictures/pictureset.h"
#include "studies/bestsites.h"
#include "studies/combinedcoverage.h"
#include "studies/interference.h"
#include "studies/landcovertestcase.h"
#include "studies/polartestmap.h"
#include "studies/studyfixture.h"
#include "terrain/landcover/landcoverclasses.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

class LandCoverStudiesTest : public testing::StudyFixture {
 protected:
  void SetUp() override {
    StudyFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override {
    terrain::ResetLandCoverTable();
    core::StartupState().AntennaFolder.clear();
    StudyFixture::TearDown();
  }
  QTemporaryDir folder;
  pictures::PictureSet set;
};

TEST_F(LandCoverStudiesTest, TheGridStudiesAgreeWithAnOutsideComputation) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadLandCoverCase(QFileInfo(tile).absolutePath(), folder.path()));
  core::QuietJobSink sink;

  // Combined: units 1 and 3, dBm thresholds -100 and -60, cells of 10
  // pixels (20 x 20), a minimum S/I of 6 dB. Values are tenths of a dB below
  // the lower threshold; the ends' classes beside each.
  network::NetworkState().StudyUnitFlags[1] = 1;
  network::NetworkState().StudyUnitFlags[3] = 1;
  CombinedRequest combined;
  combined.net = 1;
  combined.mobileUnit = 2;
  combined.thresholdUnit = kDbm;
  combined.lower = -100;
  combined.upper = -60;
  combined.cellSize = 10;
  combined.minSI = 6;
  combined.colorMode = kColorTable;
  combined.colorTable = SignalColorTable();
  std::map<int, pictures::SignalGrid> unitGrids;
  CombinedHooks hooks;
  hooks.unitDone = [&](int32_t, const CombinedUnitPlan& unit, const pictures::SignalGrid& grid) {
    unitGrids[unit.unit] = grid;
  };
  const CombinedRunResult c = RunCombinedCoverage(combined, testing::WhiteMapPicture(set), sink, set, hooks);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(unitGrids.size(), 2u);
  struct CombinedCell {
    int i, j;
    int16_t unit1, unit3, best;  // unit 1 from city high, unit 3 from forest
  };
  for (const CombinedCell& e : {CombinedCell{4, 4, 275, 786, 1},     // to city low
                                CombinedCell{15, 5, 846, 1083, 1},   // to mixed forest
                                CombinedCell{10, 10, -336, 435, 1},  // to pasture
                                CombinedCell{18, 18, 612, 679, 1}}) {
    EXPECT_EQ(unitGrids[1].At(e.i, e.j), e.unit1) << e.i << ", " << e.j;
    EXPECT_EQ(unitGrids[3].At(e.i, e.j), e.unit3) << e.i << ", " << e.j;
    EXPECT_EQ(c.combined.At(e.i, e.j), std::min(e.unit1, e.unit3)) << e.i << ", " << e.j;
    EXPECT_EQ(c.bestUnit.At(e.i, e.j), e.best) << e.i << ", " << e.j;
  }

  // Interference: unit 1 wanted, unit 3 (the sector) interfering, the
  // minimum -100 dBm (7 dB over the mobile's threshold), S/I 6 dB. L1 and
  // L2 are the levels over the threshold, dB.
  InterferenceRequest interference;
  interference.wanted = 1;
  interference.interferer = 3;
  interference.mobile = 2;
  interference.net = 1;
  interference.thresholdUnit = kDbm;
  interference.low = -100;
  interference.high = -60;
  interference.minSI = 6;
  interference.cellSize = 10;
  const InterferenceRunResult r = RunInterferenceCoverage(interference, testing::WhiteMapPicture(set), sink, set);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.nx, 20);
  EXPECT_FLOAT_EQ(r.T, 7.0f);
  struct InterferenceCell {
    int column, row;
    float L1, L2;  // L2 with the sector's gain: -12.0, -24.96, -12.1, -0.2 dB
    uint8_t cls;
  };
  for (const InterferenceCell& e : {InterferenceCell{4, 4, -20.471746f, -71.588158f, kCellUnpainted},
                                    InterferenceCell{15, 5, -77.550148f, -101.353851f, kCellUnpainted},
                                    InterferenceCell{10, 10, 40.586857f, -36.475468f, kCellReached},
                                    InterferenceCell{2, 17, -69.354286f, -87.542526f, kCellUnpainted}}) {
    const size_t k = static_cast<size_t>(e.row * r.nx + e.column);
    ASSERT_TRUE(r.levels[k].has[0] && r.levels[k].has[1]) << e.column << ", " << e.row;
    EXPECT_NEAR(r.levels[k].L[0], e.L1, 1e-4) << e.column << ", " << e.row;
    EXPECT_NEAR(r.levels[k].L[1], e.L2, 1e-4) << e.column << ", " << e.row;
    EXPECT_EQ(r.classes[k], e.cls) << e.column << ", " << e.row;
  }

  // Best sites: unit 1 moved over the cells, the other three members the
  // points, the worse direction. From cell (4, 4) in the low city only unit 4
  // (path loss 95.2 dB; 206.9 and 201.3 to units 2 and 3) is reached, from
  // (10, 10) only unit 2 (97.9; 185.8 and 203.1); 156 reaches in all.
  BestSiteRequest best;
  best.pointSource = QStringLiteral("net");
  best.centre = 1;
  best.net = 1;
  best.direction = 2;
  best.cellSize = 10;
  best.minPercent = 0;
  best.maxPercent = 100;
  const BestSiteRunResult b = RunBestSites(best, testing::WhiteMapPicture(set), sink, set);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.k, 3);
  ASSERT_EQ(b.nx, 19);
  auto count = [&b](int x, int y) { return b.counts[static_cast<size_t>(y * (b.nx + 1) + x)]; };
  EXPECT_EQ(count(4, 4), 1);
  EXPECT_EQ(count(10, 10), 1);
  EXPECT_EQ(count(15, 5), 0);
  int total = 0;
  for (int16_t n : b.counts) total += n;
  EXPECT_EQ(total, 156);
}

}  // namespace
}  // namespace studies
