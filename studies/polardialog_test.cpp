/*
 * Checks the dialog rules through plain function calls, with no window. Most cases sit at the
 * edges: values outside a unit's range, ties, a study net that is not shared, a disabled unit. The
 * threshold cases lean on one relation, that -107 dBm is 1 microvolt and each 20 dB is a factor of
 * ten.
 */
#include "studies/polardialog.h"

#include <gtest/gtest.h>

#include "network/networkmodel.h"
#include "studies/studystate.h"

namespace studies {
namespace {

TEST(PolarDialogRulesTest, ThresholdTextsByUnit) {
  struct Case {
    int16_t unit;
    float low, high;
    const char *from, *to;
  };
  // Rows with a low that does not fit the unit expect its default pair; -250 with -5 and 3 with 90
  // expect limiting instead.
  const Case cases[] = {
      {kDbm, 1, 40, "-107.0", "-67.0"},          // S-values do not fit dBm
      {kDbm, -250, -5, "-200.0", "-10.0"},
      {kMicrovolt, -107, -67, "1.0000", "100.0000"},
      {kSUnit, -107, -67, "1", "40"},            // dBm values do not fit S-units
      {kSUnit, 3, 90, "3", "60"},
      {kDbMicrovoltPerMetre, -107, -67, "50", "200"},
      {kDbMicrovoltPerMetre, 30, 70, "30", "70"},
  };
  for (const Case& c : cases) {
    const auto t = ThresholdTexts(c.unit, c.low, c.high);
    EXPECT_EQ(t.first, QString::fromLatin1(c.from)) << c.unit << " " << c.low;
    EXPECT_EQ(t.second, QString::fromLatin1(c.to)) << c.unit << " " << c.low;
  }
}

TEST(PolarDialogRulesTest, ThresholdBoxesKeepApart) {
  // The pairs are compared exactly, so each expected edge must equal the other box's value moved
  // by the gap.
  EXPECT_EQ(ThresholdBoxRange(kDbm, true, -67), std::make_pair(-200.0, -67.1));
  EXPECT_EQ(ThresholdBoxRange(kDbm, false, -107), std::make_pair(-106.9, -10.0));
  EXPECT_EQ(ThresholdBoxRange(kMicrovolt, false, 1), std::make_pair(1.0001, 1e20));
  EXPECT_EQ(ThresholdBoxRange(kSUnit, true, 9), std::make_pair(1.0, 8.9));
  EXPECT_EQ(ThresholdBoxRange(kDbMicrovoltPerMetre, false, 50), std::make_pair(50.1, 200.0));
}

TEST(PolarDialogRulesTest, TheReceivingEndFollowsTheEnginesRule) {
  // The losses of the first two calls would give the opposite answer if compared, which shows that
  // directions 0 and 1 ignore them.
  EXPECT_FALSE(CentreReceivesFor(0, 100, 90));
  EXPECT_TRUE(CentreReceivesFor(1, 90, 100));
  EXPECT_TRUE(CentreReceivesFor(2, 100, 90));   // centre-to-mobile stands more: the centre receives
  EXPECT_FALSE(CentreReceivesFor(2, 90, 100));
  EXPECT_FALSE(CentreReceivesFor(2, 95, 95));   // a tie: the centre transmits
}

TEST(PolarDialogRulesTest, ThresholdsAtDraw) {
  // Auto-set at a receiver threshold of -110 dBm keeps the 10 dB distance.
  DrawThresholds t = ThresholdsAtDraw(kDbm, -107, -97, true, -110);
  EXPECT_FLOAT_EQ(t.storedLow, -110);
  EXPECT_FLOAT_EQ(t.storedHigh, -100);
  EXPECT_DOUBLE_EQ(t.legendFrom, -110);
  // 1 and 100 microvolts are 40 dB apart, so the high one lands at -70; the legend start, 3 dB
  // below 1 microvolt, is about 0.708.
  t = ThresholdsAtDraw(kMicrovolt, 1, 100, true, -110);
  EXPECT_FLOAT_EQ(t.storedLow, -110);
  EXPECT_NEAR(t.storedHigh, -70, 1e-4);
  EXPECT_NEAR(t.legendFrom, 0.70795, 1e-4);
  // Zero microvolts has no finite level in dBm, so the stored low is expected at the floor of
  // -200.
  t = ThresholdsAtDraw(kMicrovolt, 0, 100, false, -110);
  EXPECT_FLOAT_EQ(t.storedLow, -200);
  EXPECT_NEAR(t.storedHigh, -67, 1e-4);
  t = ThresholdsAtDraw(kSUnit, 0, 99, true, -110);  // auto-set is for dBm and microvolts only
  EXPECT_FLOAT_EQ(t.storedLow, 1);
  EXPECT_FLOAT_EQ(t.storedHigh, 60);
  t = ThresholdsAtDraw(kDbMicrovoltPerMetre, -20, 300, false, -110);
  EXPECT_FLOAT_EQ(t.storedLow, -9);
  EXPECT_FLOAT_EQ(t.storedHigh, 200);
}

TEST(PolarDialogRulesTest, CommonNetsOfEnabledUnits) {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 3, 3, 1);
  for (int u = 1; u <= 3; ++u) m.Units[size_t(u)].Flags = 1;
  // Units 1 and 2 share nets 1 and 3, net 2 holds unit 1 alone, and 0x81 must count as membership
  // just as 0x80 does.
  m.NetMembership(1, 1) = m.NetMembership(1, 2) = 0x80;
  m.NetMembership(2, 1) = 0x80;
  m.NetMembership(3, 1) = m.NetMembership(3, 2) = 0x81;
  int selected = -1;
  EXPECT_EQ(CommonNets(m, 1, 2, 3, selected), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(selected, 1);
  // The variable still holds 1 from the call before, so the 0 expected next proves it is reset.
  EXPECT_EQ(CommonNets(m, 1, 2, 2, selected), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(CommonNets(m, 1, 1, 1, selected).empty());
  // Unit 3 is enabled but belongs to no net, so here the list is empty after the search itself.
  EXPECT_TRUE(CommonNets(m, 1, 3, 1, selected).empty());
  m.Units[2].Flags = 0;  // disabled
  EXPECT_TRUE(CommonNets(m, 1, 2, 1, selected).empty());
}

}  // namespace
}  // namespace studies
