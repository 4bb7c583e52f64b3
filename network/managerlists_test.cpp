/*
 * Checks the manager's lists and row partners against a small network whose memberships are set by
 * hand. The fixture is built anew for each test, so the members that the partner test adds do not
 * reach the list test.
 */
#include "network/managerlists.h"

#include <gtest/gtest.h>

#include "network/networkmodel.h"

namespace network {
namespace {

// Three nets, eight units, four systems:
// net 1: units 1 (system 2), 3 (system 1), 4 (system 2);
// net 2: units 3 (system 1), 7 (system 3);
// net 3: no member.
class ManagerListsTest : public ::testing::Test {
 protected:
  // The arrays must be allocated before Member writes into them.
  void SetUp() override {
    AllocateNetworkArrays(m, 3, 8, 4);
    Member(1, 1, 2);
    Member(1, 3, 1);
    Member(1, 4, 2);
    Member(2, 3, 1);
    Member(2, 7, 3);
    m.UnitSystemIndex(3, 5) = 3;  // not a member: does not count
  }
  // Sets membership and system together, because a unit counts in a net only through its
  // membership, while the system it uses there is read from the other array.
  void Member(int n, int u, int16_t s) {
    m.NetMembership(n, u) = 0x80;
    m.UnitSystemIndex(n, u) = s;
  }
  NetworkModel m;
};

// Expected names come from the default name functions, so these tests rely on allocation giving
// items those names; they are trimmed as the lists are.
QString U(int k) { return DefaultUnitName(k).trimmed(); }
QString S(int k) { return DefaultSystemName(k).trimmed(); }
QString N(int k) { return DefaultNetName(k).trimmed(); }

TEST_F(ManagerListsTest, EachModeListsTheOtherTwoKinds) {
  const struct {
    ManagerMode mode;
    int k;
    QStringList list1, list2;
    std::vector<int16_t> a, b;
  } cases[] = {
      {kManagerNets, 1, {U(1), U(3), U(4)}, {S(1), S(2)}, {2, 1, 2}, {1, 2}},
      {kManagerNets, 3, {}, {}, {}, {}},  // no member: both lists empty
      {kManagerUnits, 3, {N(1), N(2)}, {S(1)}, {1, 1}, {1}},
      {kManagerUnits, 5, {}, {}, {}, {}},
      {kManagerSystems, 3, {U(7)}, {N(2)}, {7}, {2}},
      {kManagerSystems, 1, {U(3)}, {N(1), N(2)}, {3}, {1, 2}},
      {kManagerSystems, 9, {}, {}, {}, {}},  // outside the arrays
  };
  for (const auto& c : cases) {
    const ManagerLists l = BuildManagerLists(m, c.mode, c.k);
    EXPECT_EQ(l.list1, c.list1) << c.mode << " " << c.k;
    EXPECT_EQ(l.list2, c.list2) << c.mode << " " << c.k;
    EXPECT_EQ(l.RowIndexA, c.a) << c.mode << " " << c.k;
    EXPECT_EQ(l.RowIndexB, c.b) << c.mode << " " << c.k;
  }
  EXPECT_EQ(ManagerItemNames(m, kManagerSystems), (QStringList{S(1), S(2), S(3), S(4)}));
}

TEST_F(ManagerListsTest, PartnersFollowTheSystemOrThePairTable) {
  const ManagerLists net1 = BuildManagerLists(m, kManagerNets, 1);
  EXPECT_EQ(ManagerPartners(net1, kManagerNets, true, 0), (std::vector<bool>{false, true}));  // unit 1 uses system 2
  EXPECT_EQ(ManagerPartners(net1, kManagerNets, false, 1), (std::vector<bool>{true, false, true}));  // system 2
  // Net 1 has three units, so row 3 is the first one past the end.
  EXPECT_TRUE(ManagerPartners(net1, kManagerNets, true, 3).empty());

  Member(1, 7, 3);  // system 3 now used by unit 7 in nets 1 and 2, by unit 1 in net 2
  Member(2, 1, 3);
  const ManagerLists sys3 = BuildManagerLists(m, kManagerSystems, 3);
  ASSERT_EQ(sys3.RowIndexA, (std::vector<int16_t>{1, 7}));
  ASSERT_EQ(sys3.RowIndexB, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(sys3.PairTable, (std::vector<std::vector<uint8_t>>{{0, 1}, {1, 1}}));
  // The two results look alike but differ in meaning: unit 1 reads its table row {0, 1} and
  // selects net 2, while net 1 below reads its column {0, 1} and selects unit 7.
  EXPECT_EQ(ManagerPartners(sys3, kManagerSystems, true, 0), (std::vector<bool>{false, true}));
  EXPECT_EQ(ManagerPartners(sys3, kManagerSystems, false, 0), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace network
