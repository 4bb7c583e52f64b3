// The link budget: allowed losses of both directions with and without the
// antenna patterns, the model's inputs from the net, and the receiver's
// level terms in S-units, dBm and dBuV/m.
#include "radiolink/linkbudget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace radiolink {
namespace {

// Powers of 0 and below are raised to 1e-12 W, which is -120 dBW or -90 dBm; 1 mW is the 0 dBm
// reference.
TEST(LinkBudget, TransmitPowerInDbmWithZeroWattsAtTheFloor) {
  EXPECT_NEAR(TransmitLevelDbm(0), -90, 1e-9);
  EXPECT_NEAR(TransmitLevelDbm(-5), -90, 1e-9);
  EXPECT_NEAR(TransmitLevelDbm(10), 40, 1e-9);
  EXPECT_NEAR(TransmitLevelDbm(0.001), 0, 1e-9);
}

// The two ends have different values throughout, so that swapped ends or directions would change a
// result.
TEST(LinkBudget, AllowedLossesCountBothAntennasTowardEachOther) {
  LinkStateRecord link;
  link.LinkAzimuthAB = 45.25;
  link.LinkAzimuthBA = 225.25;
  LinkEndValues a{10, -100, 3, 1, 12};  // 40 dBm, threshold -100, 3 dBi, 1 dB line, 12 m
  LinkEndValues b{1, -107, 6, 2, 30};   // 30 dBm, threshold -107, 6 dBi, 2 dB line, 30 m
  struct Asked {
    int16_t unit;
    float azimuth, elevation;
  };
  std::vector<Asked> asked;
  // Records each question, to show that unit A is asked first with azimuth AB and unit B with BA.
  // The answers differ, so a gain credited to the wrong end shows.
  AntennaGainFunction gain = [&](int16_t, int16_t unit, float az, float el) {
    asked.push_back({unit, az, el});
    return unit == 4 ? -1.0 : -2.0;
  };
  network::NetRecord net;
  net.MinFrequency = 440;
  net.MaxFrequency = 460;
  SetupLinkModelOn(link, 1, 4, 9, a, b, 0.5, -0.75, gain, net, 0, false);

  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].unit, 4);
  EXPECT_FLOAT_EQ(asked[0].azimuth, 45.25f);
  EXPECT_FLOAT_EQ(asked[0].elevation, 0.5f);
  EXPECT_EQ(asked[1].unit, 9);
  EXPECT_FLOAT_EQ(asked[1].azimuth, 225.25f);
  EXPECT_FLOAT_EQ(asked[1].elevation, -0.75f);
  // 3 dBi less 1 dB of pattern at unit 4, and 6 dBi less 2 dB at unit 9.
  EXPECT_DOUBLE_EQ(link.LinkGainA, 2);
  EXPECT_DOUBLE_EQ(link.LinkGainB, 4);
  // A to B: 40 - 1 - 2 + 107 = 144; B to A: 30 - 2 - 1 + 100 = 127.
  EXPECT_NEAR(link.NominalAllowedLossAB, 144 + 9, 1e-9);
  // Nominal adds the system gains 3 + 6 = 9; the allowed losses below add the pattern-corrected 2
  // + 4 = 6, in both directions alike.
  EXPECT_NEAR(link.NominalAllowedLossBA, 127 + 9, 1e-9);
  EXPECT_NEAR(link.AllowedLossAB, 144 + 6, 1e-9);
  EXPECT_NEAR(link.AllowedLossBA, 127 + 6, 1e-9);
  EXPECT_DOUBLE_EQ(link.ModelRecord.FrequencyMHz, 450);
  EXPECT_DOUBLE_EQ(link.ModelRecord.AntennaHeightA, 12);
  EXPECT_DOUBLE_EQ(link.ModelRecord.AntennaHeightB, 30);
}

TEST(LinkBudget, VariabilityModeKeepsItsHundredsOnlyForAPercentageWithoutLandCover) {
  struct Case {
    int16_t mode;
    double extraPercent;
    bool landCover;
    int32_t expected;
  } cases[] = {
      {201, 35, false, 201},
      {201, 35, true, 1},
      {201, 0, false, 1},
      {102, 10, false, 102},
      {3, 10, false, 3},
  };
  for (const Case& c : cases) {
    LinkStateRecord link;
    network::NetRecord net;
    net.VariabilityMode = c.mode;
    // Empty ends and a null gain function are enough here: the mode depends only on the net, the
    // percentage and the land cover flag.
    SetupLinkModelOn(link, 1, 1, 2, {}, {}, 0, 0, nullptr, net, c.extraPercent, c.landCover);
    EXPECT_EQ(link.ModelRecord.VariabilityMode, c.expected) << c.mode << " " << c.extraPercent << " " << c.landCover;
  }
}

// The last two terms change with unit and scale while the first four are the same in every case. A
// lower value of S5 gives 4 * 6 - 3 = 21, an upper value of S7 gives 6 * 6 + 3 = 39.
TEST(LinkBudget, EndLevelTerms) {
  const LinkEndValues tx{10, -100, 3, 1, 0};
  const LinkEndValues rx{1, -107, 6, 2, 0};
  const double field = 20 * std::log10(450.0) + 77.21 - 107 - 6 + 2;  // the threshold as dBuV/m
  // S1 for an S9 of 50 microvolts, relative to the threshold: 33.98 - 107 - 48 + 107, about -14.02
  // dB.
  const double s1Absolute = 20 * std::log10(50.0) - 107 - 8 * 6 + 107;
  struct Case {
    const char* what;
    int16_t unit;
    bool upperFlag;
    float lower, upper;
    pictures::SMeterBand scale;
    double t4, t5;
  } cases[] = {
      {"S5 relative, half a step wide", 0, false, 5, 0, {0, 6}, 21, 24},
      {"S5 to S7", 0, true, 5, 7, {0, 6}, 21, 6 * 6 + 3},
      {"step 0 counts as 6", 0, true, 5, 7, {0, 0}, 21, 39},
      {"S9+20 to S9+40", 0, true, 20, 40, {0, 3}, 24 + 20 - 5, 24 + 40 + 5},
      {"absolute scale", 0, false, 9, 0, {50, 6}, s1Absolute + 48 - 3, s1Absolute + 48},
      {"dBm", 1, true, -90, -80, {0, 6}, 17, 27},
      {"dBuV/m", 3, true, 30, 40, {0, 6}, 30 - field, 40 - field},
  };
  for (const Case& c : cases) {
    float terms[6] = {};
    GetEndLevelTermsOn(terms, tx, rx, c.unit, c.upperFlag, c.lower, c.upper, 450, c.scale);
    EXPECT_NEAR(terms[0], 40 - 1 + 3, 1e-5) << c.what;
    EXPECT_EQ(terms[1], 6) << c.what;
    EXPECT_EQ(terms[2], 2) << c.what;
    EXPECT_EQ(terms[3], -107) << c.what;
    // The terms are 32-bit floats, so the tolerance is wider than for the double results of the
    // allowed losses.
    EXPECT_NEAR(terms[4], c.t4, 1e-4) << c.what;
    EXPECT_NEAR(terms[5], c.t5, 1e-4) << c.what;
  }
}

}  // namespace
}  // namespace radiolink
