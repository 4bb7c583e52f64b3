#include "overlays/shading.h"

#include <gtest/gtest.h>

#include "core/jobsink.h"

#include <random>

#include "core/jobs.h"
#include "core/orderedpipeline.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

// The effect as its window runs it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

// Flat ground, 100 m a cell (2 km over 20 cells), with a 100 m wall along
// grid row 10 (light 0) or grid column 10 (light 90).
terrain::Grid<int16_t> Wall(bool alongRow) {
  terrain::Grid<int16_t> g;
  g.Resize(21, 21);
  for (int i = 0; i <= 20; ++i) (alongRow ? g.At(i, 10) : g.At(10, i)) = 100;
  return g;
}

// Picture rows (alongRow) or columns holding shadow.
std::vector<int> ShadowLines(const std::vector<uint8_t>& mask, bool rows) {
  std::vector<int> lines;
  for (int a = 0; a <= 20; ++a) {
    bool any = false;
    for (int b = 0; b <= 20; ++b) any |= mask[rows ? size_t(a) * 21 + b : size_t(b) * 21 + a] != 0;
    if (any) lines.push_back(a);
  }
  return lines;
}

std::vector<uint8_t> Mask(const terrain::Grid<int16_t>& g, double elevation, float light, int threads = 1) {
  ShadeRequest q;
  q.elevation = elevation, q.light = light, q.sizeKm = 2;
  return ShadowMask(g, PlanShading(g, q), threads);
}

TEST(ShadingTest, ShadowsFallAwayFromTheLightAndLengthenAsItSinks) {
  // Light 0 (from the north): shadow south of the wall, picture rows below row 10.
  const std::vector<int> high = ShadowLines(Mask(Wall(true), 40, 0), true);
  const std::vector<int> low = ShadowLines(Mask(Wall(true), 10, 0), true);
  ASSERT_FALSE(high.empty());
  EXPECT_GT(high.front(), 10);
  EXPECT_GT(low.front(), 10);
  EXPECT_GT(low.size(), high.size());
  // 100 m at 10 degrees casts about 567 m; the lattice samples the wall below
  // its top (69 m at best), which casts about four cells.
  EXPECT_GE(low.back(), 14);
  // Light 90 (from the east): shadow west of the wall, picture columns left of 10.
  const std::vector<int> west = ShadowLines(Mask(Wall(false), 20, 90), false);
  ASSERT_FALSE(west.empty());
  EXPECT_LT(west.back(), 10);
  // The sun at the zenith casts none.
  const std::vector<uint8_t> zenith = Mask(Wall(true), 90, 0);
  EXPECT_EQ(std::count(zenith.begin(), zenith.end(), 1), 0);
}

// The shading's first pass written plainly: every lattice point of every
// line, samples off the grid skipped.
std::vector<uint8_t> PlainMask(const terrain::Grid<int16_t>& g, const ShadePlan& p) {
  std::vector<uint8_t> mask(size_t(p.X + 1) * size_t(p.Y + 1), 0);
  for (const double v : p.vs) {
    double qMax = -100000000;
    for (const double u : p.us) {
      const double x = -u * p.S - v * p.C, y = u * p.C - v * p.S;
      if (x < 0 || x >= p.X || y < 0 || y >= p.Y) continue;
      const double gy = p.Y - y;
      const int i = int(std::floor(x)), j = int(std::floor(gy));
      const float a = float(x - i), b = float(gy - j);
      const int j1 = j + 1 > p.Y ? p.Y : j + 1;
      double h = ((1 - a) * g.At(i, j) + a * g.At(i + 1, j)) * (1 - b) + ((1 - a) * g.At(i, j1) + a * g.At(i + 1, j1)) * b;
      h -= ((x - p.X / 2.0) * (x - p.X / 2.0) + (y - p.Y / 2.0) * (y - p.Y / 2.0)) * p.K;
      const double q = u * p.sinE * p.m + h * p.cosE;
      if (q >= qMax) qMax = q;
      else mask[size_t(std::nearbyint(y)) * size_t(p.X + 1) + size_t(std::nearbyint(x))] = 1;
    }
  }
  return mask;
}

TEST(ShadingTest, TheSameMaskAsThePlainPassAtEveryLight) {
  std::mt19937 random(11);
  for (const float light : {0.0f, 30.0f, 90.0f, 135.0f, 180.0f, 215.0f, 270.0f, 359.0f}) {
    terrain::Grid<int16_t> g;
    g.Resize(20 + int(random() % 50), 20 + int(random() % 50));
    for (int y = 0; y <= g.LastY(); ++y)
      for (int x = 0; x <= g.LastX(); ++x) g.At(x, y) = int16_t(random() % 200);
    ShadeRequest q;
    q.elevation = 5 + random() % 40, q.light = light, q.sizeKm = 3;
    const ShadePlan plan = PlanShading(g, q);
    EXPECT_EQ(ShadowMask(g, plan, 1), PlainMask(g, plan)) << light;
  }
}

TEST(ShadingTest, TheSameMaskOnOneTwoAndEightThreads) {
  std::mt19937 random(113);
  terrain::Grid<int16_t> g;
  g.Resize(90, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) g.At(x, y) = int16_t(random() % 300);
  for (const float light : {0.0f, 33.0f, 215.0f}) {
    const std::vector<uint8_t> one = Mask(g, 15, light, 1);
    EXPECT_GT(std::count(one.begin(), one.end(), 1), 100);
    EXPECT_EQ(Mask(g, 15, light, 2), one);
    EXPECT_EQ(Mask(g, 15, light, 8), one);
  }
}

TEST(ShadingTest, DarkeningByTheReduction) {
  const std::vector<uint8_t> mask = {1, 0};
  struct Case {
    double reduction;
    uint32_t shadowed;
  } cases[] = {
      {0, 0x22FF8001u},    // factor 1
      {-20, 0x22FF8001u},  // acts as 0
      {50, 0x22804000u},   // 255 * 0.5 = 127.5 -> 128, 128 -> 64, 1 * 0.5 -> 0
      {100, 0x22000000u},  // black, the fourth byte kept
      {130, 0x22000000u},
  };
  for (const Case& c : cases) {
    core::PixelArray p;
    ASSERT_TRUE(p.Allocate(2, 1));
    p.At(1, 1) = p.At(2, 1) = 0x22FF8001u;
    DarkenShadows(mask, 1, 0, c.reduction, p);
    EXPECT_EQ(p.At(1, 1), c.shadowed) << c.reduction;
    EXPECT_EQ(p.At(2, 1), 0x22FF8001u) << c.reduction;
  }
}

class ShadingRunTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ResetJobControl(); }
  void TearDown() override { core::ResetJobControl(); }
};

TEST_F(ShadingRunTest, WritesTheShadowBackWithTheKeepQuestion) {
  const terrain::Grid<int16_t> g = Wall(true);
  testing::AnnotationStandIn picture(21, 21, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  core::PixelArray written;
  testing::EffectPixels effectPixels(
      [](core::PixelArray& out) {
    if (!out.Allocate(21, 21)) return false;
    std::fill(out.data(), out.data() + 21 * 21, 0x00C8C8C8u);
    return true;
  },
      [&](const core::PixelArray& p) { written = p; });
  ShadeRequest q;
  q.elevation = 20, q.reduction = 100, q.sizeKm = 2;
  RunShading(&picture.record, g, q, ProgramJob());
  ASSERT_EQ(written.width(), 21);
  EXPECT_EQ(written.At(5, 3), 0x00C8C8C8u);   // north of the wall
  EXPECT_EQ(written.At(5, 13), 0x00000000u);  // just south of it
  EXPECT_EQ(ports.asked.size(), 1u);
}

}  // namespace
}  // namespace overlays
