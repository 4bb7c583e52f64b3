#include "studies/waypointfiles.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testsupport/testsupport.h"

namespace studies {
namespace {

QString Fixture(const char* name) {
  return testsupport::TestDataPath(ZV_TESTDATA_DIR, QStringLiteral("waypoints/") + QLatin1String(name));
}

TEST(WaypointFilesTest, FormatByExtensionInAnyCase) {
  struct Case {
    const char* path;
    WaypointFormat format;
  };
  for (const Case c : {Case{"a/L1.plt", WaypointFormat::Track}, Case{"b.DAT", WaypointFormat::Labels},
                       Case{"units.Txt", WaypointFormat::UnitList}, Case{"route.csv", WaypointFormat::Unknown},
                       Case{"plt", WaypointFormat::Unknown}, Case{"net", WaypointFormat::Unknown}}) {
    EXPECT_EQ(WaypointFormatOf(QString::fromLatin1(c.path)), c.format) << c.path;
  }
}

// Line 3 ending in "feet" scales the altitude; lines 1 to 6 are never
// records; a record of two fields is left out.
TEST(WaypointFilesTest, TrackInFeet) {
  const WaypointRead r = ReadWaypointFile(Fixture("altitude_in_feet.plt"));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.heights);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0].Latitude, 47.249f);
  EXPECT_FLOAT_EQ(r.points[0].Longitude, 9.343f);
  EXPECT_FLOAT_EQ(r.points[0].Height, 8202 * 0.3048f);
  EXPECT_FLOAT_EQ(r.points[1].Height, 1000.5f * 0.3048f);
}

TEST(WaypointFilesTest, TrackHeightFactorAndRecordRules) {
  const QByteArray head = "OziExplorer\r\nWGS 84\r\n";
  struct Case {
    const char* line3;
    const char* records;  // from line 7 on
    std::vector<float> heights;
  };
  const Case cases[] = {
      {"Altitude is in FEET  ", "1,2,0,100\r\n", {100 * 0.3048f}},
      {"Altitude is in metres", "1,2,0,100\r\n", {100}},
      {"Altitude, in feet", "1,2,0,100\r\n", {100}},          // only the first field counts
      {"", "1,2,0,100\r\n1,2\r\n\r\n1,2,3\r\n", {100, 0}},           // 2 fields left out; no altitude reads 0
      {"", "1,2,0,7,5,6,7,8,9,10,11,12\r\n", {7}},                   // 12 fields read as 10
      {"", "x,y,0,abc\r\n", {0}},                                   // no leading number reads 0
  };
  for (const Case& c : cases) {
    const QByteArray bytes = head + c.line3 + "\r\n4\r\n5\r\n6\r\n" + c.records;
    const WaypointRead r = DecodeWaypoints(bytes, WaypointFormat::Track);
    ASSERT_EQ(r.points.size(), c.heights.size()) << c.line3 << " / " << c.records;
    for (size_t k = 0; k < c.heights.size(); ++k) EXPECT_FLOAT_EQ(r.points[k].Height, c.heights[k]) << c.records;
  }
}

// Label files: latitude and longitude from fields 2 and 3, from line 2 on;
// quotes protect a comma; no heights.
TEST(WaypointFilesTest, LabelFile) {
  const WaypointRead r = ReadWaypointFile(Fixture("labels_quoted_comma.dat"));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.heights);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0].Latitude, 47.4f);
  EXPECT_FLOAT_EQ(r.points[0].Longitude, 9.6f);
  EXPECT_FLOAT_EQ(r.points[1].Latitude, 47.42f);
  EXPECT_EQ(r.points[1].Height, 0.0f);
}

// Unit lists: columns 3, 4, 5 of TAB separated lines of at least 8 fields;
// the header line is always skipped; a line of 7 fields is left out.
TEST(WaypointFilesTest, UnitListOfTenColumns) {
  const WaypointRead r = ReadWaypointFile(Fixture("unit_list_ten_columns.txt"));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0].Latitude, 47.249f);
  EXPECT_FLOAT_EQ(r.points[0].Longitude, 9.343f);
  EXPECT_FLOAT_EQ(r.points[0].Height, 2502);
  EXPECT_FLOAT_EQ(r.points[1].Longitude, 9.777f);
  // A header of numbers is skipped as well.
  const WaypointRead h = DecodeWaypoints("1\t2\t3\t4\t5\t6\t7\t8\n1\t2\t30\t40\t50\t6\t7\t8\n", WaypointFormat::UnitList);
  ASSERT_EQ(h.points.size(), 1u);
  EXPECT_FLOAT_EQ(h.points[0].Latitude, 30);
}

// A unit list saved where the decimal separator is a comma ("47,2494") is
// read on a system whose separator is a point, and the other way round; a
// field that is no number in either form is still refused.
TEST(WaypointFilesTest, UnitListSavedUnderTheOtherDecimalSeparator) {
  const QLocale saved;
  const QByteArray commas = "h\n0\t1\t47,2494\t9,3436\t2502,5\t6\t7\t8\n";
  const QByteArray points = "h\n0\t1\t47.2494\t9.3436\t2502.5\t6\t7\t8\n";
  for (const QLocale& user : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Persian, QLocale::Iran),
                              QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
    QLocale::setDefault(user);
    for (const QByteArray& bytes : {commas, points}) {
      const WaypointRead r = DecodeWaypoints(bytes, WaypointFormat::UnitList);
      ASSERT_TRUE(r.ok()) << user.name().toStdString() << " " << bytes.toStdString();
      ASSERT_EQ(r.points.size(), 1u);
      EXPECT_FLOAT_EQ(r.points[0].Latitude, 47.2494f);
      EXPECT_FLOAT_EQ(r.points[0].Longitude, 9.3436f);
      EXPECT_FLOAT_EQ(r.points[0].Height, 2502.5f);
    }
    EXPECT_EQ(DecodeWaypoints("h\n0\t1\t47,2,5\t9\t5\t6\t7\t8\n", WaypointFormat::UnitList).status,
              WaypointRead::NotANumber);
  }
  QLocale::setDefault(saved);
}

// A file an editor or a spreadsheet saved as "Unicode" (UTF-16 behind its
// mark, either byte order) or as marked UTF-8 gives the points of the same
// file in the code page.
TEST(WaypointFilesTest, MarkedTextGivesThePointsOfThePlainFile) {
  struct Form {
    const char* name;
    QByteArray mark;
    QStringConverter::Encoding encoding;
  } forms[] = {
      {"UTF-16LE", "\xFF\xFE", QStringConverter::Utf16LE},
      {"UTF-16BE", "\xFE\xFF", QStringConverter::Utf16BE},
      {"UTF-8", "\xEF\xBB\xBF", QStringConverter::Utf8},
  };
  struct File {
    WaypointFormat format;
    QString text;
  } files[] = {
      {WaypointFormat::UnitList,
       QStringLiteral("Name\tOn\tLat\tLon\tHeight\t5\t6\t7\r\n\u0633\u06CC\u0646\u0627\t1\t47.25\t9.5\t2502\t5\t6\t7\r\n")},
      {WaypointFormat::Labels, QStringLiteral("Labels\r\n\u0633\u06CC\u0646\u0627,47.25,9.5\r\n")},
      {WaypointFormat::Track,
       QStringLiteral("Track\r\nWGS 84\r\nAltitude is in Feet\r\n4\r\n5\r\n6\r\n47.25,9.5,0,2502\r\n")},
  };
  for (const File& f : files) {
    const WaypointRead plain = DecodeWaypoints(f.text.toLatin1(), f.format);  // the names aside, ASCII
    ASSERT_TRUE(plain.ok());
    ASSERT_EQ(plain.points.size(), 1u);
    EXPECT_FLOAT_EQ(plain.points[0].Latitude, 47.25f);
    for (const Form& form : forms) {
      const WaypointRead r = DecodeWaypoints(form.mark + QByteArray(QStringEncoder(form.encoding)(f.text)), f.format);
      ASSERT_TRUE(r.ok()) << form.name << " " << int(f.format) << " " << WaypointReadMessage(r, "f").toStdString();
      ASSERT_EQ(r.points.size(), 1u) << form.name;
      EXPECT_EQ(r.points[0].Latitude, plain.points[0].Latitude) << form.name << " " << int(f.format);
      EXPECT_EQ(r.points[0].Longitude, plain.points[0].Longitude) << form.name << " " << int(f.format);
      EXPECT_EQ(r.points[0].Height, plain.points[0].Height) << form.name << " " << int(f.format);
    }
  }
}

// A file an old Mac editor saved (lone CRs as line ends, no LF anywhere),
// in the code page or behind a UTF-16 mark, gives the points it gives with
// CR LF, LF or an editor's CR CR LF; read as one line, it held no point.
TEST(WaypointFilesTest, EveryFormOfLineEndGivesThePointsOfTheFile) {
  const struct {
    WaypointFormat format;
    QByteArray text;
  } files[] = {
      {WaypointFormat::UnitList, "Name\tOn\tLat\tLon\tHeight\t5\t6\t7\r\nA\t1\t47.25\t9.5\t2502\t5\t6\t7\r\n"
                                 "B\t1\t47.5\t9.75\t1000\t5\t6\t7\r\n"},
      {WaypointFormat::Labels, "Labels\r\nA,47.25,9.5\r\nB,47.5,9.75\r\n"},
      {WaypointFormat::Track, "Track\r\nWGS 84\r\nAltitude is in Feet\r\n4\r\n5\r\n6\r\n47.25,9.5,0,2502\r\n"
                              "47.5,9.75,0,1000\r\n"},
  };
  for (const auto& f : files) {
    const WaypointRead expected = DecodeWaypoints(f.text, f.format);
    ASSERT_EQ(expected.points.size(), 2u);
    for (const char* ending : {"\n", "\r", "\r\r\n"}) {
      const QByteArray text = QByteArray(f.text).replace("\r\n", ending);
      for (const QByteArray& bytes :
           {text, QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(QString::fromLatin1(text))}) {
        SCOPED_TRACE(std::to_string(int(f.format)) + " " + QByteArray(ending).toHex().toStdString() + " " +
                     bytes.left(2).toHex().toStdString());
        const WaypointRead r = DecodeWaypoints(bytes, f.format);
        ASSERT_EQ(r.points.size(), 2u) << WaypointReadMessage(r, "f").toStdString();
        for (size_t i = 0; i < 2; ++i) {
          EXPECT_EQ(r.points[i].Latitude, expected.points[i].Latitude);
          EXPECT_EQ(r.points[i].Longitude, expected.points[i].Longitude);
          EXPECT_EQ(r.points[i].Height, expected.points[i].Height);
        }
      }
    }
  }
}

// Refusals name the line; nothing is kept of a refused file.
TEST(WaypointFilesTest, RefusedFiles) {
  const WaypointRead nan =
      DecodeWaypoints("h\n\n1\t2\t47\t9.x\t5\t6\t7\t8\n", WaypointFormat::UnitList);
  EXPECT_EQ(nan.status, WaypointRead::NotANumber);
  EXPECT_EQ(nan.line, 3);  // the empty line counts
  EXPECT_EQ(nan.field, QStringLiteral("9.x"));
  EXPECT_TRUE(nan.points.empty());
  const QString message = WaypointReadMessage(nan, QStringLiteral("/data/units.txt"));
  EXPECT_TRUE(message.contains(QStringLiteral("/data/units.txt"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral(" 3"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("9.x"))) << message.toStdString();

  EXPECT_EQ(DecodeWaypoints("header only\n", WaypointFormat::Labels).status, WaypointRead::NoPoint);
  EXPECT_EQ(DecodeWaypoints("", WaypointFormat::Track).status, WaypointRead::NoPoint);
  EXPECT_EQ(ReadWaypointFile(QStringLiteral("/nonexistent/route.plt")).status, WaypointRead::CannotOpen);
  EXPECT_EQ(ReadWaypointFile(QStringLiteral("route.gpx")).status, WaypointRead::UnknownExtension);
  for (WaypointRead::Status s : {WaypointRead::CannotOpen, WaypointRead::UnknownExtension, WaypointRead::NoPoint,
                                 WaypointRead::TooLarge}) {
    WaypointRead r;
    r.status = s;
    EXPECT_TRUE(WaypointReadMessage(r, QStringLiteral("x.plt")).contains(QStringLiteral("x.plt")));
  }
}

TEST(WaypointFilesTest, AtMost1024Points) {
  for (int n : {1024, 1025}) {
    QByteArray bytes = "label file\n";
    for (int k = 0; k < n; ++k) bytes += "1," + QByteArray::number(47 + k / 10000.0) + ",9\n";
    const WaypointRead r = DecodeWaypoints(bytes, WaypointFormat::Labels);
    if (n == 1024) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r.points.size(), 1024u);
      EXPECT_FLOAT_EQ(r.points.back().Latitude, 47 + 1023 / 10000.0f);
    } else {
      EXPECT_EQ(r.status, WaypointRead::TooManyPoints);
      EXPECT_EQ(r.line, 1026);
      EXPECT_TRUE(r.points.empty());
    }
  }
}

TEST(WaypointFilesTest, LargerThan16MiBIsRefusedUnread) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(kMaxWaypointFileBytes + 1));
  f.close();
  EXPECT_EQ(ReadWaypointFile(path).status, WaypointRead::TooLarge);
}

}  // namespace
}  // namespace studies
