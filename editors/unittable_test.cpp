/*
 * Checks the unit table operations on small models whose values hold each unit's old number, so a
 * unit that lands in the wrong place shows as a wrong value. Named builds such a model; the
 * arrangement tests reorder it and read names, side arrays, net tables and aim codes back at the
 * new numbers. The ProgramUnits fixture puts a model into the program-wide network state, because
 * ArrangeProgramUnits works there and also tells listeners. The other tests cover style copying,
 * clearing and the prompts. Units count from 1, while the selected lists hold unit 1 in element 0.
 */
#include "editors/unittable.h"

#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "network/networkmodel.h"
#include "network/unitrenumber.h"

namespace editors {
namespace {

using network::NetworkModel;

// A model of the given names in units 1..U (two nets); each unit carries its
// old number in every array that moves with it, so a test can see where it went.
NetworkModel Named(std::initializer_list<const char*> names) {
  NetworkModel m;
  network::AllocateNetworkArrays(m, 2, int16_t(names.size()), 3);
  int k = 1;
  for (const char* n : names) {
    // The name is filled up to the fixed 20 characters of a record, which is why the tests trim
    // names before comparing.
    m.Units[size_t(k)].Name = network::FixedText(QString::fromUtf8(n), 20);
    m.Units[size_t(k)].Elevation = float(k);
    m.UnitIconByte[size_t(k)] = uint8_t(k);
    m.UnitText[size_t(k)] = QString::number(k);
    m.StudyUnitFlags[size_t(k)] = int16_t(k);
    m.StudyAntennaFile[size_t(k)] = QString::number(k);
    m.StudyAntennaAzimuth[size_t(k)] = float(k);
    m.StudyAntennaElevation[size_t(k)] = float(k);
    for (int net = 1; net <= 2; ++net) {
      // The high bit is set beside the unit number, so unit 1 holds 0x81, a value that cannot be
      // mistaken for a plain index.
      m.NetMembership(net, k) = uint8_t(0x80 | k);
      m.UnitSystemIndex(net, k) = int16_t(k);
      // The net is part of the value (unit 1 has 11 in net 1 and 21 in net 2), so a swap of the
      // two nets would show too.
      m.AntennaHeightOverride(net, k) = float(10 * net + k);
      m.AntennaElevation(net, k) = int16_t(k);
      // With these few units the codes stay far below 10000, so they count as fixed azimuths and
      // move with their unit without being translated.
      m.AntennaAzimuthCode(net, k) = int16_t(100 * k);
    }
    ++k;
  }
  return m;
}

QStringList Names(const NetworkModel& m) {
  QStringList names;
  for (int k = 1; k <= m.UnitCount; ++k) names << m.Units[size_t(k)].Name.trimmed();
  return names;
}

// Drops the unused element 0, so a result can be compared with a plain list of old numbers for
// places 1..U.
std::vector<int16_t> Order(const UnitArrangement& r) { return {r.UnitOrder.begin() + 1, r.UnitOrder.end()}; }

TEST(ArrangeUnits, SortCases) {
  struct {
    std::initializer_list<const char*> names;
    QStringList sorted;
    std::vector<int16_t> order;
  } cases[] = {
      // Equal keys do not keep their order.
      {{"b", "B", "a"}, {"a", "B", "b"}, {3, 2, 1}},
      // Empty names last.
      {{"Delta", "", "alpha", "Bravo", ""}, {"alpha", "Bravo", "Delta", "", ""}, {3, 4, 1, 5, 2}},
      // A table in order whose last two names are empty: those two exchange.
      {{"a", "b", "", ""}, {"a", "b", "", ""}, {1, 2, 4, 3}},
      // Leading blanks sort before the letters (the key is not trimmed).
      {{"b", "  z", "a"}, {"z", "a", "b"}, {2, 3, 1}},
      // Code points of the lower-cased names: the Persian letters after the Arabic ones.
      {{"گل", "کوه", "بابا", "پل", "یاس", "ژاله", "چاه", "زرد"},
       {"بابا", "زرد", "پل", "چاه", "ژاله", "کوه", "گل", "یاس"},
       {3, 8, 4, 7, 6, 2, 1, 5}},
  };
  for (const auto& c : cases) {
    // A fresh model for each case, because the arrangement changes it in place.
    NetworkModel m = Named(c.names);
    const UnitArrangement r = ArrangeUnits(m, kArrangeSort);
    EXPECT_EQ(Names(m), c.sorted);
    EXPECT_EQ(Order(r), c.order) << c.sorted.join(QLatin1Char(',')).toStdString();
    // The two lists must be inverses: with the order {3, 4, 1, 5, 2}, old unit 3 stands at place
    // 1, so UnitNewIndex[3] is 1.
    for (size_t p = 1; p < r.UnitOrder.size(); ++p) EXPECT_EQ(r.UnitNewIndex[size_t(r.UnitOrder[p])], int16_t(p));
  }
}

TEST(ArrangeUnits, EverythingTravelsWithItsUnit) {
  // Sorting gives a, b, c, which are the old units 2, 3, 1. No unit keeps its place, so an array
  // that was not permuted would fail below.
  NetworkModel m = Named({"c", "a", "b"});
  m.CurrentUnit = 1;
  ArrangeUnits(m, kArrangeSort);
  // Old unit 1 ("c") is now 3.
  EXPECT_EQ(m.CurrentUnit, 3);
  EXPECT_EQ(m.Units[3].Elevation, 1);
  EXPECT_EQ(m.UnitIconByte[3], 1);
  EXPECT_EQ(m.UnitText[3], QStringLiteral("1"));
  EXPECT_EQ(m.StudyUnitFlags[3], 1);
  EXPECT_EQ(m.StudyAntennaFile[3], QStringLiteral("1"));
  EXPECT_EQ(m.StudyAntennaAzimuth[3], 1);
  EXPECT_EQ(m.StudyAntennaElevation[3], 1);
  for (int net = 1; net <= 2; ++net) {
    // Old unit 1 was given 0x80 | 1 in both nets.
    EXPECT_EQ(m.NetMembership(net, 3), 0x81);
    EXPECT_EQ(m.UnitSystemIndex(net, 3), 1);
    EXPECT_EQ(m.AntennaHeightOverride(net, 3), float(10 * net + 1));
    EXPECT_EQ(m.AntennaElevation(net, 3), 1);
    EXPECT_EQ(m.AntennaAzimuthCode(net, 3), 100);
    EXPECT_EQ(m.UnitSystemIndex(net, 1), 2);  // "a"
  }
}

TEST(ArrangeUnits, AimCodesFollowTheirUnitOthersAreKept) {
  NetworkModel m = Named({"1", "2", "3", "4", "5"});
  // Units 1, 4 and 5 keep their places in both moves, so their codes can be read at the same index
  // afterwards. Unit 5 aims at unit 2, the one that is moved.
  m.AntennaAzimuthCode(1, 5) = 10002;
  m.AntennaAzimuthCode(2, 5) = 10002;
  m.AntennaAzimuthCode(1, 4) = 900;    // a fixed azimuth
  m.AntennaAzimuthCode(2, 4) = 10009;  // aimed at a unit beyond U
  m.AntennaAzimuthCode(2, 1) = 10000;  // aimed at no unit
  m.CurrentUnit = 2;
  // Units 2 and 3 change places, so the code 10002 has to become 10003.
  ArrangeUnits(m, kArrangeMoveDown);
  EXPECT_EQ(Names(m), (QStringList{"1", "3", "2", "4", "5"}));
  EXPECT_EQ(m.CurrentUnit, 3);
  EXPECT_EQ(m.AntennaAzimuthCode(1, 5), 10003);
  EXPECT_EQ(m.AntennaAzimuthCode(2, 5), 10003);
  EXPECT_EQ(m.AntennaAzimuthCode(1, 4), 900);
  EXPECT_EQ(m.AntennaAzimuthCode(2, 4), 10009);
  EXPECT_EQ(m.AntennaAzimuthCode(2, 1), 10000);
  // Repeated clicks keep moving the same unit.
  ArrangeUnits(m, kArrangeMoveDown);
  EXPECT_EQ(m.CurrentUnit, 4);
  EXPECT_EQ(m.AntennaAzimuthCode(1, 5), 10004);
}

TEST(ArrangeUnits, MovesAtTheEndsChangeNothing) {
  // The last unit cannot go down nor the first one up, and 0 and 9 are no units of a table of
  // three. All four must give the identity order and leave CurrentUnit as it was, even when it is
  // out of range.
  struct {
    int16_t mode, current;
  } cases[] = {{kArrangeMoveDown, 3}, {kArrangeMoveUp, 1}, {kArrangeMoveDown, 0}, {kArrangeMoveUp, 9}};
  for (const auto& c : cases) {
    NetworkModel m = Named({"x", "y", "z"});
    m.CurrentUnit = c.current;
    const UnitArrangement r = ArrangeUnits(m, c.mode);
    EXPECT_EQ(Order(r), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(m.CurrentUnit, c.current);
  }
  // The counterpart: the last unit can still move up, which exchanges units 2 and 3.
  NetworkModel m = Named({"x", "y", "z"});
  m.CurrentUnit = 3;
  ArrangeUnits(m, kArrangeMoveUp);
  EXPECT_EQ(Names(m), (QStringList{"x", "z", "y"}));
  EXPECT_EQ(m.CurrentUnit, 2);
}

TEST(ArrangeUnits, ShortSideArraysAreLeftAloneBeyondTheirEnd) {
  NetworkModel m = Named({"b", "a", "c"});
  m.StudyUnitFlags.resize(2);  // only unit 1
  ArrangeUnits(m, kArrangeSort);
  // The permutation must not lengthen the array to fit the table.
  EXPECT_EQ(m.StudyUnitFlags.size(), 2u);
  EXPECT_EQ(m.StudyUnitFlags[1], 1);  // its source (old unit 2) lies beyond the array
  EXPECT_EQ(Names(m), (QStringList{"a", "b", "c"}));
}

// These tests work on state shared by the whole program, so it is reset both before and after each
// one; otherwise units, settings or listeners would carry over into other tests.
class ProgramUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    network::ResetNetworkState();
    core::ResetProgramSettings();
    network::ClearUnitRenumberListeners();
    // Assigns only the NetworkModel part of the state record; its other fields keep the values the
    // reset gave them.
    static_cast<NetworkModel&>(network::NetworkState()) = Named({"c", "b", "a"});
  }
  void TearDown() override {
    // The listener added in the test refers to a local variable of that test, so it must not stay
    // registered once the test is over.
    network::ClearUnitRenumberListeners();
    network::ResetNetworkState();
    core::ResetProgramSettings();
  }
};

TEST_F(ProgramUnits, TranslatesTheProgramsUnitNumbersAndMarksTheNetworkChanged) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.StudyTxUnit = 0;  // none
  s.StudyRxUnit = 1;
  std::vector<int16_t> heard;
  network::AddUnitRenumberListener([&](const std::vector<int16_t>& newIndex) { heard = newIndex; });
  ArrangeProgramUnits(kArrangeSort);
  EXPECT_EQ(s.StudyTxUnit, 0);
  EXPECT_EQ(s.StudyRxUnit, 3);
  // Sorting c, b, a reverses the table. The listener receives the new numbers indexed by old
  // number, with 0 in the unused element 0, so StudyRxUnit 1 becomes newIndex[1] = 3.
  EXPECT_EQ(heard, (std::vector<int16_t>{0, 3, 2, 1}));
  EXPECT_EQ(s.NetworkChanged, -1);
}

TEST(ApplyUnitStyle, OneOrNoneSelectedRestylesEveryOtherUnitTwoOnlyThose) {
  // Unit 3 is the source. A single selected unit (the second case) is treated like none, and in
  // the third case the selected source itself is passed over, leaving units 1 and 4.
  struct {
    std::vector<bool> selected;
    std::vector<bool> restyled;  // units 1..4
  } cases[] = {
      {{}, {true, true, false, true}},
      {{false, true, false, false}, {true, true, false, true}},
      {{true, false, true, true}, {true, false, false, true}},
  };
  for (const auto& c : cases) {
    NetworkModel m = Named({"1", "2", "3", "4"});
    network::UnitRecord& src = m.Units[3];
    src.ForeColor = 0x123456;
    src.BackColor = 0x654321;
    src.Flags = 0x0005;
    src.Style = 0x83;
    // Locked is not part of the style; it is set here so that copying the whole record would be
    // caught below.
    src.Locked = 255;
    m.UnitIconByte[3] = 77;
    ApplyUnitStyle(m, 3, c.selected);
    for (int k = 1; k <= 4; ++k) {
      const network::UnitRecord& u = m.Units[size_t(k)];
      const bool styled = u.ForeColor == 0x123456 && u.BackColor == 0x654321 && u.Flags == 5 && u.Style == 0x83 &&
                          m.UnitIconByte[size_t(k)] == 77;
      // The source matches its own style by nature, so it is left out of the comparison.
      EXPECT_EQ(styled && k != 3, c.restyled[size_t(k - 1)]) << k;
      if (k != 3) {
        EXPECT_EQ(u.Locked, 0);
        EXPECT_EQ(u.Elevation, float(k));
      }
    }
  }
  // The last unit is a source like any other; a source outside the table changes nothing.
  NetworkModel m = Named({"1", "2"});
  m.Units[2].Style = 4;
  ApplyUnitStyle(m, 2, {});
  EXPECT_EQ(m.Units[1].Style, 4);
  ApplyUnitStyle(m, 3, {});
  EXPECT_EQ(m.Units[1].ForeColor, 0xFFFFFF);
}

TEST(ClearUnits, ResetsTheSelectedUnitsAndKeepsSystemsAndAims) {
  NetworkModel m = Named({"one", "two", "three"});
  m.Units[2].Locked = 255;
  m.Units[2].Style = 0x86;
  m.Units[2].Flags = 6;
  m.Units[2].Latitude = 35;
  // Unit 3 aims at unit 2, which is cleared next; the code must survive.
  m.AntennaAzimuthCode(1, 3) = 10002;
  ClearUnits(m, {false, true, false});
  const network::UnitRecord& u = m.Units[2];
  // A cleared name is 20 blanks, not an empty string, because names have a fixed width.
  EXPECT_EQ(u.Name, QString(20, QLatin1Char(' ')));
  EXPECT_EQ(u.ForeColor, 0xFFFFFF);
  EXPECT_EQ(u.BackColor, 0);
  EXPECT_EQ(u.Flags, 1);
  EXPECT_EQ(u.Style, 0);
  EXPECT_EQ(u.Locked, 0);
  EXPECT_EQ(u.Latitude, 0);
  EXPECT_EQ(u.Elevation, 0);
  EXPECT_TRUE(m.UnitText[2].isEmpty());
  EXPECT_EQ(m.UnitIconByte[2], 0);
  // Leaving the nets zeroes the whole membership byte in both of them, while the system index and
  // azimuth next to it keep what Named stored.
  EXPECT_EQ(m.NetMembership(1, 2), 0);
  EXPECT_EQ(m.NetMembership(2, 2), 0);
  EXPECT_EQ(m.UnitSystemIndex(1, 2), 2);
  EXPECT_EQ(m.AntennaAzimuthCode(1, 2), 200);
  EXPECT_EQ(m.AntennaAzimuthCode(1, 3), 10002);
  EXPECT_EQ(m.StudyUnitFlags[2], 2);
  EXPECT_EQ(m.Units[1].Name.trimmed(), QStringLiteral("one"));
}

TEST(UnitTablePrompts, ClearListsTheSelectedNamesAfterTheCaption) {
  NetworkModel m = Named({" one ", "two", "three"});
  // Each name is trimmed and followed by a tab, the last one included; with nothing selected only
  // the caption and its line end remain.
  EXPECT_EQ(ClearUnitsPrompt(QStringLiteral("clear"), m, {true, false, true}),
            QStringLiteral("clear\r\none\tthree\t"));
  EXPECT_EQ(ClearUnitsPrompt(QStringLiteral("clear"), m, {}), QStringLiteral("clear\r\n"));
  const QString style = ApplyStylePrompt(QStringLiteral(" Site "));
  EXPECT_TRUE(style.contains(QStringLiteral(" Site") + QChar(' ') + QChar(0x00A0)));
  // U+200C is the zero width non-joiner. It is invisible, so its loss from the text would not be
  // noticed by eye.
  EXPECT_TRUE(SortUnitsPrompt().contains(QChar(0x200C)));
}

}  // namespace
}  // namespace editors
