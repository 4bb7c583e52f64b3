/*
 * Checks the station list, the unit search, the slot rules, the log lines and the range filter.
 * Unit tables come from the Units helper and are passed in, so no test depends on the program's
 * network state. The slot test follows the real order of calls: the result of FirstAprsSlot
 * becomes the running next value of TakeAprsSlot.
 */
#include "livepos/aprsstations.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "network/networkstate.h"

namespace livepos {
namespace {

// Units count from 1, so the table has one extra element and index 0 stays unused. Names are
// padded with blanks to 20 characters, and the non-zero position makes every unit count as placed.
network::NetworkModel Units(int count) {
  network::NetworkModel m;
  m.UnitCount = int16_t(count);
  m.Units.resize(size_t(count) + 1);
  for (int i = 1; i <= count; ++i) {
    m.Units[size_t(i)].Name = QStringLiteral("U%1").arg(i).leftJustified(20);
    m.Units[size_t(i)].Longitude = 9;
    m.Units[size_t(i)].Latitude = 47;
  }
  return m;
}

TEST(AprsStationList, FirstStationTakesIndexZeroAndNamesAreExact) {
  AprsStationList list;
  EXPECT_EQ(list.Find(QStringLiteral("A")), -1);
  EXPECT_EQ(list.Take(QStringLiteral("N0CALL-9")), 0);
  EXPECT_EQ(list.Take(QStringLiteral("HB9XYZ")), 1);
  EXPECT_EQ(list.Take(QStringLiteral("N0CALL-9")), 0);
  // Case and blanks count.
  EXPECT_EQ(list.Take(QStringLiteral("n0call-9")), 2);
  EXPECT_EQ(list.Size(), 3);
  list.Clear();
  EXPECT_EQ(list.Find(QStringLiteral("HB9XYZ")), -1);
  // Numbering restarts at 0 because Clear empties both the stations and the name index.
  EXPECT_EQ(list.Take(QStringLiteral("HB9XYZ")), 0);
}

TEST(AprsStationList, ANewStationBeyondTheLimitIsRefused) {
  AprsStationList list;
  for (int i = 0; i < AprsStationList::kMaxStations; ++i) ASSERT_EQ(list.Take(QString::number(i)), i);
  EXPECT_EQ(list.Take(QStringLiteral("ONE-MORE")), -1);
  EXPECT_EQ(list.Take(QStringLiteral("17")), 17);  // a known one is still updated
}

TEST(FindUnitByName, TrimmedAnyCaseFirstFromTheLowest) {
  network::NetworkModel m = Units(5);
  m.Units[3].Name = QStringLiteral("  hb9abc").leftJustified(20);
  m.Units[5].Name = QStringLiteral("HB9ABC").leftJustified(20);
  // Unit 5 has the same name, but the search goes upwards and stops at unit 3.
  EXPECT_EQ(FindUnitByName(m, QStringLiteral("HB9ABC ")), 3);
  EXPECT_EQ(FindUnitByName(m, QStringLiteral("HB9ABD")), -1);
}

TEST(AprsSlots, TwentyUnitsFromTenWrapBackToTen) {
  network::NetworkModel m = Units(20);
  // Units 10 to 20 all placed: the next slot stays 0 and new stations start at AprsMinUnit.
  EXPECT_EQ(FirstAprsSlot(m, 10), 0);
  // With next at 0, the larger of 0 and 10 gives unit 10; after unit 20, next would be 21, beyond
  // the last unit, and goes back to 10.
  int16_t next = FirstAprsSlot(m, 10);
  std::vector<int16_t> taken;
  for (int i = 0; i < 13; ++i) taken.push_back(TakeAprsSlot(next, 10, m.UnitCount));
  EXPECT_EQ(taken, (std::vector<int16_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 10, 11}));
  // The run of unplaced units at the end, not below AprsMinUnit.
  for (int i = 15; i <= 20; ++i) m.Units[size_t(i)].Longitude = m.Units[size_t(i)].Latitude = 0;
  // Unit 12 is unplaced too, but the backward scan stops at the placed unit 14, so the run still
  // begins at 15.
  m.Units[12].Longitude = m.Units[12].Latitude = 0;
  EXPECT_EQ(FirstAprsSlot(m, 10), 15);
  EXPECT_EQ(FirstAprsSlot(m, 17), 17);
  // A minimum of 0 is raised to 1, which leaves the whole run from 15.
  EXPECT_EQ(FirstAprsSlot(m, 0), 15);
}

TEST(AprsLog, LinesUseAPointAndTheReplayReadsACommaToo) {
  // German writes a decimal comma, so a line built with the default locale would fail here.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(AprsLogLine(QStringLiteral("N0CALL-9"), QStringLiteral("12:00:05"), 49.058333f, -72.029167f, 1),
            "N0CALL-9\t12:00:05\t49.05833\t-72.02917\t1");
  // The default locale holds for the whole process, so it is set back before later checks.
  QLocale::setDefault(QLocale::c());
  struct Case {
    QStringList fields;
    bool read;
    float latitude, longitude;
    int icon;
  };
  // The third case has no icon field and keeps icon 0; the fourth has only three fields and gives
  // no record.
  const Case cases[] = {
      {{" N0CALL-9 ", "12:00:05", "49.05833", "-72.02917", "1"}, true, 49.05833f, -72.02917f, 1},
      {{"N0CALL-9", "12:00:05", "49,05833", "-72,02917", "26"}, true, 49.05833f, -72.02917f, 26},
      {{"N0CALL-9", "12:00:05", "49.5", "9.5"}, true, 49.5f, 9.5f, 0},
      {{"N0CALL-9", "12:00:05", "49.5"}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.join(QLatin1Char('|')).toStdString());
    const auto r = ReadAprsLogRecord(c.fields);
    ASSERT_EQ(r.has_value(), c.read);
    if (!r) continue;
    EXPECT_EQ(r->source, "N0CALL-9");
    EXPECT_FLOAT_EQ(r->latitude, c.latitude);
    EXPECT_FLOAT_EQ(r->longitude, c.longitude);
    EXPECT_EQ(r->icon, c.icon);
  }
}

TEST(AprsRangeFilter, AroundTheMap) {
  // 50 stays 50 and 12.4 rounds to 12; adding 1 gives 51 and 13.
  EXPECT_EQ(AprsRangeFilter(32.5f, 51.7f, 50), "r/32.5/51.7/51");
  EXPECT_EQ(AprsRangeFilter(-33.25f, -70.5f, 12.4f), "r/-33.25/-70.5/13");
}

}  // namespace
}  // namespace livepos
