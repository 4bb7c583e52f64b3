/*
 * Checks the by-index unit calls and the map-fit list on a network with 3 units. The state is
 * shared by the whole program, so the fixture resets it before and after each test and no unit
 * leaks into the next one.
 */
#include "network/unitaccess.h"

#include <gtest/gtest.h>

#include "network/networkmodel.h"
#include "network/networkstate.h"

namespace network {
namespace {

class UnitAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNetworkState();
    AllocateNetworkArrays(2, 3, 1);
  }
  void TearDown() override { ResetNetworkState(); }
};

// Indices out of range (0, past the count, negative) read as nothing and
// change nothing; a unit in range reads and takes its values.
TEST_F(UnitAccessTest, UnitsByIndexAreCheckedAgainstTheArrays) {
  NetworkStateRecord& s = NetworkState();
  s.Units[1].Name = QStringLiteral("Ford");
  s.Units[2].Name = QStringLiteral("Hill");
  s.Units[2].Longitude = 51.5f, s.Units[2].Latitude = 35.7f;
  s.Units[2].Locked = 1;
  // With 3 units, 4 is the first index past the end.
  for (int16_t bad : {int16_t(0), int16_t(4), int16_t(-1), int16_t(300)}) {
    float lon = 7, lat = 8;
    EXPECT_TRUE(UnitName(bad).isEmpty()) << bad;
    EXPECT_TRUE(UnitText(bad).isEmpty()) << bad;
    EXPECT_FALSE(UnitLocked(bad)) << bad;
    EXPECT_FALSE(UnitPosition(bad, lon, lat)) << bad;
    // The 7 set beforehand must survive, as a failed call leaves the caller's position alone.
    EXPECT_EQ(lon, 7) << bad;
    SetUnitName(bad, QStringLiteral("x"));
    SetStudyUnitFlags(bad, 5);
  }
  float lon = 0, lat = 0;
  EXPECT_EQ(UnitName(2), QStringLiteral("Hill"));
  EXPECT_TRUE(UnitLocked(2));
  EXPECT_TRUE(UnitPosition(2, lon, lat));
  EXPECT_FLOAT_EQ(lon, 51.5f);
  EXPECT_FLOAT_EQ(lat, 35.7f);
  SetUnitName(3, QStringLiteral("Valley"));
  EXPECT_EQ(s.Units[3].Name, QStringLiteral("Valley"));
  EXPECT_EQ(UnitNames(), (QStringList{QStringLiteral("Ford"), QStringLiteral("Hill"), QStringLiteral("Valley")}));
  SetStudyUnitFlags(1, 3);
  // Four elements for 3 units: the unused 0, then unit 1 with its 3.
  EXPECT_EQ(StudyUnitFlagList(), (std::vector<int16_t>{0, 3, 0, 0}));
}

TEST_F(UnitAccessTest, FitSeesPositionEnabledAndVisibleNets) {
  NetworkStateRecord& s = NetworkState();
  s.Units[1].Flags = 1;
  s.Units[2].Flags = 1;
  s.Units[3].Flags = 0;
  s.Units[1].Longitude = 10, s.Units[1].Latitude = 20;
  s.NetMembership(1, 1) = 0x80;  // member of net 1 (hidden)
  s.NetMembership(2, 2) = 0x81;  // member of net 2 (shown)
  s.Nets[1].TopologyFlags = 0;
  s.Nets[2].TopologyFlags = 0x100;
  const std::vector<mainwindow::FitUnit> units = UnitsForFit();
  ASSERT_EQ(units.size(), 3u);
  // The fit list starts at 0, so units[0] is unit 1.
  EXPECT_FLOAT_EQ(units[0].longitude, 10);
  EXPECT_TRUE(units[0].enabled);
  // Unit 1 is enabled, but net 1 lacks the 0x100 bit, so the two answers are shown to be
  // independent.
  EXPECT_FALSE(units[0].inVisibleNet);
  EXPECT_TRUE(units[1].inVisibleNet);
  EXPECT_FALSE(units[2].enabled);
}

}  // namespace
}  // namespace network
