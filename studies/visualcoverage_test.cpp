#include "studies/visualcoverage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "studies/studystate.h"
#include "studies/terrainstudytest.h"
#include "studies/testpixeltarget.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

constexpr int32_t kYellow = 0x00FFFF, kRed = 0x0000FF;

class VisualCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain::ResetTerrainState();
    network::ResetNetworkState();
    ResetStudyState();
    core::StudyThreads() = 1;
  }
  void TearDown() override {
    terrain::ResetTerrainState();
    network::ResetNetworkState();
    ResetStudyState();
    core::StudyThreads() = 0;
  }
  // An observer at grid column x, row y (from the south).
  VisualRequest At(int32_t x, int32_t y) {
    VisualRequest r;
    testing::CellPosition(x, y, r.longitude, r.latitude);
    r.groundElevation = terrain::TerrainState().ElevationGrid.At(x, y);
    return r;
  }
  VisualPlan Plan(const VisualRequest& r) {
    VisualPlan plan;
    EXPECT_TRUE(MakeVisualPlan(r, testing::MapFrame(), terrain::TerrainState(), plan));
    return plan;
  }
};

// Flat ground, eye and target 2 m above it: visible out to the last sample
// within sqrt(2 / c) + sqrt(2 / c) = 10,099.5 m of the observer, hidden beyond
// (60 m samples: 10,080 m seen, 10,140 m not), on every radial.
TEST_F(VisualCoverageTest, FlatPlaneIsVisibleToTheSumOfBothHorizons) {
  testing::LoadFlatMap(401, 24.0f);
  const VisualPlan plan = Plan(At(200, 200));
  ASSERT_NEAR(plan.s, 60.0, 1e-3);
  ASSERT_EQ(plan.first, 1);  // 10 m minimum range
  for (int32_t k : {0, 45, 90, 200, 315, 360}) {
    VisualRadial r;
    ComputeVisualRadial(plan, k, r);
    ASSERT_GT(r.count, 190) << k;
    int32_t lastVisible = 0;
    for (int32_t j = 1; j <= r.count; ++j) {
      const bool visible = r.cells[static_cast<size_t>(j - 1)].flags & VisualCellFlags::Visible;
      EXPECT_EQ(visible, j * plan.s <= 10099.5) << "azimuth " << k << " sample " << j;
      if (visible) lastVisible = j;
    }
    EXPECT_EQ(lastVisible, 168) << k;
  }
}

// Real terrain, 201 x 201 posts of the Alpstein tile seen from the summit of
// 2471 m at column 112, row 149 (from the south), eye and target 2 m, 0 to 360
// in steps of 1: the states below come from a scan written apart from the
// program (numpy over the tile's bytes, the radials sampled as this study
// samples them), which agreed with every one of the 38,296 samples.
TEST_F(VisualCoverageTest, RealTerrainAgreesWithAnIndependentScan) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadPostAlignedTileMap(tile, 47, 9, 850, 300, 201));
  const VisualPlan plan = Plan(At(112, 149));
  EXPECT_EQ(plan.N, 186);
  EXPECT_NEAR(plan.s, 92.6042652, 1e-4);
  int32_t visible = 0;
  VisualRadial radial;
  std::map<int32_t, std::string> states;
  for (int32_t k = 0; k <= plan.nAz; ++k) {
    ComputeVisualRadial(plan, k, radial);
    std::string s;
    for (int32_t j = 1; j <= radial.count; ++j) s += (radial.cells[j - 1].flags & VisualCellFlags::Visible) ? '1' : '0';
    visible += static_cast<int32_t>(std::count(s.begin(), s.end(), '1'));
    if (k % 90 == 0) states[k] = s;
  }
  EXPECT_EQ(visible, 9264);
  struct Row {
    int32_t k, count, seen;
    const char* start;
  };
  for (const Row& r : {Row{0, 51, 12, "1111111000000000000000000000000000000000"},
                       Row{90, 88, 38, "1000000111111111100111110000000011111111"},
                       Row{180, 149, 54, "1100000000000000000000011001110000000000"},
                       Row{270, 112, 1, "1000000000000000000000000000000000000000"}}) {
    const std::string& s = states[r.k];
    EXPECT_EQ(static_cast<int32_t>(s.size()), r.count) << r.k;
    EXPECT_EQ(std::count(s.begin(), s.end(), '1'), r.seen) << r.k;
    EXPECT_EQ(s.substr(0, 40), r.start) << r.k;
  }
}

// A cone east of the observer shadows the ground behind it; the same
// distances westward are seen; the samples on its slope toward the observer
// are seen.
TEST_F(VisualCoverageTest, ConeCastsAShadowBehindIt) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);  // 50 m cells, peak 2 km east
  VisualRequest request = At(100, 100);
  request.sensorHeight = 10;
  const VisualPlan plan = Plan(request);
  ASSERT_NEAR(plan.s, 50.0, 1e-3);
  VisualRadial east, west;
  ComputeVisualRadial(plan, 90, east);
  ComputeVisualRadial(plan, 270, west);
  auto visible = [](const VisualRadial& r, int32_t j) { return (r.cells[size_t(j - 1)].flags & VisualCellFlags::Visible) != 0; };
  for (int32_t j = 31; j <= 40; ++j) EXPECT_TRUE(visible(east, j)) << "front slope " << j;
  for (int32_t j = 41; j <= 90; ++j) EXPECT_FALSE(visible(east, j)) << "behind the peak " << j;
  for (int32_t j = 1; j <= 90; ++j) EXPECT_TRUE(visible(west, j)) << "open side " << j;
}

// The number of radials and their azimuths, the range window and the
// elevation-angle window.
TEST_F(VisualCoverageTest, RadialsRangesAndAngleWindows) {
  testing::LoadFlatMap(201, 10.0f);
  struct Case {
    float min, max, step;
    int32_t nAz;
    float lastAzimuth;
  } cases[] = {
      {0, 360, 1, 360, 360},     // 0 and 360 both drawn
      {300, 60, 1, 120, 420},    // through north: 121 radials
      {90, 90, 1, 0, 90},        // one radial
      {0, 360, 0.2f, 1800, 360},
  };
  for (const Case& c : cases) {
    VisualRequest r = At(100, 100);
    r.azimuthMin = c.min, r.azimuthMax = c.max, r.azimuthStep = c.step;
    const VisualPlan plan = Plan(r);
    EXPECT_EQ(plan.nAz, c.nAz) << c.min << "-" << c.max;
    EXPECT_NEAR(plan.azimuths.back(), c.lastAzimuth, 0.05) << c.min << "-" << c.max;
  }
  // A minimum range above what the map holds is lowered to the corner distance.
  VisualRequest far = At(100, 100);
  far.minRangeKm = far.maxRangeKm = 500;
  VisualPlan plan = Plan(far);
  EXPECT_EQ(plan.first, plan.N);
  // An angle window of 0..89 hides every target seen below the horizontal plane.
  VisualRequest up = At(100, 100);
  up.angleMinDeg = 0;
  plan = Plan(up);
  VisualRadial radial;
  ComputeVisualRadial(plan, 0, radial);
  for (const VisualCell& cell : radial.cells) EXPECT_FALSE(cell.flags & VisualCellFlags::Visible);
  // A target above sea level lower than the ground is never seen.
  testing::LoadFlatMap(201, 10.0f, 500);
  VisualRequest low = At(100, 100);
  low.targetAboveGround = false;
  low.targetHeight = 100;
  plan = Plan(low);
  ComputeVisualRadial(plan, 0, radial);
  for (const VisualCell& cell : radial.cells) EXPECT_FALSE(cell.flags & VisualCellFlags::Visible);
}

// Values only a network file brings are refused before any job; so are a
// one-row grid and a map of size 0, and an observer off the picture.
TEST_F(VisualCoverageTest, RefusesWhatItCannotDraw) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    float step, maxRange, minRange;
  } cases[] = {{"step 0", 0, 10, 0.01f}, {"negative step", -1, 10, 0.01f}, {"range not a number", 1, nan, 0.01f},
               {"range 0", 1, 0, 0.01f}, {"negative range", 1, -5, 0.01f}, {"minimum not a number", 1, 10, nan}};
  for (const Case& c : cases) {
    VisualRequest r;
    r.azimuthStep = c.step, r.maxRangeKm = c.maxRange, r.minRangeKm = c.minRange;
    EXPECT_FALSE(IsDrawableVisualRequest(r)) << c.what;
  }
  EXPECT_TRUE(IsDrawableVisualRequest(VisualRequest{}));

  VisualPlan plan;
  testing::LoadFlatMap(201, 10.0f);
  VisualRequest outside = At(100, 100);
  outside.longitude += 1;
  EXPECT_FALSE(MakeVisualPlan(outside, testing::MapFrame(), terrain::TerrainState(), plan));
  const VisualRequest inside = At(100, 100);
  terrain::TerrainState().MapRecord.SizeKm = 0;
  EXPECT_FALSE(MakeVisualPlan(inside, testing::MapFrame(), terrain::TerrainState(), plan));
  terrain::TerrainState().ElevationGrid.Resize(201, 1);
  terrain::TerrainState().MapRecord.SizeKm = 10;
  EXPECT_FALSE(MakeVisualPlan(inside, testing::MapFrame(), terrain::TerrainState(), plan));
}

int CountColor(const PixelTarget& t, int32_t color) {
  int n = 0;
  for (uint32_t p : t.pixels) n += ColorOfPixel(p) == color;
  return n;
}

// Contour without fill draws only the borders; a Stop reported at radial 10
// leaves radials 0 to 10 drawn; a tint ANDs the colour into the picture.
TEST_F(VisualCoverageTest, PaintingContourStopAndPens) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  VisualRequest r = At(100, 100);
  r.maxRangeKm = 4;

  r.areaStyle = 0;
  r.contour = 1;
  r.contourColor = kRed;
  {
    PixelTarget t(201, 201);
    core::QuietJobSink sink;
    EXPECT_TRUE(RunVisualCoverage(Plan(r), t, sink).finished);
    EXPECT_EQ(CountColor(t, kYellow), 0);
    EXPECT_GT(CountColor(t, kRed), 50);  // the range edge and the cone's shadow
    EXPECT_EQ(t.ColorAt(100, 80), 0xFFFFFF);  // inside the seen area: untouched
  }
  r.areaStyle = 1;
  r.contour = 0;
  r.color = kYellow;
  {
    PixelTarget t(201, 201);
    std::fill(t.pixels.begin(), t.pixels.end(), PixelOf(0x808080));
    core::QuietJobSink sink;
    EXPECT_TRUE(RunVisualCoverage(Plan(r), t, sink).finished);
    EXPECT_EQ(t.ColorAt(100, 80), 0x008080);  // grey AND yellow
    EXPECT_EQ(t.ColorAt(150, 100), 0x808080);  // behind the cone
    EXPECT_EQ(sink.progress.front(), 0);
    EXPECT_EQ(sink.progress.back(), 360);
  }
  {
    PixelTarget t(201, 201);
    core::QuietJobSink sink;
    sink.stopAt = 10;
    const VisualRunResult result = RunVisualCoverage(Plan(r), t, sink);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.radials, 11);
    EXPECT_EQ(t.ColorAt(100, 80), kYellow);   // radial 0, north
    EXPECT_EQ(t.ColorAt(120, 100), 0xFFFFFF);  // radial 90 never drawn
  }
}

// The run on a picture of a set paints what the plan's run paints on pixels
// of their own, as one job of kind 11 whose end is reported, and the set's
// changed listeners hear of it; an observer off the picture gives no job
// and leaves the picture untouched.
TEST_F(VisualCoverageTest, RunOnAPictureOfASetIsThePlansRun) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  VisualRequest r = At(100, 100);
  r.maxRangeKm = 4;
  r.contour = 1;
  r.contourColor = kRed;
  PixelTarget expected(201, 201);
  core::QuietJobSink planSink;
  ASSERT_TRUE(RunVisualCoverage(Plan(r), expected, planSink).finished);

  pictures::PictureSet set;
  QImage white(201, 201, QImage::Format_RGB32);
  white.fill(Qt::white);
  pictures::Picture& picture = set.New(testing::MapFrame(), white, QString());
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  EXPECT_TRUE(VisualCoverageApplies(r, picture));
  core::QuietJobSink sink;
  const VisualRunResult result = RunVisualCoverage(r, picture, sink, set);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_FALSE(sink.running);
  EXPECT_GT(changes, 0);
  std::vector<uint32_t> painted;
  for (int y = 0; y < 201; ++y)
    for (int x = 0; x < 201; ++x) painted.push_back(picture.image.pixel(x, y));
  EXPECT_TRUE(painted == expected.pixels);

  VisualRequest off = r;
  off.longitude += 1;
  EXPECT_FALSE(VisualCoverageApplies(off, picture));
  const QImage before = picture.image;
  core::QuietJobSink none;
  EXPECT_FALSE(RunVisualCoverage(off, picture, none, set).finished);
  EXPECT_EQ(none.kind, 0);
  EXPECT_TRUE(picture.image == before);
}

// The real tile from the polar benchmark's observer: the same pixels for 1, 2
// and 8 threads, fill and contour.
TEST_F(VisualCoverageTest, ThreadCountsGiveTheSamePixelsOnRealTerrain) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 501));
  VisualRequest r = At(250, 250);
  r.sensorHeight = 30;
  r.azimuthStep = 0.5f;
  r.contour = 2;
  r.contourColor = kRed;
  std::vector<uint32_t> first;
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    PixelTarget t(501, 501);
    core::QuietJobSink sink;
    ASSERT_TRUE(RunVisualCoverage(Plan(r), t, sink).finished);
    if (threads == 1) {
      first = t.pixels;
      EXPECT_GT(CountColor(t, kYellow), 1000);
      EXPECT_GT(CountColor(t, kRed), 1000);
      continue;
    }
    EXPECT_TRUE(t.pixels == first) << threads << " threads paint other pixels";
  }
}

}  // namespace
}  // namespace studies
