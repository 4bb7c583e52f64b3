#include "studies/fresnelcoverage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "pictures/pictureset.h"
#include "studies/terrainstudytest.h"
#include "studies/testpixeltarget.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

constexpr int32_t kYellow = 0x00FFFF;

class FresnelCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain::ResetTerrainState();
    core::StudyThreads() = 1;
  }
  void TearDown() override {
    terrain::ResetTerrainState();
    core::StudyThreads() = 0;
  }
  FresnelRequest At(int32_t x, int32_t y) {
    FresnelRequest r;
    testing::CellPosition(x, y, r.longitude, r.latitude);
    r.groundElevation = terrain::TerrainState().ElevationGrid.At(x, y);
    r.color = kYellow;
    r.uniform = true;
    return r;
  }
  FresnelPlan Plan(const FresnelRequest& r, int32_t w = 0, int32_t h = 0) {
    const terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
    FresnelPlan plan;
    EXPECT_TRUE(MakeFresnelPlan(r, testing::MapFrame(), w ? w : g.width(), h ? h : g.height(), terrain::TerrainState(), plan));
    return plan;
  }
  FresnelRunResult Run(const FresnelPlan& plan, PixelTarget& t, int32_t stopAt = -1) {
    core::QuietJobSink sink;
    sink.stopAt = stopAt;
    return RunFresnelCoverage(plan, t, sink);
  }
};

TEST_F(FresnelCoverageTest, EarthRadiusFactorAndBulge) {
  EXPECT_NEAR(EarthRadiusFactor(301), 1.33332, 1e-4);
  EXPECT_NEAR(1.0 / (12.75 * EarthRadiusFactor(301)), 0.058824, 1e-5);
}

// Real terrain, 201 x 201 posts of the Alpstein tile, the centre on the
// summit of 2471 m at column 112, row 149 (from the south), 30 m and 2 m
// antennas at 450 MHz, Ns 301, the default window 0.55 to 1.05: the counts
// and pixels come from a ring scan written apart from the program (python
// over the tile's bytes, radials, claims and clearances as this study takes
// them, each sample at the centre plus its steps), which classified every
// pixel alike; with the samples summed a step at a time in single precision
// the same scan gave the 1275 the study drew before.
TEST_F(FresnelCoverageTest, RealTerrainAgreesWithAnIndependentScan) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadPostAlignedTileMap(tile, 47, 9, 850, 300, 201));
  FresnelRequest r = At(112, 149);
  r.centreAntennaHeight = 30;
  r.mobileAntennaHeight = 2;
  r.minFrequencyMHz = r.maxFrequencyMHz = 450;
  r.refractivity = 301;
  PixelTarget t(201, 201);
  const FresnelRunResult result = Run(Plan(r), t);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.classified, 39600);
  EXPECT_EQ(result.coloured, 1277);
  // Picture pixels (x, y from the top): coloured, and not.
  for (auto [x, y] : {std::pair{14, 1}, {80, 1}, {118, 1}, {58, 83}, {175, 194}})
    EXPECT_NE(t.ColorAt(x, y), 0xFFFFFFu) << x << "," << y;
  for (auto [x, y] : {std::pair{113, 51}, {111, 51}, {100, 100}})
    EXPECT_EQ(t.ColorAt(x, y), 0xFFFFFFu) << x << "," << y;
}

// The continuous worst clearance of the ray from 30 m over flat ground to a
// 2 m mobile at distance D km: the smallest ratio over d1 in (0, D).
double ContinuousWorst(const FresnelPlan& plan, double D) {
  double worst = 1e300;
  for (int i = 1; i < 20000; ++i) {
    const double d1 = D * i / 20000.0, d2 = D - d1;
    const double clearance = plan.Htx + (plan.hrx - plan.Htx) * d1 / D - d1 * d2 * plan.bulge;
    worst = std::min(worst, clearance / std::sqrt(d1 * d2) * std::sqrt(plan.f * D) / 17.3);
  }
  return worst;
}

double Crossing(const FresnelPlan& plan, double ratio) {
  double lo = 0.01, hi = 200;  // worst falls with D
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (ContinuousWorst(plan, mid) > ratio ? lo : hi) = mid;
  }
  return lo;
}

// Flat ground: one ring, from where the continuous worst clearance falls to
// 1.05 out to where it falls to 0.55, within a pixel.
TEST_F(FresnelCoverageTest, FlatPlaneGivesOneRing) {
  testing::LoadFlatMap(401, 4.0f, 0);  // 10 m pixels
  FresnelRequest r = At(200, 200);
  r.centreAntennaHeight = 30;
  r.mobileAntennaHeight = 2;
  r.minFrequencyMHz = r.maxFrequencyMHz = 450;
  const FresnelPlan plan = Plan(r);
  const double inner = Crossing(plan, 1.05), outer = Crossing(plan, 0.55);
  ASSERT_GT(inner, 0.3);
  ASSERT_LT(outer, 1.9);  // inside the picture
  PixelTarget t(401, 401);
  const FresnelRunResult result = Run(plan, t);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.sidesWritten, 4);
  const double q = plan.q;
  int checked = 0;
  for (int32_t y = 1; y < 400; ++y)
    for (int32_t x = 1; x < 400; ++x) {
      const double d = std::hypot(x - 200.0, y - 200.0) * q;
      if (d > 1.95) continue;
      const bool coloured = t.ColorAt(x, y) == kYellow;
      if (d < inner - q || d > outer + q) {
        ASSERT_FALSE(coloured) << x << "," << y << " at " << d << " km";
      } else if (d > inner + q && d < outer - q) {
        ASSERT_TRUE(coloured) << x << "," << y << " at " << d << " km";
        ++checked;
      }
    }
  EXPECT_GT(checked, 10000);
}

// A cone shadows what lies behind it: with the window of the obstructed
// (negative) clearances, the ground behind the cone is coloured and the
// open side is not. The pixel next to the centre has no intermediate sample
// and is never coloured, whatever the window.
// With an altitude threshold (fix_elev_thr.dat) a net height at or above it
// is the antenna's altitude, as the link window's mast tops and the model
// take it: over ground of 100 m, altitudes of 250 m and 102 m are the masts
// of 150 m and 2 m, and colour the same pixels.
TEST_F(FresnelCoverageTest, AnAltitudeHeightStandsAtItsAltitude) {
  testing::LoadFlatMap(401, 4.0f, 100);
  FresnelRequest overGround = At(200, 200);
  overGround.centreAntennaHeight = 150;
  overGround.mobileAntennaHeight = 2;
  FresnelRequest altitudes = overGround;
  altitudes.centreAntennaHeight = 250;
  altitudes.mobileAntennaHeight = 102;
  altitudes.altitudeThreshold = 100;
  PixelTarget want(401, 401), got(401, 401);
  ASSERT_TRUE(Run(Plan(overGround), want).finished);
  ASSERT_TRUE(Run(Plan(altitudes), got).finished);
  int coloured = 0;
  for (int32_t y = 0; y < 401; ++y)
    for (int32_t x = 0; x < 401; ++x) {
      ASSERT_EQ(got.ColorAt(x, y), want.ColorAt(x, y)) << x << "," << y;
      coloured += want.ColorAt(x, y) == kYellow;
    }
  EXPECT_GT(coloured, 1000);
}

TEST_F(FresnelCoverageTest, ConeShadowAndTheCentresNeighbours) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  FresnelRequest r = At(100, 100);
  r.fresnelMin = -1000;
  r.fresnelMax = 0;
  PixelTarget t(201, 201);
  ASSERT_TRUE(Run(Plan(r), t).finished);
  EXPECT_EQ(t.ColorAt(170, 100), kYellow);     // 3.5 km east, behind the peak
  EXPECT_EQ(t.ColorAt(30, 100), 0xFFFFFF);     // 3.5 km west, open ground

  r.fresnelMax = 1000;
  PixelTarget all(201, 201);
  ASSERT_TRUE(Run(Plan(r), all).finished);
  EXPECT_EQ(all.ColorAt(101, 100), 0xFFFFFF);  // sample 1: 10^19
  EXPECT_EQ(all.ColorAt(100, 99), 0xFFFFFF);
  EXPECT_EQ(all.ColorAt(102, 100), kYellow);   // sample 2
  EXPECT_EQ(all.ColorAt(100, 100), 0xFFFFFF);  // the centre itself (distance 0)
}

TEST_F(FresnelCoverageTest, AzimuthWindowsStopAndMissingImage) {
  testing::LoadFlatMap(201, 10.0f, 0);
  FresnelRequest r = At(100, 100);
  r.fresnelMin = -1000, r.fresnelMax = 1000;
  struct Case {
    float min, max;
    bool north, east, south;
  } cases[] = {{0, 360, true, true, true}, {300, 60, true, false, false}, {90, 90, false, false, false},
               {80, 100, false, true, false}};
  for (const Case& c : cases) {
    r.azimuthMin = c.min, r.azimuthMax = c.max;
    PixelTarget t(201, 201);
    ASSERT_TRUE(Run(Plan(r), t).finished);
    EXPECT_EQ(t.ColorAt(100, 50) == kYellow, c.north) << c.min << "-" << c.max;
    EXPECT_EQ(t.ColorAt(150, 100) == kYellow, c.east) << c.min << "-" << c.max;
    EXPECT_EQ(t.ColorAt(100, 150) == kYellow, c.south) << c.min << "-" << c.max;
    EXPECT_EQ(t.writes, 4);
  }
  // A stop in side 3 (progress 2000..3000) keeps sides 1 and 2 only.
  r.azimuthMin = 0, r.azimuthMax = 360;
  PixelTarget stopped(201, 201);
  const FresnelRunResult s = Run(Plan(r), stopped, 2500);
  EXPECT_FALSE(s.finished);
  EXPECT_EQ(s.sidesWritten, 2);
  EXPECT_EQ(stopped.writes, 2);
  EXPECT_EQ(stopped.ColorAt(100, 50), kYellow);    // north: side 1
  EXPECT_EQ(stopped.ColorAt(150, 100), kYellow);   // east: side 2
  EXPECT_EQ(stopped.ColorAt(100, 150), 0xFFFFFF);  // south: side 3, dropped
  // Without a committed image nothing changes.
  PixelTarget bare(201, 201);
  bare.noCommittedImage = true;
  const FresnelRunResult none = Run(Plan(r), bare);
  EXPECT_TRUE(none.noImage);
  EXPECT_EQ(bare.writes, 0);
  // A range window beyond the corners colours nothing.
  r.minRangeKm = 20, r.maxRangeKm = 30;
  EXPECT_TRUE(Plan(r).claims.empty());
}

// Every pixel is classified once, only where both picture and grid have it;
// a tint ANDs the colour in.
TEST_F(FresnelCoverageTest, ClaimsStayInsidePictureAndGrid) {
  testing::LoadFlatMap(201, 10.0f, 0);
  FresnelRequest r = At(100, 100);
  const FresnelPlan small = Plan(r, 150, 120);
  EXPECT_EQ(small.width, 150);
  EXPECT_EQ(small.height, 120);
  std::vector<uint8_t> seen(150 * 120, 0);
  for (const FresnelClaim& c : small.claims) {
    ASSERT_LT(c.x, 150);
    ASSERT_LT(c.y, 120);
    ASSERT_EQ(seen[c.y * 150 + c.x]++, 0) << "pixel claimed twice";
  }
  r.fresnelMin = -1000, r.fresnelMax = 1000;
  r.uniform = false;
  PixelTarget t(201, 201);
  std::fill(t.pixels.begin(), t.pixels.end(), PixelOf(0x808080));
  ASSERT_TRUE(Run(Plan(r), t).finished);
  EXPECT_EQ(t.ColorAt(150, 100), 0x008080);
}

TEST_F(FresnelCoverageTest, RefusesWhatItCannotDraw) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    float maxRange, minRange, azMin;
  } cases[] = {{"range 0", 0, 0.001f, 0}, {"negative range", -1, 0.001f, 0}, {"range not a number", nan, 0.001f, 0},
               {"minimum not a number", 10, nan, 0}, {"azimuth not a number", 10, 0.001f, nan}};
  for (const Case& c : cases) {
    FresnelRequest r;
    r.maxRangeKm = c.maxRange, r.minRangeKm = c.minRange, r.azimuthMin = c.azMin;
    EXPECT_FALSE(IsDrawableFresnelRequest(r)) << c.what;
  }
  testing::LoadFlatMap(201, 10.0f, 0);
  const FresnelRequest r = At(100, 100);
  FresnelPlan plan;
  // A band whose mean is not above 0 (from a network file) has no first
  // zone: every ratio came out 0, or not a number, and was drawn as such.
  for (const float mhz : {0.0f, -450.0f, nan}) {
    FresnelRequest band = r;
    band.minFrequencyMHz = band.maxFrequencyMHz = mhz;
    EXPECT_FALSE(IsDrawableFresnelRequest(band)) << mhz;
    EXPECT_FALSE(MakeFresnelPlan(band, testing::MapFrame(), 201, 201, terrain::TerrainState(), plan)) << mhz;
  }
  ASSERT_TRUE(MakeFresnelPlan(r, testing::MapFrame(), 201, 201, terrain::TerrainState(), plan));
  terrain::TerrainState().MapRecord.SizeKm = 0;
  EXPECT_FALSE(MakeFresnelPlan(r, testing::MapFrame(), 201, 201, terrain::TerrainState(), plan));
  terrain::TerrainState().MapRecord.SizeKm = 10;
  terrain::TerrainState().ElevationGrid.Resize(201, 1);
  EXPECT_FALSE(MakeFresnelPlan(r, testing::MapFrame(), 201, 201, terrain::TerrainState(), plan));
}

// The worst ratio as the rule reads: every intermediate sample divided out,
// the running minimum, the early end below the window.
double PlainWorstRatio(const FresnelPlan& plan, const float* profile, int32_t a, double stopBelow, int64_t* ratios) {
  if (a <= 1) return 1e19;
  const float* dist = plan.distance.data();
  const float D = dist[a];
  const float Hrx = plan.hrx + profile[a];
  const double Htx = plan.Htx;
  const double slope = (static_cast<double>(Hrx) - Htx) / a;
  const double factor = std::sqrt(static_cast<double>(plan.f) * D) / 17.3;
  double worst = std::numeric_limits<double>::infinity();
  for (int32_t b = 1; b < a; ++b) {
    const float d1 = dist[b];
    const float d2 = D - d1;
    const double product = static_cast<double>(d1) * d2;
    const double r = (Htx + b * slope - profile[b] - product * double(plan.bulge)) / std::sqrt(product);
    if (r < worst) {
      worst = r;
      if (worst * factor < stopBelow) {
        *ratios += b;
        return worst * factor;
      }
    }
  }
  *ratios += a - 1;
  return worst * factor;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The worst ratio skips the division where a sample cannot lower it; the
// result must be the plain rule's, bit for bit, with the same count of
// samples walked: random profiles (rough, smooth, flat, deep below the ray,
// high above it, with ties and zero clearances) and every claim of the real
// tile's ring.
TEST_F(FresnelCoverageTest, WorstRatioIsThePlainRulesBitForBit) {
  std::mt19937 random(1213);
  std::uniform_real_distribution<double> unit(0, 1);
  FresnelPlan plan;
  for (int round = 0; round < 4000; ++round) {
    const int32_t n = 2 + int32_t(unit(random) * 700);
    plan.q = float(0.01 + unit(random) * 0.2);
    plan.distance.assign(size_t(n) + 1, 0);
    float D = 0;
    for (float& d : plan.distance) d = D, D += plan.q;
    plan.bulge = float(unit(random) < 0.2 ? 0 : 1.0 / (12.75 * (1 + unit(random))));
    plan.f = float(0.03 + unit(random) * 3);
    plan.Htx = float(unit(random) * 3000 - 200);
    plan.hrx = float(unit(random) * 50);
    const int shape = round % 5;
    std::vector<float> profile(size_t(n) + 1);
    double h = plan.Htx - 30;
    for (float& e : profile) {
      switch (shape) {
        case 0: e = float(unit(random) * 3000); break;                      // rough
        case 1: h += (unit(random) - 0.5) * 40; e = float(h); break;        // smooth walk
        case 2: e = 500; break;                                             // flat: ties
        case 3: e = float(plan.Htx - 2000 + unit(random) * 10); break;      // deep below the ray
        default: e = float(plan.Htx + unit(random) * 100); break;           // above it
      }
      e = float(std::round(e * 10) / 10);
    }
    const double stops[] = {-std::numeric_limits<double>::infinity(), 0.55, 0, 1.05, -5};
    const double stopBelow = stops[round % 5 == 0 ? 0 : size_t(unit(random) * 5)];
    for (int32_t a = 0; a <= n; a += 1 + a / 50) {
      int64_t want = 0, got = 0;
      const double expected = PlainWorstRatio(plan, profile.data(), a, stopBelow, &want);
      const double value = WorstFresnelRatio(plan, profile.data(), a, stopBelow, &got);
      ASSERT_TRUE(SameDouble(value, expected)) << "round " << round << " a " << a << ": " << value << " against " << expected;
      ASSERT_EQ(got, want) << "round " << round << " a " << a;
    }
  }

  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 301));
  FresnelRequest r = At(150, 150);
  r.groundElevation = terrain::TerrainState().ElevationGrid.At(150, 150);
  const FresnelPlan real = Plan(r);
  int64_t compared = 0;
  for (int32_t k = 0; k < int32_t(real.radials.size()); ++k) {
    FresnelRadialResult out;
    ComputeFresnelRadial(real, k, out);
    const FresnelRadial& radial = real.radials[size_t(k)];
    for (uint32_t c = 0; c < radial.claimCount; ++c) {
      const int32_t a = real.claims[radial.claimFirst + c].sample;
      for (double stopBelow : {-std::numeric_limits<double>::infinity(), double(real.fresnelMin)}) {
        int64_t want = 0, got = 0;
        const double expected = PlainWorstRatio(real, out.profile.data(), a, stopBelow, &want);
        const double value = WorstFresnelRatio(real, out.profile.data(), a, stopBelow, &got);
        ASSERT_TRUE(SameDouble(value, expected)) << "radial " << k << " sample " << a;
        ASSERT_EQ(got, want);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// From a centre on any corner of a map a thousand pixels a side, with no
// range limit, the radials to the ring reach every pixel inside it: each one
// is classified. Summed a step at a time
// in single precision, the samples of the long radials bent off toward the
// axes and left 171 pixels unclassified here (on a map of 12,000 x 9,000 a
// third of the picture, in fans opening toward the far edges).
TEST_F(FresnelCoverageTest, RadialsFromACornerReachEveryPixelInsideTheRing) {
  testing::LoadFlatMap(1001, 10.0f, 0);
  for (auto [x, y] : {std::pair{1000, 1000}, {0, 0}, {1000, 0}, {0, 1000}}) {
    SCOPED_TRACE(::testing::PrintToString(std::pair{x, y}));
    FresnelRequest r = At(x, y);
    r.maxRangeKm = 100;
    const FresnelPlan plan = Plan(r);
    std::vector<uint8_t> claimed(size_t(plan.width) * size_t(plan.height), 0);
    for (const FresnelClaim& c : plan.claims) claimed[size_t(c.y) * size_t(plan.width) + c.x] = 1;
    int64_t unclaimed = 0;
    for (int32_t j = 1; j < plan.height - 1; ++j)
      for (int32_t i = 1; i < plan.width - 1; ++i) unclaimed += !claimed[size_t(j) * size_t(plan.width) + size_t(i)];
    EXPECT_EQ(unclaimed, 0);
  }
}

// The claims as the rule reads: every radial's samples rounded with the
// program's rounding, the first radial to reach a pixel inside the range
// window claims it. The plan's pass (its own rounding, a bit a pixel) must
// give the same claims in the same order, on the real tile and at an
// off-centre observer whose radials leave the picture.
TEST_F(FresnelCoverageTest, ClaimsAreThePlainRulesInOrder) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 301));
  for (auto [x, y, w, h] : {std::array<int32_t, 4>{150, 150, 0, 0}, {17, 260, 250, 301}}) {
    FresnelRequest r = At(x, y);
    r.minRangeKm = 0.5f;
    r.maxRangeKm = 12;
    const FresnelPlan plan = Plan(r, w, h);
    std::vector<uint8_t> taken(size_t(plan.width) * size_t(plan.height), 0);
    std::vector<FresnelClaim> want;
    for (const FresnelRadial& radial : plan.radials) {
      for (int32_t a = 0; a <= radial.last; ++a) {
        const float d = plan.distance[size_t(a)];
        const int32_t i = core::RoundHalfEven(plan.cx + a * double(radial.sx));
        const int32_t j = core::RoundHalfEven(plan.cy + a * double(radial.sy));
        if (r.minRangeKm <= d && d <= r.maxRangeKm && d > 0 && i >= 0 && j >= 0 && i < plan.width && j < plan.height &&
            !taken[size_t(j) * size_t(plan.width) + size_t(i)]) {
          taken[size_t(j) * size_t(plan.width) + size_t(i)] = 1;
          want.push_back(FresnelClaim{a, uint16_t(i), uint16_t(j)});
        }
      }
    }
    ASSERT_EQ(plan.claims.size(), want.size());
    EXPECT_GT(want.size(), 10000u);
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_EQ(plan.claims[k].sample, want[k].sample) << k;
      ASSERT_EQ(plan.claims[k].x, want[k].x) << k;
      ASSERT_EQ(plan.claims[k].y, want[k].y) << k;
    }
  }
}

// The run on a picture of a set classifies as the plan's run on pixels of
// their own, as one job of kind 11 that ends with the progress full; a
// centre off the picture gives no job and leaves the picture untouched.
TEST_F(FresnelCoverageTest, RunOnAPictureOfASetIsThePlansRun) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  FresnelRequest r = At(100, 100);
  r.fresnelMin = -1000;
  r.fresnelMax = 0;
  PixelTarget expected(201, 201);
  ASSERT_TRUE(Run(Plan(r), expected).finished);

  pictures::PictureSet set;
  QImage white(201, 201, QImage::Format_RGB32);
  white.fill(Qt::white);
  pictures::Picture& picture = set.New(testing::MapFrame(), white, QString());
  EXPECT_TRUE(FresnelCoverageApplies(r, picture));
  core::QuietJobSink sink;
  const FresnelRunResult result = RunFresnelCoverage(r, picture, sink, set);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.sidesWritten, 4);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_FALSE(sink.running);
  ASSERT_FALSE(sink.progress.empty());
  EXPECT_EQ(sink.progress.back(), 4000);
  std::vector<uint32_t> painted;
  for (int y = 0; y < 201; ++y)
    for (int x = 0; x < 201; ++x) painted.push_back(picture.image.pixel(x, y));
  EXPECT_TRUE(painted == expected.pixels);
  EXPECT_GT(result.coloured, 0);

  FresnelRequest off = r;
  off.latitude += 1;
  EXPECT_FALSE(FresnelCoverageApplies(off, picture));
  const QImage before = picture.image;
  core::QuietJobSink none;
  EXPECT_FALSE(RunFresnelCoverage(off, picture, none, set).finished);
  EXPECT_EQ(none.kind, 0);
  EXPECT_TRUE(picture.image == before);
}

TEST_F(FresnelCoverageTest, ThreadCountsGiveTheSamePixelsOnRealTerrain) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.284, 9.485, 30.0f, 301));
  FresnelRequest r = At(150, 150);
  r.groundElevation = terrain::TerrainState().ElevationGrid.At(150, 150);
  r.uniform = false;
  std::vector<uint32_t> first;
  for (int threads : {1, 2, 8}) {
    core::StudyThreads() = threads;
    PixelTarget t(301, 301);
    ASSERT_TRUE(Run(Plan(r), t).finished);
    if (threads == 1) {
      first = t.pixels;
      int coloured = 0;
      for (uint32_t p : t.pixels) coloured += ColorOfPixel(p) == kYellow;
      EXPECT_GT(coloured, 500);
      continue;
    }
    EXPECT_TRUE(t.pixels == first) << threads << " threads colour other pixels";
  }
}

}  // namespace
}  // namespace studies
