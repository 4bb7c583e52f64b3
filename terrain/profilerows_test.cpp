#include "terrain/profilerows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

using profilerows::SampleFunction;
using profilerows::SampleLine;

// What SampleElevationIn gives at each point of the line, the reference the
// sampling loops are held to bit for bit.
void ReferenceSamples(const ElevationGrid& grid, const LandCoverGrid& landCover, bool useLandCover,
                      const SampleLine& l, int32_t count, std::vector<float>& e, std::vector<uint8_t>& c) {
  e.assign(count, 0);
  c.assign(count, 0);
  for (int32_t i = 0; i < count; ++i)
    SampleElevationIn(grid, landCover, useLandCover, l.noData, l.xa + i * l.sxi, l.ya + i * l.syi, e[i], c[i]);
}

std::vector<SampleFunction> Samplers() {
  std::vector<SampleFunction> all{profilerows::PlainSampler()};
  if (profilerows::ProcessorHasWideSampler()) all.push_back(profilerows::WideSampler());
  return all;
}

// Compares every sampler with the reference over one line; the counts the
// loops split into blocks of eight and a tail are all reached by the callers.
void ExpectSameAsReference(const ElevationGrid& grid, const LandCoverGrid& landCover, bool useLandCover,
                           const SampleLine& l, int32_t count, const char* what) {
  std::vector<float> re;
  std::vector<uint8_t> rc;
  ReferenceSamples(grid, landCover, useLandCover, l, count, re, rc);
  for (SampleFunction f : Samplers()) {
    std::vector<float> e(count + 1, 12345.f);
    std::vector<uint8_t> c(count + 1, 77);
    f(l, 0, count, e.data(), c.data());
    ASSERT_EQ(std::memcmp(e.data(), re.data(), count * sizeof(float)), 0)
        << what << " from (" << l.xa << ", " << l.ya << ") step (" << l.sxi << ", " << l.syi << ") count " << count;
    ASSERT_EQ(std::memcmp(c.data(), rc.data(), count), 0) << what;
    EXPECT_EQ(e[count], 12345.f) << "written past the end";
    EXPECT_EQ(c[count], 77) << "written past the end";
  }
}

SampleLine LineOver(const ElevationGrid& g, const LandCoverGrid* landCover, int16_t noData, float xa, float ya,
                    float xb, float yb, int32_t n) {
  SampleLine l;
  l.cells = g.data();
  l.classes = landCover ? landCover->data() : nullptr;
  l.width = g.width();
  l.height = g.height();
  l.noData = noData;
  l.xa = xa;
  l.ya = ya;
  l.sxi = (xb - xa) / n;
  l.syi = (yb - ya) / n;
  return l;
}

TEST(ProfileRowsTest, RandomLinesOnSmallGridsMatchTheScalarSamplingBitForBit) {
  std::mt19937 rng(20261213);
  const int sizes[][2] = {{2, 2}, {2, 7}, {5, 2}, {3, 3}, {17, 9}, {64, 65}};
  for (const auto& size : sizes) {
    ElevationGrid grid(size[0], size[1]);
    LandCoverGrid landCover(size[0], size[1]);
    // Full 16-bit range, and many values near zero so interpolation gives
    // small negative results (where the rounding's sign of zero shows).
    std::uniform_int_distribution<int> wide(-32768, 32767), small(-3, 3), cls(0, 15);
    for (size_t k = 0; k < grid.size(); ++k) {
      grid.data()[k] = static_cast<int16_t>(k % 3 == 0 ? wide(rng) : small(rng));
      landCover.data()[k] = static_cast<uint8_t>(cls(rng));
    }
    // Lines from a margin of two grid widths around the grid: inside,
    // crossing the edges, and wholly outside.
    std::uniform_real_distribution<float> px(-2.0f * size[0], 3.0f * size[0]), py(-2.0f * size[1], 3.0f * size[1]);
    std::uniform_int_distribution<int> count(1, 60);
    for (int line = 0; line < 400; ++line) {
      const int32_t n = count(rng);
      const bool withClasses = line % 2 == 0;
      const SampleLine l =
          LineOver(grid, withClasses ? &landCover : nullptr, -9999, px(rng), py(rng), px(rng), py(rng), n);
      ExpectSameAsReference(grid, landCover, withClasses, l, n + 1, "small grid");
    }
    // Along the edges and corners exactly, where the cell pairs are clamped.
    const float lastX = static_cast<float>(size[0] - 1), lastY = static_cast<float>(size[1] - 1);
    const float edges[][4] = {{0, 0, lastX, 0},         {lastX, 0, lastX, lastY}, {0, lastY, lastX, lastY},
                              {0, 0, 0, lastY},         {lastX, lastY, 0, 0},     {lastX + 0.999f, 0, lastX + 0.999f, lastY + 0.5f},
                              {-0.001f, 0, lastX, lastY}, {0, -0.0f, lastX + 1, lastY + 1}};
    for (const auto& e : edges) {
      const SampleLine l = LineOver(grid, &landCover, 0, e[0], e[1], e[2], e[3], 23);
      ExpectSameAsReference(grid, landCover, true, l, 24, "edge");
    }
  }
}

TEST(ProfileRowsTest, PointsThatAreNotNumbersGiveNoDataLikeTheScalarSampling) {
  ElevationGrid grid(4, 4);
  for (size_t k = 0; k < grid.size(); ++k) grid.data()[k] = static_cast<int16_t>(10 * k);
  LandCoverGrid landCover(4, 4);
  landCover.Fill(5);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float starts[][4] = {{nan, 1, 0, 0}, {1, nan, 0, 0}, {inf, 1, 0, 0}, {-inf, 1, 0, 0}, {1, 1, inf, 0},
                             {1, 1, 0, nan}, {1, 1, 1e30f, 0}};
  for (const auto& s : starts) {
    SampleLine l = LineOver(grid, &landCover, -32768, s[0], s[1], 0, 0, 1);
    l.sxi = s[2];
    l.syi = s[3];
    ExpectSameAsReference(grid, landCover, true, l, 19, "not a number");
  }
}

TEST(ProfileRowsTest, StartingPointsPastTheFirstAreSampledAtTheirOwnIndex) {
  ElevationGrid grid(9, 9);
  for (size_t k = 0; k < grid.size(); ++k) grid.data()[k] = static_cast<int16_t>(7 * k - 200);
  const SampleLine l = LineOver(grid, nullptr, -1, 0.3f, 0.7f, 8, 7.9f, 40);
  std::vector<float> whole(41), part(21);
  std::vector<uint8_t> c(41);
  for (SampleFunction f : Samplers()) {
    f(l, 0, 41, whole.data(), c.data());
    f(l, 20, 21, part.data(), c.data());
    EXPECT_EQ(std::memcmp(whole.data() + 20, part.data(), 21 * sizeof(float)), 0);
  }
}

std::vector<profilerows::ProfileFunction> ProfileForms() {
  std::vector<profilerows::ProfileFunction> all{profilerows::PlainProfile()};
  if (profilerows::ProcessorHasWideSampler()) all.push_back(profilerows::WideProfile());
  return all;
}

// The one-pass profile gives the reference samples, widened, and the lowest
// elevation and highest height folded point by point, whatever the clutter
// heights (negative, equal, not a number) and the starting values.
TEST(ProfileRowsTest, OnePassProfileGivesTheSamplesAndTheFoldedExtremesBitForBit) {
  std::mt19937 rng(1312);
  ElevationGrid grid(37, 29);
  LandCoverGrid landCover(37, 29);
  std::uniform_int_distribution<int> elevation(-500, 4800), small(-2, 2), cls(0, 40);
  for (size_t k = 0; k < grid.size(); ++k) {
    grid.data()[k] = static_cast<int16_t>(k % 4 == 0 ? small(rng) : elevation(rng));
    landCover.data()[k] = static_cast<uint8_t>(cls(rng) == 40 ? 255 : cls(rng) % 20);  // classes past 15 too
  }
  std::uniform_real_distribution<float> px(-10.0f, 47.0f), py(-10.0f, 39.0f), height(-5.0f, 40.0f);
  std::uniform_int_distribution<int> count(0, 70);
  for (int line = 0; line < 600; ++line) {
    float clutter[16];
    for (float& c : clutter) c = height(rng);
    if (line % 5 == 1) clutter[3] = std::numeric_limits<float>::quiet_NaN();
    if (line % 5 == 2) std::fill(std::begin(clutter), std::end(clutter), 0.0f);
    const int32_t n = count(rng);
    const bool withClasses = line % 3 != 0;
    const SampleLine l = LineOver(grid, withClasses ? &landCover : nullptr, line % 2 ? -32768 : 0, px(rng), py(rng),
                                  px(rng), py(rng), std::max(1, n));
    std::vector<float> re;
    std::vector<uint8_t> rc;
    ReferenceSamples(grid, landCover, withClasses, l, n, re, rc);
    // Starting values as the profile builder sets them, and some a point beats.
    const float startLow = line % 4 == 3 ? -20000.0f : 9999.0f, startHigh = line % 4 == 3 ? 40000.0f : -1000.0f;
    float low = startLow, high = startHigh;
    for (int32_t i = 0; i < n; ++i) {
      if (re[i] < low) low = re[i];
      const float h = re[i] + clutter[std::min<int>(rc[i], 15)];
      if (h > high) high = h;
    }
    for (profilerows::ProfileFunction f : ProfileForms()) {
      std::vector<double> e(n + 1, 12345.0);
      std::vector<uint8_t> c(n + 1, 77);
      float lowest = startLow, highest = startHigh;
      f(l, n, clutter, e.data(), c.data(), lowest, highest);
      for (int32_t i = 0; i < n; ++i) {
        const double want = re[i];
        ASSERT_EQ(std::memcmp(&e[i], &want, sizeof(double)), 0) << "line " << line << " point " << i;
      }
      // No point at all leaves the reference's classes empty, with no storage to compare.
      ASSERT_TRUE(n == 0 || std::memcmp(c.data(), rc.data(), n) == 0) << "line " << line;
      EXPECT_EQ(e[n], 12345.0) << "written past the end";
      EXPECT_EQ(c[n], 77) << "written past the end";
      ASSERT_EQ(std::memcmp(&lowest, &low, sizeof(float)), 0) << "line " << line << ": " << lowest << " " << low;
      ASSERT_EQ(std::memcmp(&highest, &high, sizeof(float)), 0) << "line " << line << ": " << highest << " " << high;
    }
  }
}

// The wide loop multiplies the rounded tenths by 0.1 in double and narrows;
// the scalar sampling divides by ten in double and narrows. Every whole
// number of tenths an elevation of the grid can give (|e| <= 32768 m, and a
// little more for the interpolation's rounding) comes out the same both ways.
TEST(ProfileRowsTest, TenthsTimesATenthEqualTheDivisionByTenNarrowed) {
  int32_t differing = 0;
  for (int32_t r = -330000; r <= 330000; ++r) {
    const float divided = static_cast<float>(static_cast<double>(r) / 10.0);
    const float multiplied = static_cast<float>(static_cast<double>(r) * 0.1);
    if (std::memcmp(&divided, &multiplied, sizeof(float)) != 0 && ++differing < 5) ADD_FAILURE() << "r = " << r;
  }
  EXPECT_EQ(differing, 0);
}

// Every elevation of the 16-bit range through the loops themselves: lines
// across a two-cell grid from 0 to the highest (or lowest) cell in steps of
// 2^-23 of a cell, so the interpolated elevations pass every tenth of a metre
// of the range, several times over.
TEST(ProfileRowsTest, EveryTenthOfTheElevationRangeIsSampledAsTheScalarSamplingDoes) {
  const int16_t ends[] = {32767, -32768};
  for (const int16_t end : ends) {
    ElevationGrid grid(2, 2);
    grid.At(0, 0) = 0;
    grid.At(1, 0) = end;
    grid.At(0, 1) = 0;
    grid.At(1, 1) = end;
    LandCoverGrid none;
    constexpr int32_t kCount = 1 << 23;
    SampleLine l = LineOver(grid, nullptr, -1, 0, 0.25f, 1, 0.25f, 1);
    l.sxi = 1.0f / kCount;
    l.syi = 0;
    ExpectSameAsReference(grid, none, false, l, kCount + 1, "the elevation range");
  }
}

}  // namespace
}  // namespace terrain
