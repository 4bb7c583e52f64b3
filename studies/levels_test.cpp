#include "studies/levels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "studies/studystate.h"

namespace studies {
namespace {

// A table whose entries are easy to tell apart: entry k is RGB(10k, 20k, 5k).
std::array<int32_t, 12> Ramp() {
  std::array<int32_t, 12> t{};
  for (int k = 0; k < 12; ++k) t[size_t(k)] = (10 * k) | ((20 * k) << 8) | ((5 * k) << 16);
  return t;
}

TEST(SignalColorTest, PositionsPickTableEntries) {
  const auto t = Ramp();
  struct Case {
    float position;
    int16_t count;
    bool graded;
    int32_t expected;
  };
  const Case cases[] = {
      {-7.5f, 12, false, t[0]},  {0.0f, 12, false, t[0]},   {0.999f, 12, false, t[0]},
      {1.0f, 12, false, t[1]},   {3.25f, 12, false, t[3]},  {10.99f, 12, false, t[10]},
      {11.0f, 12, false, t[11]}, {500.0f, 12, false, t[11]},
      // Three colours: only entries 0, 1 and 2.
      {0.5f, 3, false, t[0]},    {1.5f, 3, false, t[1]},    {2.0f, 3, false, t[2]},  {9.0f, 3, false, t[2]},
      // Graded: below 1 never blended; at the top the last colour.
      {0.5f, 12, true, t[0]},    {-3.0f, 12, true, t[0]},   {11.0f, 12, true, t[11]}, {40.0f, 12, true, t[11]},
      {2.7f, 3, true, t[2]},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SignalColorOf(c.position, t, c.count, c.graded), c.expected)
        << "position " << c.position << " count " << c.count << " graded " << c.graded;
}

TEST(SignalColorTest, GradedBlendsThreeQuartersAndAQuarter) {
  std::array<int32_t, 12> t{};
  t[3] = 100 | (200 << 8) | (40 << 16);
  t[4] = 200 | (0 << 8) | (80 << 16);
  const int32_t c = SignalColorOf(3.25f, t, 12, true);
  EXPECT_EQ(c & 0xFF, 125);           // 0.75 x 100 + 0.25 x 200
  EXPECT_EQ((c >> 8) & 0xFF, 150);    // 0.75 x 200
  EXPECT_EQ((c >> 16) & 0xFF, 50);    // 0.75 x 40 + 0.25 x 80
}

TEST(ColorPositionTest, ThresholdsMapToFirstAndLastColour) {
  EXPECT_FLOAT_EQ(ColorPosition(-10, -10, 30, 12), 1.0f);
  EXPECT_FLOAT_EQ(ColorPosition(30, -10, 30, 12), 11.0f);
  EXPECT_FLOAT_EQ(ColorPosition(10, -10, 30, 12), 6.0f);
  EXPECT_LT(ColorPosition(-11, -10, 30, 12), 1.0f);
  // Equal thresholds divide nothing: the last colour in use at or above, entry 0 below.
  EXPECT_FLOAT_EQ(ColorPosition(5, 5, 5, 7), 6.0f);
  EXPECT_FLOAT_EQ(ColorPosition(4.9f, 5, 5, 7), 0.0f);
}

TEST(LevelUnitsTest, MicrovoltsAndDbm) {
  struct Case {
    double microvolts;
    float dbm;
  };
  const Case cases[] = {{1, -107.0f}, {0.5, -113.0206f}, {0, -200.0f}, {100, -67.0f}, {1e20, -10.0f}};
  for (const Case& c : cases) EXPECT_NEAR(MicrovoltsToDbm(c.microvolts), c.dbm, 1e-3) << c.microvolts;
  EXPECT_NEAR(DbmToMicrovolts(-107), 1.0, 1e-12);
  EXPECT_NEAR(DbmToMicrovolts(-67), 100.0, 1e-9);
  EXPECT_NEAR(DbmToMicrovolts(-113.0206), 0.5, 1e-5);
  EXPECT_FLOAT_EQ(ClampDbm(-250), -200.0f);
  EXPECT_FLOAT_EQ(ClampDbm(0), -10.0f);
}

TEST(LevelUnitsTest, SUnitEdgesOnARelativeScaleOfSixDb) {
  const pictures::SMeterBand band{0, 6};
  struct Case {
    int n;
    double lower, upper;
  };
  // S1 starts 3 dB below the threshold, S9 45 dB above, S9+20 at 48 + 20 - 5.
  const Case cases[] = {{1, -3, 3}, {9, 45, 51}, {10, 53, 63}, {20, 63, 73}, {60, 103, 113}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SUnitLowerEdge(c.n, band, -110), c.lower) << c.n;
    EXPECT_DOUBLE_EQ(SUnitUpperEdge(c.n, band, -110), c.upper) << c.n;
  }
  // An absolute scale: S9 at 50 uV is -73.02 dBm; S1 lies 8 steps below it.
  const pictures::SMeterBand absolute{50, 6};
  EXPECT_NEAR(SUnitLowerEdge(9, absolute, -110), 20 * std::log10(50.0) - 107 + 110 - 3, 1e-9);
}

TEST(LevelUnitsTest, TheBandChangesAtThirtyMegahertz) {
  const pictures::SMeterBand below{10, 5}, from{20, 0};
  EXPECT_FLOAT_EQ(SMeterBandFor(29.999, below, from).StepDb, 5.0f);
  EXPECT_FLOAT_EQ(SMeterBandFor(30.0, below, from).S9ReferenceMicrovolts, 20.0f);
  EXPECT_FLOAT_EQ(SMeterBandFor(30.0, below, from).StepDb, 6.0f);  // a step of 0 counts as 6 dB
}

TEST(LegendValuesTest, LinearAndGeometricScales) {
  const auto dbm = LegendValues(-107, -67, kDbm);
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(dbm[size_t(i)], -107.0f + 4 * i);
  const auto s = LegendValues(1, 9.5, kSUnit);
  EXPECT_FLOAT_EQ(s[1], 1.8f);  // 1.85 rounds half to even
  const auto uv = LegendValues(1, 100, kMicrovolt);
  const float expected[] = {1, 1.58f, 2.51f, 3.98f, 6.31f, 10, 15.85f, 25.12f, 39.81f, 63.1f, 100};
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(uv[size_t(i)], expected[i], 1e-4) << i;
  // Unrounded (the colour window's values).
  EXPECT_FLOAT_EQ(LegendValues(0, 1, kDbm, false)[3], 0.3f);
}

}  // namespace
}  // namespace studies
