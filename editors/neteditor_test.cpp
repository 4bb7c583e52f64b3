/*
 * Checks the dialog's logic with GoogleTest, without opening a dialog. Model() builds a small
 * network whose values differ from net to net and unit to unit, so that a value written to the
 * wrong place shows up, and SameModel compares two such networks. The backup tests edit a copy and
 * expect a restore to bring the original back. The others mostly run tables of input and expected
 * result through one function, with the limits, ties and unreadable texts among the rows.
 */
#include "editors/neteditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "network/networkmodel.h"
#include "network/unitvalues.h"

namespace editors {
namespace {

using network::NetworkModel;

// Three nets, six units, four systems with every table holding distinct values.
NetworkModel Model() {
  NetworkModel m;
  network::AllocateNetworkArrays(m, 3, 6, 4);
  for (int n = 1; n <= 3; ++n) {
    // The defaults go in first, because the lines after it replace some of what they set.
    network::SetNetDefaults(m, int16_t(n));
    m.Nets[size_t(n)].Name = network::FixedText(QStringLiteral("net %1").arg(n), network::kNetNameWidth);
    m.Nets[size_t(n)].MaxRelays = int16_t(n);
    m.NetExtraLossPercent[size_t(n)] = 10.0 * n;
    for (int u = 1; u <= 6; ++u) {
      // Odd units are members and even ones are not, with roles 0 to 2: unit 5 holds 0x82, unit 4
      // holds 0x01.
      m.NetMembership(n, u) = uint8_t(u % 2 ? 0x80 | (u % 3) : u % 3);
      // The index stays within 1 to 4, so each unit has an existing system; net 1, unit 1 gets
      // system 3.
      m.UnitSystemIndex(n, u) = int16_t(1 + (n + u) % 4);
      m.AntennaHeightOverride(n, u) = float(n * 10 + u);
      // The codes run from 101 to 306, below 3600, so every antenna starts with fixed pointing.
      m.AntennaAzimuthCode(n, u) = int16_t(100 * n + u);
      m.AntennaElevation(n, u) = int16_t(-n - u);
    }
  }
  for (int s = 1; s <= 4; ++s) {
    m.Systems[size_t(s)].TxPower = float(s * 5);
    m.SystemCableLossPerMetre[size_t(s)] = 0.01f * s;
    m.SystemAntennaType[size_t(s)] = s % 2 ? QStringLiteral("yagi.ant") : QString();
  }
  // Units on a small square near 47 N, 9.5 E.
  for (int u = 1; u <= 6; ++u) {
    // The six positions all differ: unit 1 is at 9.51 E, 47.00 N and unit 5 at 9.52 E, 47.01 N.
    // The pointing test needs a bearing between those two.
    m.Units[size_t(u)].Longitude = 9.5f + 0.01f * float(u % 3);
    m.Units[size_t(u)].Latitude = 47.0f + 0.01f * float(u / 3);
  }
  return m;
}

// Compares only the listed fields of the net and system records, but the tables and system lists
// whole. A test that edits another record field must add it here, or the change goes unnoticed.
// Unit positions are left out, as the backup does not hold them. Both models must have the same
// counts, since the loops follow those of the first.
bool SameModel(const NetworkModel& a, const NetworkModel& b) {
  for (int n = 1; n <= a.NetCount; ++n) {
    const network::NetRecord &x = a.Nets[size_t(n)], &y = b.Nets[size_t(n)];
    if (x.Name != y.Name || x.MinFrequency != y.MinFrequency || x.TopologyFlags != y.TopologyFlags ||
        x.VariabilityMode != y.VariabilityMode || x.MaxRelays != y.MaxRelays || x.Climate != y.Climate)
      return false;
  }
  for (int s = 1; s <= a.SystemCount; ++s)
    if (a.Systems[size_t(s)].TxPower != b.Systems[size_t(s)].TxPower ||
        a.Systems[size_t(s)].Name != b.Systems[size_t(s)].Name)
      return false;
  return a.NetExtraLossPercent == b.NetExtraLossPercent && a.SystemAntennaType == b.SystemAntennaType &&
         a.SystemCableLossPerMetre == b.SystemCableLossPerMetre && a.NetMembership == b.NetMembership &&
         a.UnitSystemIndex == b.UnitSystemIndex && a.AntennaHeightOverride == b.AntennaHeightOverride &&
         a.AntennaAzimuthCode == b.AntennaAzimuthCode && a.AntennaElevation == b.AntennaElevation;
}

TEST(NetEditorBackup, RestoreUndoesEveryEditTheDialogCanMake) {
  const NetworkModel original = Model();
  NetworkModel m = original;
  // Taken while m still equals the original; the edits below then touch net records, systems and
  // each of the tables in the backup.
  const NetEditorBackup b = MakeNetEditorBackup(m);
  m.Nets[2].Name = QStringLiteral("renamed");
  m.Nets[1].TopologyFlags = 2;
  m.NetExtraLossPercent[3] = 99;
  m.Systems[4].TxPower = 1;
  m.SystemAntennaType[2] = QStringLiteral("panel.ant");
  m.SystemCableLossPerMetre[1] = 7;
  m.NetMembership(3, 6) = 0x81;
  m.UnitSystemIndex(1, 1) = 4;
  m.AntennaHeightOverride(2, 5) = 0;
  m.AntennaAzimuthCode(1, 2) = 10003;
  m.AntennaElevation(3, 3) = 900;
  // Shows that SameModel sees a difference at all; otherwise the final comparison would prove
  // nothing.
  ASSERT_FALSE(SameModel(m, original));
  RestoreNetEditorBackup(b, m);
  EXPECT_TRUE(SameModel(m, original));
}

TEST(NetEditorBackup, CopyAndPasteMoveAWholeNetAndCancelBringsTheTargetBack) {
  const NetworkModel original = Model();
  NetworkModel m = original;
  NetEditorBackup b = MakeNetEditorBackup(m);
  EXPECT_FALSE(PasteNetFromBuffer(b, m, 2)) << "no copy made yet";
  // The model has three nets, so net 4 is refused and the buffer stays empty.
  EXPECT_FALSE(CopyNetToBuffer(b, m, 4));
  ASSERT_TRUE(CopyNetToBuffer(b, m, 1));
  ASSERT_TRUE(PasteNetFromBuffer(b, m, 2));
  EXPECT_EQ(m.Nets[2].Name, original.Nets[1].Name) << "the name comes along";
  // Net 1 was given 10.0 * 1, net 2 had 20.
  EXPECT_EQ(m.NetExtraLossPercent[2], 10.0);
  for (int u = 1; u <= 6; ++u) {
    EXPECT_EQ(m.NetMembership(2, u), original.NetMembership(1, u));
    EXPECT_EQ(m.UnitSystemIndex(2, u), original.UnitSystemIndex(1, u));
    EXPECT_EQ(m.AntennaHeightOverride(2, u), original.AntennaHeightOverride(1, u));
    EXPECT_EQ(m.AntennaAzimuthCode(2, u), original.AntennaAzimuthCode(1, u));
    EXPECT_EQ(m.AntennaElevation(2, u), original.AntennaElevation(1, u));
  }
  EXPECT_EQ(m.AntennaAzimuthCode(3, 1), original.AntennaAzimuthCode(3, 1)) << "other nets untouched";
  // The restore writes the columns taken at the start and not the copy buffer, so net 2 gets its
  // own values back although the buffer still holds net 1.
  RestoreNetEditorBackup(b, m);
  EXPECT_TRUE(SameModel(m, original));
}

TEST(NetEditorStyle, BytesToPageAndOkBack) {
  // 175 is 128 + 47 and 181 is 128 + 53, which give -3 and 3 dB with the colours on; 129 is the
  // third colour bit plus the dark background bit.
  const LinkStylePage p = LinkStyleFromBytes({175, 181, 129});
  EXPECT_EQ(p.YellowThreshold, -3);
  EXPECT_EQ(p.GreenThreshold, 3);
  EXPECT_EQ(p.Colours, (std::array<bool, 3>{true, true, true}));
  EXPECT_TRUE(p.DarkBackground);

  struct Case {
    std::optional<double> yellow, green;
    std::array<bool, 3> colours;
    bool dark;
    std::array<uint8_t, 3> old, expected;
  };
  const std::array<bool, 3> all{true, true, true};
  // In the second row yellow 5 gives 55, is capped at green's 53 and becomes 181 with its colour
  // bit. The row with 3.5 gives 53.5, which goes to the even 54.
  const Case cases[] = {
      {-3, 3, all, true, {175, 181, 129}, {175, 181, 129}},               // defaults round trip
      {5, 3, all, false, {175, 181, 129}, {181, 181, 128}},               // yellow never above green
      {-60, 60, {false, false, false}, false, {175, 181, 129}, {1, 99, 0}},  // clamped to -49 / 49 dB
      {0, 2.5, {false, false, false}, false, {0, 0, 0}, {50, 52, 0}},     // halves to even
      {0, 3.5, {false, false, false}, false, {0, 0, 0}, {50, 54, 0}},
      // A threshold that is no number keeps its byte, bit 7 included.
      {std::nullopt, 3, {false, false, false}, false, {175, 181, 129}, {175, 53, 0}},
      {-3, std::nullopt, {false, false, false}, false, {175, 181, 129}, {47, 181, 0}},
      // Bits 1-6 of byte 2 are written 0.
      {-3, 3, {false, false, true}, true, {175, 181, 0x7E}, {47, 53, 129}},
  };
  for (const Case& c : cases) {
    // The 999 appears only in the failure message, for a threshold that is no number.
    EXPECT_EQ(LinkStyleBytesFromPage(c.old, c.yellow, c.green, c.colours, c.dark), c.expected)
        << (c.yellow ? *c.yellow : 999) << " / " << (c.green ? *c.green : 999);
  }
  // These are the bytes the second row stored: the typed yellow of 5 is gone and reads back as 3.
  const LinkStylePage q = LinkStyleFromBytes({181, 181, 128});
  EXPECT_EQ(q.YellowThreshold, 3) << "the next opening shows 3 in both boxes";
  EXPECT_EQ(q.GreenThreshold, 3);
}

TEST(NetEditorStyle, TwoRayMode) {
  // Modes -4 and 7 lie outside the known values: the first counts as 0, the second as not used.
  struct {
    int32_t mode;
    bool check5;
    int option6;
  } cases[] = {{0, true, 0}, {1, true, 1}, {2, false, 0}, {-4, true, 0}, {7, false, 0}};
  for (const auto& c : cases) {
    const TwoRayChoice t = TwoRayFromMode(c.mode);
    EXPECT_EQ(t.Check5, c.check5) << c.mode;
    EXPECT_EQ(t.Option6, c.option6) << c.mode;
  }
  // The interference option is set here but has no effect while the box is unticked.
  EXPECT_EQ(TwoRayModeFromChoice(false, true), 2);
  EXPECT_EQ(TwoRayModeFromChoice(true, false), 0);
  EXPECT_EQ(TwoRayModeFromChoice(true, true), 1);
}

TEST(NetEditorParameters, VariabilityKindSourceAndShare) {
  // Mobile with city, then broadcast, then forest.
  int16_t mode = 102;
  // 102 / 100 * 100 keeps the source part, 100, and the new kind 3 is added.
  mode = WithVariabilityKind(mode, 3);
  EXPECT_EQ(mode, 103);
  mode = WithOtherSource(mode, 2);
  EXPECT_EQ(mode, 203);

  struct {
    int16_t mode;
    double share;
    int selected;
    int16_t after;
  } cases[] = {
      {103, 0, 0, 103},  // a share of 0 clears both options and keeps the digit
      {203, 0, 0, 203},
      {103, 30, 1, 103},  // the stored source is selected again
      {203, 30, 2, 203},
      {3, 30, 1, 103},    // no source yet: city
      {305, 1, 1, 105},   // a digit without an option: city
  };
  for (const auto& c : cases) {
    const OtherSourceChoice o = OtherSourceForShare(c.mode, c.share);
    EXPECT_EQ(o.Selected, c.selected) << c.mode << " " << c.share;
    EXPECT_EQ(o.Mode, c.after) << c.mode << " " << c.share;
  }

  // Kind 0 leaves only the situation box enabled, 1 and 2 add time, and 3 adds location as well.
  struct {
    int kind;
    bool time, location;
  } boxes[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}};
  for (const auto& b : boxes) {
    const VariabilityBoxes v = VariabilityBoxesFor(b.kind);
    EXPECT_EQ(v.TimeEnabled, b.time) << b.kind;
    EXPECT_EQ(v.LocationEnabled, b.location) << b.kind;
    EXPECT_TRUE(v.SituationEnabled);
  }

  // Both limits belong to the band: 20 and 20000 are inside, 19.9 is outside.
  EXPECT_TRUE(FrequencyOutsideBand(19.9));
  EXPECT_FALSE(FrequencyOutsideBand(20));
  EXPECT_FALSE(FrequencyOutsideBand(20000));
  EXPECT_TRUE(FrequencyOutsideBand(100000));
}

TEST(NetEditorTopology, FlagsRelaysAndOptions) {
  // 0x1F02 & 0x100 leaves 0x100, and the code 1 is put into the cleared low byte.
  EXPECT_EQ(WithTopology(int16_t(0x1F02), 1), 0x101) << "only bit 8 and the code stay";
  EXPECT_EQ(WithTopology(0x0002, 0), 0);
  EXPECT_EQ(WithVisible(int16_t(0x7F01), false), 0x01) << "bits 8-15 cleared";
  EXPECT_EQ(WithVisible(0x0002, true), 0x102);
  EXPECT_TRUE(NetVisible(0x100));
  // As a signed 16-bit number 0x8100 is negative, so it is not above 255 although bit 8 is set.
  EXPECT_FALSE(NetVisible(int16_t(0x8100))) << "read signed";
  EXPECT_EQ(TopologyOption(0x102), 2);
  EXPECT_EQ(TopologyOption(0x103), -1);
  // The ties 2.5 and 3.5 go to the even numbers 2 and 4; 40 and -1 are limited to 20 and 0.
  struct {
    double typed;
    int16_t stored;
  } relays[] = {{2.5, 2}, {3.5, 4}, {40, 20}, {-1, 0}, {7, 7}};
  for (const auto& r : relays) EXPECT_EQ(RelayLimit(r.typed), r.stored) << r.typed;
}

TEST(NetEditorMembership, ShowWritesTheMemberBitAndTheShownRole) {
  // In the fourth row the entry is not selected, so role 2 survives although the list has only two
  // roles. The fifth is ticked, and there role 3 is replaced by the shown role 0.
  struct {
    uint8_t stored;
    int roleCount;
    bool ticked, selected;
    uint8_t written;
  } cases[] = {
      {0x02, 3, true, true, 0x82},    // ticking: a member with its role
      {0x82, 3, false, true, 0x02},   // unticking keeps the role
      {0x02, 2, true, true, 0x80},    // a role beyond the list (voice -> star) becomes 0
      {0x82, 2, false, false, 0x02},  // Ctrl+A on another entry: member bit only
      {0x03, 2, true, false, 0x80},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MembershipOnShow(c.stored, c.roleCount, c.ticked, c.selected), c.written)
        << int(c.stored) << " " << c.ticked << c.selected;
  EXPECT_EQ(ShownRole(0x85, 2), 0);
  EXPECT_EQ(ShownRole(0x81, 2), 1);
}

TEST(NetEditorMembership, MasterRuleOnlyOnAUsersChoiceInAStarNet) {
  // The first row meets all conditions of the rule. Each later row changes just one of them, which
  // shows that every condition is needed.
  struct {
    int16_t topology;
    bool masterRule, userChoice;
    int role;
    bool othersBecomeSlaves;
  } cases[] = {
      {0x101, true, true, 0, true},    // star, rule ticked, user chose master
      {0x101, true, false, 0, false},  // showing a unit selects its role: no rule
      {0x101, false, true, 0, false},  // rule unticked
      {0x101, true, true, 1, false},   // slave chosen
      {0x100, true, true, 0, false},   // voice net
      {0x102, true, true, 0, false},   // cluster net
  };
  for (const auto& c : cases) {
    // A fresh model for each row, since ChooseRole writes into it.
    NetworkModel m = Model();
    m.Nets[2].TopologyFlags = c.topology;
    m.NetMembership(2, 4) = 0x80;  // another master
    m.NetMembership(2, 5) = 0x82;  // a rebroadcast role left from a voice net
    m.NetMembership(2, 6) = 0x00;  // a non-member, role 0
    // Copied after the set-up lines above, so that later differences come from ChooseRole alone.
    const NetworkModel before = m;
    ChooseRole(m, 2, 3, c.role, c.masterRule, c.userChoice);
    // Holds in every row: the chosen unit gets its role and the member bit before the rule is
    // considered.
    EXPECT_EQ(m.NetMembership(2, 3), 0x80 | c.role) << c.topology;
    if (c.othersBecomeSlaves) {
      EXPECT_EQ(m.NetMembership(2, 4), 0x81);
      EXPECT_EQ(m.NetMembership(2, 5), 0x81) << "role 2 becomes 1, not 3";
      EXPECT_EQ(m.NetMembership(2, 6), 0x01) << "member bit kept";
    } else {
      // Unit 3 is missing from the list because it is the one whose role was chosen.
      for (int v : {1, 2, 4, 5, 6}) EXPECT_EQ(m.NetMembership(2, v), before.NetMembership(2, v)) << c.topology;
    }
    for (int v = 1; v <= 6; ++v) EXPECT_EQ(m.NetMembership(1, v), before.NetMembership(1, v)) << "other nets";
  }
}

TEST(NetEditorMembership, HeightOverride) {
  // An override of 100000 is shown as it is, since the upper limit applies only when the box is
  // stored. 0.3 and -3 show 0.5 but still count as an override.
  struct {
    float stored;
    double box;
    bool other;
  } cases[] = {{0, 0.5, false}, {0.3f, 0.5, true}, {-3, 0.5, true}, {12, 12, true}, {100000, 100000, true}};
  for (const auto& c : cases) {
    const HeightChoice h = HeightChoiceFor(c.stored);
    EXPECT_EQ(h.BoxValue, c.box) << c.stored;
    EXPECT_EQ(h.Other, c.other) << c.stored;
  }
  EXPECT_EQ(HeightOverrideFromBox(0.3), 0.5f);
  EXPECT_EQ(HeightOverrideFromBox(100000), 99999.0f);
  EXPECT_EQ(HeightOverrideFromBox(0), 0.5f) << "no number reads 0";
}

TEST(NetEditorPointing, CodesEntriesAndBoxes) {
  // With six units 10005 names unit 5, while 10000 and 10007 name none and give -1. Codes 3600 and
  // 9999 belong to the fixed entry.
  struct {
    int16_t code;
    int entry;
  } entries[] = {{0, 0}, {1234, 0}, {3600, 0}, {9999, 0}, {10005, 5}, {10000, -1}, {10007, -1}};
  for (const auto& e : entries) EXPECT_EQ(PointingEntryFor(e.code, 6), e.entry) << e.code;

  const FixedPointing a = FixedPointingFor(1234, -25);
  EXPECT_DOUBLE_EQ(a.Azimuth, 123.4);
  EXPECT_DOUBLE_EQ(a.Elevation, -2.5);
  // 5000 is no azimuth in tenths, so the elevation of 300 is dropped with it.
  const FixedPointing b = FixedPointingFor(5000, 300);
  EXPECT_EQ(b.Azimuth, 0);
  EXPECT_EQ(b.Elevation, 0);

  // Each value goes through both functions: 123.4 is a valid azimuth but is limited to 90 as an
  // elevation. 0.05 and 0.15 make the ties 0.5 and 1.5, which go to 0 and 2.
  struct {
    double degrees;
    int16_t azimuth, elevation;
  } boxes[] = {{123.4, 1234, 900}, {12.34, 123, 123}, {360, 3599, 900}, {-91, 0, -900}, {0.05, 0, 0}, {0.15, 2, 2}};
  for (const auto& c : boxes) {
    EXPECT_EQ(FixedAzimuthCode(c.degrees), c.azimuth) << c.degrees;
    EXPECT_EQ(FixedElevationCode(c.degrees), c.elevation) << c.degrees;
  }
}

TEST(NetEditorPointing, ViewButtonsHandTheViewerThePointedDirection) {
  NetworkModel m = Model();
  const int net = 1, unit = 1;
  const int16_t s = m.UnitSystemIndex(net, unit);
  // Model() gives this system, number 3, another antenna file, so the new name shows that the
  // request follows the unit's system index.
  m.SystemAntennaType[size_t(s)] = QStringLiteral("panel.ant");
  m.Systems[size_t(s)].AntennaGain = 12.5f;

  // Fixed.
  m.AntennaAzimuthCode(net, unit) = 1234;
  m.AntennaElevation(net, unit) = -25;
  PatternViewRequest v = UnitPatternView(m, net, unit);
  EXPECT_EQ(v.AntennaFile, QStringLiteral("panel.ant"));
  EXPECT_FLOAT_EQ(float(v.Gain), 12.5f);
  EXPECT_FLOAT_EQ(v.Azimuth, 123.4f);
  EXPECT_FLOAT_EQ(v.Elevation, -2.5f);
  EXPECT_EQ(v.Mode, -2);

  // Aimed at unit 5: the same direction twice.
  m.AntennaAzimuthCode(net, unit) = 10005;
  v = UnitPatternView(m, net, unit);
  double ab = 0, ba = 0;
  // The expected direction comes from the model's own functions, so this checks how the request is
  // filled and rounded, not the geometry.
  network::ComputeUnitBearings(m, unit, 5, ab, ba);
  const double elevation = network::ComputeUnitElevationAngle(m, net, unit, 5);
  // Azimuth is expected to one decimal, Mode with the full bearing.
  EXPECT_FLOAT_EQ(v.Azimuth, float(RoundDecimals(ab, 1)));
  EXPECT_FLOAT_EQ(v.Mode, float(ab));
  EXPECT_FLOAT_EQ(v.Elevation, float(elevation));
  EXPECT_FLOAT_EQ(v.CursorElevation, float(elevation));
  // Were the angle 0, the two elevation checks above would also pass for fields left at 0.
  EXPECT_NE(elevation, 0);

  // Aimed at a unit at the same place, at 10000 and beyond the units: 0.
  for (int16_t code : {int16_t(10004), int16_t(10000), int16_t(10099)}) {
    // Puts unit 4 on top of unit 1, so that code 10004 has no direction to compute. The other two
    // codes name no unit of the six.
    m.Units[4] = m.Units[1];
    m.AntennaAzimuthCode(net, unit) = code;
    v = UnitPatternView(m, net, unit);
    EXPECT_EQ(v.Azimuth, 0) << code;
    EXPECT_EQ(v.Mode, 0) << code;
  }
  // A fixed code from 3600 up points at 0.
  m.AntennaAzimuthCode(net, unit) = 5000;
  EXPECT_EQ(UnitPatternView(m, net, unit).Azimuth, 0);

  // The system's button: the boxes as they stand.
  v = SystemPatternView(QStringLiteral("Yagi.ANT"), QStringLiteral("6.25"), 3);
  EXPECT_EQ(v.AntennaFile, QStringLiteral("yagi.ant"));
  // 6.25 is exact in binary and so a true tie, which goes to the even digit: 6.2.
  EXPECT_DOUBLE_EQ(v.Gain, 6.2);
  EXPECT_EQ(v.Mode, -2);
  EXPECT_EQ(v.Azimuth, 0);
  EXPECT_EQ(v.Elevation, 0);
  EXPECT_EQ(SystemPatternView(QStringLiteral("omni.ant"), QStringLiteral("x"), 3).Gain, 3) << "last gain kept";
}

TEST(NetEditorSystems, TwinBoxes) {
  // Reads a text back as a number, so the checks do not depend on the user's decimal sign.
  // Unreadable text becomes NAN, which equals nothing and makes the check fail.
  auto num = [](const QString& t) { return BoxValue(t).value_or(NAN); };
  EXPECT_DOUBLE_EQ(num(PowerDbmText(0)), -90);
  EXPECT_DOUBLE_EQ(num(PowerDbmText(10)), 40);
  // 5 W is 36.9897 dBm, shown to one decimal as 37.
  EXPECT_DOUBLE_EQ(num(PowerDbmText(5)), 37);
  EXPECT_DOUBLE_EQ(num(PowerWattsText(QStringLiteral("-90"))), 1e-12);
  // Just below the -90 dBm floor the text is a plain 0, whereas -90 itself still gives 1e-12.
  EXPECT_EQ(PowerWattsText(QStringLiteral("-90.5")), QStringLiteral("0"));
  EXPECT_EQ(PowerWattsText(QStringLiteral("abc")), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(num(PowerWattsText(QStringLiteral("40"))), 10);
  EXPECT_DOUBLE_EQ(num(PowerWattsText(QStringLiteral("90"))), 1e6);
  // 95 dBm is 10^6.5 W, about 3162278. The text function does not limit it; the clamp is a
  // separate step, checked below.
  const double w95 = num(PowerWattsText(QStringLiteral("95")));
  EXPECT_NEAR(w95, 3162278, 1);
  EXPECT_EQ(ClampRange(w95, 0, 1e6), 1e6) << "stored clamped";

  EXPECT_DOUBLE_EQ(num(ThresholdMicrovoltText(-107.0)), 1);
  EXPECT_DOUBLE_EQ(ThresholdDbm(1), -107);
  EXPECT_NEAR(ThresholdDbm(2000), -40.9794, 1e-4);
  EXPECT_DOUBLE_EQ(ThresholdDbm(0.00001), -187) << "clamped to 0.0001 µV";
  // The stored threshold comes from the 4-decimal µV text.
  const QString uv = ThresholdMicrovoltText(-110.0);
  EXPECT_DOUBLE_EQ(num(uv), 0.7079);
  // The shown 0.7079 is already rounded, so converting it back gives -110.0006 rather than the
  // -110 that was put in.
  EXPECT_NEAR(ThresholdDbm(num(uv)), -110.0006, 1e-4);
  EXPECT_FALSE(ThresholdMicrovoltText(QStringLiteral("")));

  EXPECT_DOUBLE_EQ(num(GainDbdText(2)), -0.15);
  EXPECT_DOUBLE_EQ(num(*GainDbiText(QStringLiteral("0"))), 2.15);
  EXPECT_FALSE(GainDbiText(QStringLiteral("x")));

  // 0.25 is an exact tie; 0.45 has no exact binary form but is expected to be treated as one too,
  // and both go to the even digit.
  EXPECT_DOUBLE_EQ(RoundDecimals(0.25, 1), 0.2);
  EXPECT_DOUBLE_EQ(RoundDecimals(0.45, 1), 0.4);
  // Negative zero compares equal to 0, so BoxNumber can replace it and no minus sign is shown.
  EXPECT_EQ(BoxNumber(-0.0), QStringLiteral("0"));
}

}  // namespace
}  // namespace editors
