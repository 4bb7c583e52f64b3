#include "studies/interferencedialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "network/networkmodel.h"
#include "studies/studystate.h"

namespace studies {
namespace {

// The minimum signal shown in each unit, from the stored value.
TEST(InterferenceDialogTest, ThresholdTextsFromTheStoredValue) {
  struct Case {
    int16_t unit;
    float stored;
    const char* text;
  };
  for (const Case c : {Case{kSUnit, -107, "1"}, Case{kDbm, -107, "-107.0"}, Case{kMicrovolt, -107, "1.0000"},
                       Case{kDbMicrovoltPerMetre, -107, "50"}, Case{kSUnit, 75, "60"}, Case{kDbm, 5, "-107.0"},
                       Case{kDbm, -250, "-200.0"}, Case{kMicrovolt, -87, "10.0000"},
                       Case{kDbMicrovoltPerMetre, -9.5f, "-9"}, Case{kDbMicrovoltPerMetre, -10, "50"}, Case{kDbMicrovoltPerMetre, 250, "200"}}) {
    EXPECT_EQ(InterferenceThresholdText(c.unit, c.stored), QString::fromLatin1(c.text)) << c.unit << " " << c.stored;
  }
}

TEST(InterferenceDialogTest, DrawStoresTheMinimumSignal) {
  EXPECT_NEAR(InterferenceLowAtDraw(kMicrovolt, QStringLiteral("5"), -107), 20 * std::log10(5.0) - 107, 1e-4);
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kMicrovolt, QStringLiteral("0"), -107), -200);
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kDbm, QStringLiteral("-5"), -107), -10);
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kSUnit, QStringLiteral("70"), 1), 60);
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kDbMicrovoltPerMetre, QStringLiteral("-20"), 50), -9);
  // No number: the old value (in microvolts still clamped into the dBm range).
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kDbm, QStringLiteral("abc"), -90), -90);
  EXPECT_FLOAT_EQ(InterferenceLowAtDraw(kMicrovolt, QStringLiteral(""), 3), -10);
}

TEST(InterferenceDialogTest, CommonNetsOfThreeUnits) {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 3, 4, 1);
  for (int u = 1; u <= 4; ++u) m.Units[u].Flags = 1;
  for (int n = 1; n <= 3; ++n)
    for (int u = 1; u <= 3; ++u) m.NetMembership(n, u) = 0x80;
  m.NetMembership(2, 3) = 0;  // net 2 lacks unit 3
  int selected = -1;
  EXPECT_EQ(CommonNetsOfThree(m, 1, 2, 3, 3, selected), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(CommonNetsOfThree(m, 1, 1, 3, 1, selected).empty());  // the same unit twice
  EXPECT_TRUE(CommonNetsOfThree(m, 1, 2, 0, 1, selected).empty());  // no mobile
  EXPECT_TRUE(CommonNetsOfThree(m, 1, 2, 4, 1, selected).empty());  // no shared net
  m.Units[2].Flags = 0;
  EXPECT_TRUE(CommonNetsOfThree(m, 1, 2, 3, 1, selected).empty());  // a disabled unit
}

// "omni.ant" hides the boxes only as written; the list finds it in any case.
TEST(InterferenceDialogTest, PatternEntries) {
  EXPECT_FALSE(PatternShowsDirection(QStringLiteral("omni.ant")));
  EXPECT_TRUE(PatternShowsDirection(QStringLiteral("OMNI.ANT")));
  const QStringList list = {QStringLiteral("omni.ant"), QStringLiteral("OMNI.ANT"), QStringLiteral("Yagi.ant")};
  EXPECT_EQ(PatternEntryOf(list, QStringLiteral("yagi.ANT")), 2);
  EXPECT_EQ(PatternEntryOf(list, QStringLiteral("omni.ant")), 0);
  EXPECT_EQ(PatternEntryOf(list, QStringLiteral("missing.ant")), 0);
}

}  // namespace
}  // namespace studies
