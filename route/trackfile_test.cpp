#include "route/trackfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testsupport/testsupport.h"

namespace route {
namespace {

// Another producer's file: feet in capitals with blanks after, seven fields
// a point, a style line of eight fields, a wrong count, a segment break.
const QByteArray kForeign =
    "OziExplorer Track Point File Version 2.1\r\n"
    "WGS 84\r\n"
    "Altitude is in FEET  \r\n"
    "Reserved 3\r\n"
    "0,2,255,Lake shore,0,0,2,8421376\r\n"
    "9\r\n"
    "  47.56560,9.37890,0,1309,45000.5,13-Dec-26,06:00:00\r\n"
    "47.50310,9.74710,1,1280,45000.6,13-Dec-26,06:10:00\r\n"
    "47.5083,9.7842,0,3500\r\n";

TEST(TrackFileTest, AForeignFileIsReadWithItsUnitStyleBreaksAndFourFieldsALine) {
  TrackFileContents c;
  QString error;
  ASSERT_TRUE(DecodeTrackFile(kForeign, QStringLiteral("shore.plt"), &c, &error)) << error.toStdString();
  EXPECT_TRUE(c.feet);
  EXPECT_EQ(c.declaredCount, 9);
  EXPECT_EQ(c.lineWidth, 2);
  EXPECT_EQ(c.lineColor, 255);
  EXPECT_EQ(c.description, QStringLiteral("Lake shore"));
  ASSERT_EQ(c.points.size(), 3u);
  EXPECT_FLOAT_EQ(c.points[0].latitude, 47.5656f);
  EXPECT_FLOAT_EQ(c.points[0].longitude, 9.3789f);
  EXPECT_FALSE(c.points[0].segmentStart);
  EXPECT_TRUE(c.points[1].segmentStart);
  EXPECT_EQ(c.points[2].altitude, 3500.0f);
  ASSERT_EQ(c.editorLines.size(), 9);
  EXPECT_EQ(c.editorLines[2], QStringLiteral("Altitude is in FEET"));
  EXPECT_EQ(c.editorLines[4], QStringLiteral("0,2,255,Lake shore"));
  EXPECT_EQ(c.editorLines[6], QStringLiteral("47.56560,9.37890,0,1309"));

  // Saved again: the same unit line, the feet values, the true count.
  const QByteArray saved = EncodeTrackObject(c.editorLines);
  EXPECT_EQ(saved,
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in FEET\r\nReserved 3\r\n"
            "0,2,255,Lake shore\r\n3\r\n47.56560,9.37890,0,1309\r\n47.50310,9.74710,1,1280\r\n"
            "47.5083,9.7842,0,3500\r\n");
}

// An old editor's end-of-file mark after the last line: no point at 0, 0,
// and no line of it in the editor to be saved back with a count one too high.
TEST(TrackFileTest, AnEndOfFileMarkIsNoPoint) {
  for (const QByteArray& bytes : {kForeign + "\x1a", kForeign.chopped(2) + "\x1a"}) {
    TrackFileContents c;
    QString error;
    ASSERT_TRUE(DecodeTrackFile(bytes, QStringLiteral("shore.plt"), &c, &error)) << error.toStdString();
    EXPECT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.editorLines.size(), 9);
    EXPECT_EQ(c.editorLines.last(), QStringLiteral("47.5083,9.7842,0,3500"));
  }
}

// A track an old Mac editor saved (lone CRs as line ends, no LF anywhere)
// gives the header, points and editor lines it gives with CR LF, LF or an
// editor's CR CR LF; read as one line, it was refused as too few lines.
TEST(TrackFileTest, EveryFormOfLineEndGivesTheSameTrack) {
  TrackFileContents expected;
  ASSERT_TRUE(DecodeTrackFile(kForeign, QStringLiteral("shore.plt"), &expected, nullptr));
  for (const char* ending : {"\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    for (const QByteArray& tail : {QByteArray(), QByteArray("\x1a")}) {
      TrackFileContents c;
      QString error;
      ASSERT_TRUE(DecodeTrackFile(QByteArray(kForeign).replace("\r\n", ending) + tail, QStringLiteral("shore.plt"),
                                  &c, &error))
          << error.toStdString();
      EXPECT_EQ(c.header, expected.header);
      EXPECT_TRUE(c.feet);
      EXPECT_EQ(c.editorLines, expected.editorLines);
      ASSERT_EQ(c.points.size(), 3u);
      EXPECT_TRUE(c.points[1].segmentStart);
      EXPECT_EQ(c.points[2].altitude, 3500.0f);
    }
  }
}

TEST(TrackFileTest, AFileMarkedAsUtf8IsReadAsUtf8AfterItsMark) {
  // Saved by a Windows editor with the UTF-8 byte-order mark: the head is a
  // track head and the description is the UTF-8 text.
  QFile f(testsupport::TestDataPath(ZV_TESTDATA_DIR, QStringLiteral("track_utf8_bom.plt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(IsTrackFileHead(bytes.left(bytes.indexOf('\r'))));
  TrackFileContents c;
  QString error;
  ASSERT_TRUE(DecodeTrackFile(bytes, QStringLiteral("marked.plt"), &c, &error)) << error.toStdString();
  EXPECT_EQ(c.header[0], QStringLiteral("OziExplorer Track Point File Version 2.1"));
  EXPECT_TRUE(c.feet);
  EXPECT_EQ(c.description, QStringLiteral("\u0633\u0627\u062D\u0644 \u06CC\u06A9"));
  ASSERT_EQ(c.points.size(), 2u);
  EXPECT_FLOAT_EQ(c.points[0].latitude, 47.5f);
}

// The unit is the first field of line 3, as the route tool and the best-site
// search take it: a feet track saved from a spreadsheet (every line padded
// with commas) or with its unit line in quotes was taken as metres by the
// editor, which then added map points in metres to a file read as feet.
TEST(TrackFileTest, TheUnitIsTheFirstFieldOfLineThree) {
  struct Case {
    QByteArray unitLine;
    bool feet;
  } cases[] = {
      {"Altitude is in Feet,,,,,,", true},
      {"\"Altitude is in Feet\"", true},
      {"Altitude is in Feet ,x", true},
      {"Altitude is in metre,,,,,,", false},
      {"Altitude,feet", false},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = "OziExplorer Track Point File Version 2.1,,,,,,\r\nWGS 84,,,,,,\r\n" + c.unitLine +
                             "\r\nReserved 3,,,,,,\r\n0,2,255,shore,0,0,0\r\n1,,,,,,\r\n47.5,9.5,0,35000,,,\r\n";
    TrackFileContents t;
    QString error;
    ASSERT_TRUE(DecodeTrackFile(bytes, QStringLiteral("sheet.plt"), &t, &error)) << error.toStdString();
    EXPECT_EQ(t.feet, c.feet) << c.unitLine.constData();
  }
}

TEST(TrackFileTest, ANewEmptyTrackSavesAsSixLines) {
  const QStringList lines = NewTrackLines(QDateTime(QDate(2026, 12, 13), QTime(6, 0)));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("0,1,0,")));
  const QByteArray bytes = EncodeTrackObject(lines);
  EXPECT_EQ(bytes.count("\r\n"), 6);
  EXPECT_TRUE(bytes.endsWith("\r\nReserved 3\r\n" + lines[4].toLatin1() + "\r\n0\r\n"));
  TrackFileContents c;
  ASSERT_TRUE(DecodeTrackFile(bytes, QStringLiteral("new.plt"), &c, nullptr));
  EXPECT_FALSE(c.feet);
  EXPECT_TRUE(c.points.empty());
}

TEST(TrackFileTest, HeadsUnitsAndCoordinates) {
  struct Head {
    QByteArray line;
    bool track;
  } heads[] = {{"OziExplorer Track Point File", true}, {"ozi,x", true}, {" OZI", false}, {"$GPRMC,1", false}, {"", false}};
  for (const Head& h : heads) EXPECT_EQ(IsTrackFileHead(h.line), h.track) << h.line.constData();
  EXPECT_TRUE(DeclaresFeet(QStringLiteral("Altitude is in Feet")));
  EXPECT_TRUE(DeclaresFeet(QStringLiteral("  altitude in FEET \t")));
  EXPECT_FALSE(DeclaresFeet(QStringLiteral("Altitude is in metre")));
  struct Number {
    float value;
    const char* text;
  } numbers[] = {{-33.86785f, "-33.86785"}, {9.5f, "9.50000"}, {0, "0.00000"}, {-0.000001f, "-0.00000"}, {179.99999f, "179.99998"}};
  for (const Number& n : numbers) EXPECT_EQ(FixNbr(n.value), QString::fromLatin1(n.text)) << n.value;
}

TEST(TrackFileTest, BadFilesNameTheFileAndLeaveTheContents) {
  TrackFileContents c;
  c.description = QStringLiteral("kept");
  QString error;
  EXPECT_FALSE(DecodeTrackFile("OziExplorer\r\nWGS 84\r\n", QStringLiteral("short.plt"), &c, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("short.plt"))) << error.toStdString();
  EXPECT_FALSE(ReadTrackFile(QStringLiteral("/no/such/track.plt"), &c, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("track.plt")));
  EXPECT_EQ(c.description, QStringLiteral("kept"));
}

TEST(TrackFileTest, SavingGoesThroughATemporaryFileAndAFailureKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.plt"));
  QString error;
  ASSERT_TRUE(SaveTrackObject(path, NewTrackLines(QDateTime::currentDateTime()), &error)) << error.toStdString();
  TrackFileContents c;
  ASSERT_TRUE(ReadTrackFile(path, &c, &error));
  const QByteArray before = testsupport::ReadWholeFile(path);
  EXPECT_FALSE(SaveTrackObject(dir.filePath(QStringLiteral("none/t.plt")), c.editorLines, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("t.plt"))) << error.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(path), before);
}

}  // namespace
}  // namespace route
