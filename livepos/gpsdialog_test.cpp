#include "livepos/gpsdialog.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

namespace livepos {
namespace {

struct DialogState : ::testing::Test {
  void SetUp() override {
    s.GPSstatus = kGpsReplay | kGpsInput | kGpsTcp | kChannelLog;
    s.GPSserial = 3;
    s.GPSspeed = 9600;
    s.GPSunit = 9;
    s.GPSport = 3500;
    s.GPSTTL = 1;
    s.GPStx = 60, s.GPSdraw = 10, s.GPSplay = 2;
    s.GPSudp = QStringLiteral(" 231.31.31.31 ");
    s.GPSlog = QStringLiteral("GPS.TXT");
  }
  LivePosStateRecord s;
};

TEST_F(DialogState, LoadShowsTheSettingsAndLimitsMyUnitToTheUnits) {
  const GpsDialogValues v = LoadGpsDialog(s, 4);
  EXPECT_TRUE(v.Check1 && v.Tcp && v.Check9 && v.Speed9600);
  EXPECT_FALSE(v.Check2 || v.Gga || v.Check7);
  EXPECT_EQ(v.Text1, "3");
  EXPECT_EQ(v.Text3, "231.31.31.31");
  EXPECT_EQ(v.Combo1, 4);  // the network shrank: the last unit
  EXPECT_EQ(s.GPSunit, 4);
  s.GPSdevice = QStringLiteral("/dev/pts/7");
  EXPECT_EQ(LoadGpsDialog(s, 4).Text1, "/dev/pts/7");
}

TEST_F(DialogState, UpdateLimitsEveryNumberAndRebuildsTheFlags) {
  GpsDialogValues v = LoadGpsDialog(s, 10);
  v.Text4 = "";      // port: empty is 0, then 1
  v.Text5 = "64";    // TTL 31
  v.Text6 = "1";     // send 2
  v.Text7 = "5000";  // redraw 3600
  v.Text9 = "0.1";   // replay 0.2
  v.Text10 = "99999";
  v.Text1 = "abc";
  v.Check7 = true;
  v.Gga = true;
  UpdateFromGpsDialog(v, s);
  EXPECT_EQ(s.GPSport, 1);
  EXPECT_EQ(s.GPSTTL, 31);
  EXPECT_FLOAT_EQ(s.GPStx, 2);
  EXPECT_FLOAT_EQ(s.GPSdraw, 3600);
  EXPECT_FLOAT_EQ(s.GPSplay, 0.2f);
  EXPECT_EQ(s.LocalGPSport, 65535);
  EXPECT_EQ(s.GPSserial, 0);
  EXPECT_EQ(s.GPSstatus, kGpsInput | kGpsTcp | kChannelLog | kGpsChecksum | kGpsUseGga);  // replay bit gone
  // A path typed for the serial port names the device and keeps the number.
  v.Text1 = " /dev/ttyUSB0 ";
  s.GPSserial = 2;
  UpdateFromGpsDialog(v, s);
  EXPECT_EQ(s.GPSdevice, "/dev/ttyUSB0");
  EXPECT_EQ(s.GPSserial, 2);
  v.Text1 = "4";
  UpdateFromGpsDialog(v, s);
  EXPECT_TRUE(s.GPSdevice.isEmpty());
  EXPECT_EQ(s.GPSserial, 4);
}

// The intervals and the replay speed come back in the boxes as typed: the
// singles they are kept in were shown in ten digits (2.2 as 2.200000048).
TEST_F(DialogState, TypedIntervalsComeBackAsTyped) {
  for (const char* typed : {"2.2", "7.3", "12.7", "3599.9"}) {
    GpsDialogValues v = LoadGpsDialog(s, 10);
    v.Text6 = v.Text7 = QString::fromLatin1(typed);
    v.Text9 = QStringLiteral("0.3");
    UpdateFromGpsDialog(v, s);
    const GpsDialogValues back = LoadGpsDialog(s, 10);
    EXPECT_EQ(back.Text6, typed);
    EXPECT_EQ(back.Text7, typed);
    EXPECT_EQ(back.Text9, "0.3");
  }
}

// Numbers typed on a Persian or Arabic keyboard are the numbers typed: a
// send interval of "۶۰" was read as 0 and stored as 2 seconds, a port as 1.
TEST_F(DialogState, NumbersInPersianOrArabicDigitsAreTheNumbersTyped) {
  GpsDialogValues v = LoadGpsDialog(s, 10);
  v.Text1 = QStringLiteral("\u06F5");                            // serial port 5
  v.Text4 = QStringLiteral("\u06F4\u06F0\u06F0\u06F0");          // 4000
  v.Text5 = QStringLiteral("\u0663");                            // 3
  v.Text6 = QStringLiteral("\u06F6\u06F0");                      // 60
  v.Text7 = QStringLiteral("\u06F1\u06F2\u066B\u06F5");          // 12.5
  v.Text9 = QStringLiteral("\u06F1.\u06F5");                     // 1.5
  v.Text10 = QStringLiteral("\u200F\u06F2\u06F9\u06F4\u06F7");  // 2947
  UpdateFromGpsDialog(v, s);
  EXPECT_EQ(s.GPSserial, 5);
  EXPECT_EQ(s.GPSport, 4000);
  EXPECT_EQ(s.GPSTTL, 3);
  EXPECT_FLOAT_EQ(s.GPStx, 60);
  EXPECT_FLOAT_EQ(s.GPSdraw, 12.5f);
  EXPECT_FLOAT_EQ(s.GPSplay, 1.5f);
  EXPECT_EQ(s.LocalGPSport, 2947);
}

// An address typed on a Persian or Arabic keyboard is the dotted address:
// "۲۳۱.۳۱.۳۱.۳۱" was stored as typed, taken for a host name and never
// resolved, so the channel stayed closed ("resolving ... error!") and the
// relay was never reached. A host name stays as typed.
TEST_F(DialogState, AddressesInPersianOrArabicDigitsAreTheAddressesTyped) {
  const struct {
    const char16_t* typed;
    const char* stored;
  } cases[] = {
      {u"\u06F2\u06F3\u06F1.\u06F3\u06F1.\u06F3\u06F1.\u06F3\u06F1", "231.31.31.31"},
      {u"\u0661\u0669\u0662\u066B\u0661\u0666\u0668\u066B\u0661\u066B\u0662\u0665\u0665", "192.168.1.255"},
      {u" \u200F\u06F1\u06F2\u06F7.\u06F0.\u06F0.\u06F1 ", "127.0.0.1"},
      {u" relay.zavrel.example ", "relay.zavrel.example"},
      {u"\u06F1\u06F2\u06F3.\u0627\u06CC\u0631\u0627\u0646", nullptr},  // a host name: as typed
  };
  for (const auto& c : cases) {
    GpsDialogValues v = LoadGpsDialog(s, 10);
    v.Text2 = v.Text3 = QString::fromUtf16(c.typed);
    UpdateFromGpsDialog(v, s);
    const QString stored = c.stored ? QString::fromLatin1(c.stored) : QString::fromUtf16(c.typed).trimmed();
    EXPECT_EQ(s.GPSudp, stored);
    EXPECT_EQ(s.LocalGPSHost, stored);
    EXPECT_EQ(TypedHostAddress(QString::fromUtf16(c.typed)), stored);
  }
}

// Under a Persian or Arabic locale the number boxes show the user's digits,
// as every other number box does (they showed ASCII digits), and what they
// show reads back as the same settings; an address or a device path stays.
TEST_F(DialogState, NumbersAreShownInTheUsersDigitsAndReadBackUnchanged) {
  const QLocale before;
  s.GPSplay = 2.5f;
  s.LocalGPSport = 2947;
  for (const QLocale& locale : {QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::SaudiArabia)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const QString zero = locale.zeroDigit();
    s.GPSdevice.clear();
    const GpsDialogValues v = LoadGpsDialog(s, 10);
    for (const QString& text : {v.Text1, v.Text4, v.Text5, v.Text6, v.Text7, v.Text9, v.Text10}) {
      SCOPED_TRACE(text.toStdString());
      EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9]"))));
    }
    if (zero == QStringLiteral("\u06F0")) {
      EXPECT_EQ(v.Text4, QStringLiteral("\u06F3\u06F5\u06F0\u06F0"));  // 3500
      EXPECT_EQ(v.Text9, QStringLiteral("\u06F2\u066B\u06F5"));         // 2.5
    }
    EXPECT_EQ(v.Text3, QStringLiteral("231.31.31.31"));
    UpdateFromGpsDialog(v, s);
    EXPECT_EQ(s.GPSserial, 3);
    EXPECT_EQ(s.GPSport, 3500);
    EXPECT_EQ(s.GPSTTL, 1);
    EXPECT_FLOAT_EQ(s.GPStx, 60);
    EXPECT_FLOAT_EQ(s.GPSdraw, 10);
    EXPECT_FLOAT_EQ(s.GPSplay, 2.5f);
    EXPECT_EQ(s.LocalGPSport, 2947);
    s.GPSdevice = QStringLiteral("/dev/ttyUSB0");
    EXPECT_EQ(LoadGpsDialog(s, 10).Text1, QStringLiteral("/dev/ttyUSB0"));
  }
  QLocale::setDefault(before);
}

// Under a locale that writes a decimal comma the boxes show "2,5", and
// what they show reads back as the same settings: read by the leading-number
// rule, OK alone cut 2.5 s to 2 and 7.25 s to 7, and a replay interval typed
// "0,5" became 0.2 s.
TEST_F(DialogState, FractionsShownWithADecimalCommaReadBackUnchanged) {
  const QLocale before;
  for (const QLocale& locale : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    s.GPSplay = 2.5f;
    s.GPSdraw = 12.5f;
    s.GPStx = 7.25f;
    GpsDialogValues v = LoadGpsDialog(s, 10);
    EXPECT_EQ(v.Text9, QStringLiteral("2,5"));
    UpdateFromGpsDialog(v, s);
    EXPECT_FLOAT_EQ(s.GPSplay, 2.5f);
    EXPECT_FLOAT_EQ(s.GPSdraw, 12.5f);
    EXPECT_FLOAT_EQ(s.GPStx, 7.25f);
    EXPECT_EQ(s.GPSport, 3500);
    // Typed with a comma or a point.
    for (const QString& typed : {QStringLiteral("0,5"), QStringLiteral("0.5")}) {
      SCOPED_TRACE(typed.toStdString());
      v.Text9 = typed;
      UpdateFromGpsDialog(v, s);
      EXPECT_FLOAT_EQ(s.GPSplay, 0.5f);
    }
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace livepos
