#include <gtest/gtest.h>

#include "pictures/unitclicks.h"
#include "pictures/waypoints.h"

namespace pictures {
namespace {

TEST(WaypointTest, TrackLines) {
  WaypointEditorState e;
  e.Metric = false;
  EXPECT_EQ(WaypointLine({}, e, 47.25f, 9.5f, 100), QStringLiteral("47.25000,9.50000,0,328"));  // feet
  e.Metric = true;
  e.NewSegment = true;
  EXPECT_EQ(WaypointLine({}, e, -1.5f, -0.25f, 2.5f), QStringLiteral("-1.50000,-0.25000,1,2"));  // halves to even
  EXPECT_FALSE(e.NewSegment);  // read once
}

TEST(WaypointTest, LabelLines) {
  WaypointEditorState e;
  e.LabelMode = true;
  QStringList lines = {QStringLiteral("header")};
  EXPECT_EQ(WaypointLine(lines, e, 47, 9, 0), QStringLiteral("FF,47.00000,9.00000,,0,-1"));
  lines << QStringLiteral("FF00,46.00000,8.00000,Peak,2,255");
  EXPECT_EQ(WaypointLine(lines, e, 47, 9, 0), QStringLiteral("FF00,47.00000,9.00000,Peak,2,255"));
}

TEST(WaypointTest, InsertionAfterTheSelectedLine) {
  const QStringList start = {QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  struct Case {
    std::vector<bool> selected;
    int32_t at;
    QStringList lines;
    int32_t header = 0;
  } cases[] = {
      {{false, false, false, false}, 4, {"h", "a", "b", "c", "n"}},  // none: at the end
      {{false, false, false, true}, 4, {"h", "a", "b", "c", "n"}},   // the last: at the end
      {{false, true, false, false}, 2, {"h", "a", "n", "b", "c"}},   // a middle line: after it
      {{false, true, true, false}, -1, {"h", "a", "b", "c"}},        // two selected: nothing
      // A selected header line: after the header, never among its lines.
      {{true, false, false, false}, 2, {"h", "a", "n", "b", "c"}, 2},
      {{true, false, false, false}, 4, {"h", "a", "b", "c", "n"}, 6},
  };
  for (Case& c : cases) {
    QStringList lines = start;
    std::vector<bool> selected = c.selected;
    EXPECT_EQ(InsertWaypoint(lines, selected, QStringLiteral("n"), c.header), c.at);
    EXPECT_EQ(lines, c.lines);
    if (c.at >= 0) {
      EXPECT_EQ(std::count(selected.begin(), selected.end(), true), 1);
      EXPECT_TRUE(selected[size_t(c.at)]);
    }
  }
  // Consecutive points follow each other after the selected line.
  QStringList lines = start;
  std::vector<bool> selected = {false, true, false, false};
  InsertWaypoint(lines, selected, QStringLiteral("n1"));
  InsertWaypoint(lines, selected, QStringLiteral("n2"));
  EXPECT_EQ(lines, (QStringList{"h", "a", "n1", "n2", "b", "c"}));
}

TEST(UnitClickTest, CtrlClicksPickTheLinkPair) {
  // Ctrl+left A, Ctrl+left B, Ctrl+right C, Ctrl+right D: only the fourth opens, B -> D.
  bool armed = false;
  int16_t tx = 0, rx = 0;
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 1, 1));
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 2, 1));  // armed, but no receiving unit yet
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 3, 2));
  EXPECT_TRUE(PickLinkUnit(armed, tx, rx, 4, 2));
  EXPECT_EQ(tx, 2);
  EXPECT_EQ(rx, 4);
  // The same unit twice opens nothing.
  armed = false;
  tx = rx = 0;
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 5, 1));
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 5, 2));
  // The middle button picks neither but toggles.
  EXPECT_FALSE(PickLinkUnit(armed, tx, rx, 6, 4));
  EXPECT_TRUE(armed);
}

TEST(UnitClickTest, SingleMarkedUnitAndLabelSide) {
  EXPECT_EQ(FindSingleMarkedUnit({0, 0, 1, 0}), 2);
  EXPECT_EQ(FindSingleMarkedUnit({0, 0, 1, 2}), 0);  // a second unit with any study flag
  EXPECT_EQ(FindSingleMarkedUnit({0, 0, 0}), 0);
  EXPECT_EQ(MessageLabelLeft(100, 200, 50), 140);  // the exact middle: against the right edge
  EXPECT_EQ(MessageLabelLeft(101, 200, 50), 10);
  EXPECT_EQ(MessageLabelLeft(0, 40, 50), 0);
}

TEST(UnitClickTest, AprsText) {
  const QStringList calls = {QStringLiteral("HB9XY"), QStringLiteral(" hb9ab ")};
  const QStringList reports = {QStringLiteral("one"), QStringLiteral("two ")};
  EXPECT_EQ(AprsUnitText(QStringLiteral("HB9AB   "), calls, reports), QStringLiteral("HB9AB   \r\ntwo"));
  EXPECT_EQ(AprsUnitText(QStringLiteral("X"), calls, reports), QStringLiteral("X\r\n") + QString::fromUtf8("هنوز دریافت نشده"));
  EXPECT_EQ(AprsUnitText(QStringLiteral("X"), {}, {}), QStringLiteral("X\r\n") + QString::fromUtf8("هنوز دریافت نشده"));
}

}  // namespace
}  // namespace pictures
