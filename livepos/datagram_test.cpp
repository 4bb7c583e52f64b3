#include "livepos/datagram.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"

namespace livepos {
namespace {

class Datagrams : public ::testing::Test {
 protected:
  void SetUp() override {
    core::LoadLanguage();
    core::ResolveProgramWords();
    const auto& w = core::TextState().CompassWords;
    words = {w[geodesy::kEast], w[geodesy::kNorth]};
    model.Units.resize(8);
    model.UnitCount = 7;
    for (auto& u : model.Units) u.Name = QString(20, u' ');
  }
  // The datagram another copy sends for a unit at the position.
  QByteArray Sent(int16_t unit, float lon, float lat, const QString& name, const QString& time = QString()) {
    geodesy::FormatLongitude(lon);
    geodesy::FormatLatitude(lat);
    const auto& g = geodesy::GeodesyState();
    return PositionDatagramBytes(PositionDatagramText(unit, g.LongitudeTenthsText, g.LatitudeTenthsText, name, time));
  }
  QString Received(const QByteArray& d) {
    return ReceivedLine(d, QStringLiteral("10:00:00"), 0xC0A80114, QStringLiteral("11:22:33"));
  }
  DatagramOutcome Apply(const QString& line, int16_t own) {
    return ApplyReceivedLine(model, line, own, words, [](float, float, float& e) {
      e = 321;
      return true;
    });
  }
  CompassPair words;
  network::NetworkModel model;
};

// The tenths reach the receiver under every locale of the sender: its
// decimal separator (a comma, or the Persian and Arabic momayyez that code
// page 1256 cannot hold and sent as '?') goes out as the '.' receivers read.
TEST_F(Datagrams, TenthsOfASecondRoundTripUnderEveryLocale) {
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const QByteArray d = Sent(3, 9.512345f, -47.654321f, QStringLiteral("Car"));
    QLocale::setDefault(before);
    EXPECT_EQ(d.size(), 73);
    EXPECT_FALSE(d.contains('?')) << d.toStdString();
    const DatagramReading r = ReadReceivedLine(Received(d), words);
    ASSERT_TRUE(r.positionValid);
    EXPECT_NEAR(r.longitude, 9.512345f, 0.05 / 3600 + 1e-5);
    EXPECT_NEAR(r.latitude, -47.654321f, 0.05 / 3600 + 1e-5);
  }
}

TEST_F(Datagrams, FourHemispheresWithAPersianNameRoundTripToATenthOfASecond) {
  const QString name = QString::fromUtf8("خودرو ۱");
  for (const auto& [lon, lat] : {std::pair{9.512345f, 47.654321f}, std::pair{-9.512345f, 47.654321f},
                                 std::pair{9.512345f, -47.654321f}, std::pair{-179.9f, -89.9f}}) {
    const QByteArray d = Sent(3, lon, lat, name, QStringLiteral("12:35:19"));
    EXPECT_EQ(d.size(), 73) << lon << " " << lat;  // this build's degree mark and compass words
    const QString line = Received(d);
    const DatagramReading r = ReadReceivedLine(line, words);
    EXPECT_TRUE(r.unitValid && r.positionValid);
    EXPECT_EQ(r.unit, 3);
    // Half a tenth of a second, and the float's own steps (4e-6 degrees near 47).
    EXPECT_NEAR(r.longitude, lon, 0.05 / 3600 + 1e-5) << lon;
    EXPECT_NEAR(r.latitude, lat, 0.05 / 3600 + 1e-5) << lat;
    EXPECT_EQ(r.name.trimmed(), core::CodePageToWide(core::WideToCodePage(name))) << r.name.toStdString();
  }
}

TEST_F(Datagrams, TheReceivedLineIsPaddedAndNamesTheSender) {
  const QString line = ReceivedLine("0001\tab", QString(), 0xC0A80114, QStringLiteral("11:22:33"));
  EXPECT_EQ(line, QStringLiteral("0001\tab") + QString(61, u'-') + QStringLiteral("\t00:00:00\t[192.168.001.020]\t11:22:33"));
  // Control characters (a line break that would split the log line) become blanks.
  EXPECT_EQ(ReceivedLine("0001\r\nx", QString(), 0, QString()).left(7), QStringLiteral("0001  x"));
}

TEST_F(Datagrams, CopiesABAndC) {
  // Copy A, whose own unit is 5, sends unit 5.
  const QString line = Received(Sent(5, 9.5f, 47.5f, QStringLiteral("Car-5")));
  // Copy B, own unit 5: ignored (its own datagrams come back the same way).
  DatagramOutcome b = Apply(line, 5);
  EXPECT_FALSE(b.applied);
  EXPECT_EQ(model.Units[5].Longitude, 0);
  // Copy C, own unit 1: moved, renamed, enabled.
  model.Units[5].Flags = 0;
  DatagramOutcome c = Apply(line, 1);
  EXPECT_TRUE(c.applied && c.moved);
  EXPECT_NEAR(model.Units[5].Longitude, 9.5, 1e-5);
  EXPECT_NEAR(model.Units[5].Latitude, 47.5, 1e-5);
  EXPECT_EQ(model.Units[5].Elevation, 321);
  EXPECT_EQ(model.Units[5].Name.size(), 20);
  EXPECT_EQ(model.Units[5].Name.trimmed(), QStringLiteral("Car-5"));
  EXPECT_EQ(model.Units[5].Flags & 1, 1);
  // The same position again: renamed and enabled, not moved.
  model.Units[5].Flags = 0;
  model.Units[5].Name = QStringLiteral("old");
  c = Apply(line, 1);
  EXPECT_TRUE(c.applied);
  EXPECT_FALSE(c.moved);
  EXPECT_EQ(model.Units[5].Name.trimmed(), QStringLiteral("Car-5"));
  EXPECT_EQ(model.Units[5].Flags & 1, 1);
}

TEST_F(Datagrams, WhatAStrangerCannotDo) {
  model.Units[2].Locked = 255;
  model.Units[2].Name = QStringLiteral("Locked");
  struct Case {
    const char* what;
    QString line;
  } cases[] = {
      {"locked unit", Received(Sent(2, 9.5f, 47.5f, QStringLiteral("X")))},
      {"unit above the range", Received(Sent(8, 9.5f, 47.5f, QStringLiteral("X")))},
      {"unit 0", Received(Sent(0, 9.5f, 47.5f, QStringLiteral("X")))},
      {"longitude beyond 180", Received(core::WideToCodePage(QStringLiteral("0003\t200") + core::TextState().DegreeSign +
                                                             QStringLiteral("00'00.0\"") + words.East + QStringLiteral("\t10")))},
      {"malformed", Received("garbage")},
      {"no coordinate layout", Received("0004\t9\t47\tName\t")},
      {"empty", Received(QByteArray())},
  };
  for (const Case& c : cases) {
    const DatagramOutcome o = Apply(c.line, 1);
    EXPECT_FALSE(o.applied) << c.what;
  }
  EXPECT_EQ(model.Units[2].Longitude, 0);
  EXPECT_EQ(model.Units[2].Name, QStringLiteral("Locked"));
  EXPECT_EQ(model.Units[3].Longitude, 0);
}

TEST_F(Datagrams, AForeignCompassWordReadsWestAndSouth) {
  const QString lon = QStringLiteral("009") + core::TextState().DegreeSign + QStringLiteral("30'00.0\"E");
  const QString lat = QStringLiteral("47") + core::TextState().DegreeSign + QStringLiteral("30'00.0\"N");
  EXPECT_DOUBLE_EQ(ReadCoordinateText(lon, words.East), -9.5);
  EXPECT_DOUBLE_EQ(ReadCoordinateText(lat, words.North), -47.5);
  EXPECT_DOUBLE_EQ(ReadCoordinateText(lon, QStringLiteral("E")), 9.5);
}

// A datagram whose compass word is missing or only begun (garbled, or cut
// short, so the received line's '-' padding follows) has no hemisphere: read
// as west or south it moved the unit across the globe. It is no position; a
// datagram that ends with its whole north word is one.
TEST_F(Datagrams, ADatagramWithoutAWholeCompassWordMovesNoUnit) {
  const QString whole = core::CodePageToWide(Sent(3, 9.5f, 47.5f, QStringLiteral("Car")));
  const qsizetype lonQuote = whole.indexOf(u'"'), latQuote = whole.indexOf(u'"', lonQuote + 1);
  QString noEast = whole, noNorth = whole;
  noEast.remove(lonQuote + 1, words.East.size());
  noNorth.remove(latQuote + 1, words.North.size());
  const struct {
    const char* what;
    QString datagram;
  } cases[] = {
      {"no east word", noEast},
      {"no north word", noNorth},
      {"ending after the latitude's double quote", whole.left(latQuote + 1)},
      {"ending inside the north word", whole.left(latQuote + 1 + words.North.size() - 1)},
      {"the start of the east word only", whole.left(lonQuote + 2) + whole.mid(lonQuote + 1 + words.East.size())},
  };
  for (const auto& c : cases) {
    model.Units[3] = network::UnitRecord{};
    model.Units[3].Name = QStringLiteral("Kept");
    const QString line = Received(core::WideToCodePage(c.datagram));
    const DatagramReading r = ReadReceivedLine(line, words);
    EXPECT_FALSE(r.positionValid) << c.what << ": " << r.longitude << ", " << r.latitude;
    EXPECT_FALSE(Apply(line, 1).applied) << c.what;
    EXPECT_EQ(model.Units[3].Longitude, 0) << c.what;
    EXPECT_EQ(model.Units[3].Latitude, 0) << c.what;
    EXPECT_EQ(model.Units[3].Name, QStringLiteral("Kept")) << c.what;
  }
  // Ending with the whole north word (the padding after it): north, moved.
  const QString line = Received(core::WideToCodePage(whole.left(latQuote + 1 + words.North.size())));
  EXPECT_TRUE(Apply(line, 1).moved);
  EXPECT_NEAR(model.Units[3].Latitude, 47.5, 1e-5);  // not -47.5
  EXPECT_NEAR(model.Units[3].Longitude, 9.5, 1e-5);
}

TEST(ChannelLogName, NamePartKeepsLettersDigitsAndUnderscore) {
  EXPECT_EQ(ChannelLogName(QStringLiteral("Car-1"), 12, 2, 2017), QStringLiteral("Log_Car_1_12_02_2017.txt"));
  EXPECT_EQ(ChannelLogName(QStringLiteral(" ../a b "), 1, 31, 2020), QStringLiteral("Log____a_b_01_31_2020.txt"));
  EXPECT_EQ(ChannelLogName(QStringLiteral("  "), 5, 6, 2021),
            QString::fromUtf8("Log_چندپخشی_05_06_2021.txt"));
}

TEST(MonitorLines, CountsPerUnitAndIgnoresALineBeyondTheList) {
  MonitorLines m(7);
  ASSERT_EQ(m.Count(), 8);
  EXPECT_EQ(m.Line(0), QString());
  EXPECT_EQ(m.Line(7), QStringLiteral("0007"));
  const QString logged = QStringLiteral("0007\tx\ty ");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.Change(MonitorUnit(logged), MonitorText(logged)));
  EXPECT_EQ(m.Line(7), QStringLiteral("0007 x y  3"));
  EXPECT_FALSE(m.Change(8, QStringLiteral("past the end")));
  EXPECT_FALSE(m.Change(-1, QStringLiteral("before")));
  EXPECT_TRUE(m.Change(MonitorUnit(QStringLiteral("$GPRMC")), QStringLiteral("s")));  // shares line 0
  EXPECT_EQ(m.Line(0), QStringLiteral("s1"));
}

}  // namespace
}  // namespace livepos
