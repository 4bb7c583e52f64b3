/*
 * Checks the route table and the KML by the bytes they produce, and the writing step by the files
 * left on disk. Table tests split the output at line feeds and compare lines by index, counting on
 * nine head lines before the first row. KML tests parse the document and compare its shape, with a
 * few exact byte checks for what a parser would hide. Head and Parse supply the shared input and
 * the reading side.
 */
#include "route/routeoutput.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <set>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "testsupport/kmllinks.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// The unit names are padded with blanks as they are stored, which lets the tests see that the
// padding reaches the table.
RouteTableHead Head() {
  RouteTableHead h;
  h.routeFile = QStringLiteral("/data/shore.plt");
  h.centralName = QStringLiteral("St. Gallen          ");
  h.centralLatitude = 47.4245f;
  h.centralLongitude = 9.3767f;
  h.mobileName = QStringLiteral("Boat                ");
  h.netName = QStringLiteral("2 m voice");
  h.degreeSign = QStringLiteral("deg");
  return h;
}

TEST(RouteOutputTest, TheTableByteForByte) {
  RouteDataText table(Head(), QLatin1Char('.'));
  // The values after the flag are distance, azimuth, relative level, received level, urban loss
  // and forest loss.
  RouteTableRow linked{47.5656f, 9.3789f, 401.25f, 0, true, 15.6234, 2.06, -12.04, -119.04, 0.5, 1.25};
  // The link values 3 to 8 are set on purpose: they must not show up in a row whose flag is false.
  RouteTableRow unlinked{47.56f, -9.5f, 0, 1.5, false, 3, 4, 5, 6, 7, 8};
  table.AddRow(linked);
  table.AddRow(unlinked);
  const QByteArray bytes = table.Finish();
  const QList<QByteArray> lines = bytes.split('\n');
  // Nine head lines, two rows and the count line make 12; the 13th piece is the empty rest after
  // the last line feed.
  ASSERT_EQ(lines.size(), 13) << bytes.toStdString();
  EXPECT_EQ(lines[0], core::WideToCodePage(core::ResolveText("0641062706CC064400200645063306CC0631")) + "\r");
  EXPECT_EQ(lines[1], "/data/shore.plt\r");
  EXPECT_EQ(lines[3], "St. Gallen          \t47.4245\t9.3767\r");
  EXPECT_TRUE(lines[8].endsWith("(deg)\t" + core::WideToCodePage(core::ResolveText(
                                              "0020063306CC06AF064606270644002006460633062806CC00200028006400420029")) +
                                "\tdBm\tU(dB)\tF(dB)\r"));
  // 401.25 and 1.25 lie exactly between two tenths and round up to 0401.3 and 1.3. The negative
  // levels show that the pattern 0.0 adds no leading zeros and keeps the sign.
  EXPECT_EQ(lines[9], "47.56560\t009.37890\t0401.3\t000.000\t015.623\t002.1\t-12.0\t-119.0\t0.5\t1.3\r");
  EXPECT_EQ(lines[10], "47.56000\t-009.50000\t0000.0\t001.500\t000.000\t000.0\t0.0\t0.0\t0.0\t0.0\r")
      << "no link: zeros in every link column";
  // The count covers the unlinked row as well as the linked one.
  EXPECT_TRUE(lines[11].endsWith("\t2\r"));
  EXPECT_EQ(lines[12], "");

  RouteDataText comma(Head(), QLatin1Char(','));
  comma.AddRow(linked);
  EXPECT_TRUE(comma.Finish().contains("47,56560\t009,37890\t0401,3")) << "the user's comma";
  // The head's positions take another path than the rows, through the constructor's own
  // formatting, so their comma is checked separately.
  EXPECT_TRUE(comma.Finish().contains("\t47,4245\t9,3767\r\n"));
}

TEST(RouteOutputTest, AHeadTheCodePageCannotHoldMakesAMarkedUtf8Table) {
  // A route file path with letters code page 1256 lacks: the table is UTF-8
  // behind the byte-order mark, each head text as it is; a plain head keeps
  // the code page and no mark.
  RouteTableHead head = Head();
  head.routeFile = QStringLiteral("/data/\u0141\u00F3d\u017A/\u4E1C.plt");
  RouteDataText table(head, QLatin1Char('.'));
  table.AddRow(RouteTableRow{47.5656f, 9.3789f, 401.25f, 0, true, 15.6234, 2.06, -12.04, -119.04, 0.5, 1.25});
  const QByteArray bytes = table.Finish();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(40).toStdString();
  // Skips the three bytes of the mark, which would otherwise stay in front of the first title.
  const QStringList lines = QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], core::ResolveText("0641062706CC064400200645063306CC0631"));
  EXPECT_EQ(lines[1], head.routeFile);
  EXPECT_EQ(lines[9], QStringLiteral("47.56560\t009.37890\t0401.3\t000.000\t015.623\t002.1\t-12.0\t-119.0\t0.5\t1.3"));
  EXPECT_TRUE(lines[10].endsWith(QStringLiteral("\t1")));

  // One ASCII path and one in letters the code page does hold: neither may switch the table to
  // UTF-8, so a non-ASCII name alone is no reason for the mark.
  for (const QString& name : {QStringLiteral("/data/shore.plt"), QStringLiteral("/\u062F\u0627\u062F\u0647/\u0645\u0633\u06CC\u0631.plt")}) {
    head.routeFile = name;
    const QByteArray plain = RouteDataText(head, QLatin1Char('.')).Finish();
    EXPECT_FALSE(plain.startsWith("\xEF")) << name.toStdString();
    EXPECT_EQ(plain.split('\n').value(1), core::WideToCodePage(name) + "\r") << name.toStdString();
  }
}

// Each head text is one line (the central unit's with its two positions as
// TAB fields): a line break or TAB a name box kept from pasted text is a blank.
TEST(RouteOutputTest, HeadNamesWithLineBreaksKeepTheHeadsLines) {
  RouteTableHead head = Head();
  // Each control character turns into one blank and none is dropped: CR LF gives two blanks
  // between the words, and the TAB with the six blanks after it gives seven.
  head.centralName = QStringLiteral("St.\r\nGallen\t      ");
  head.mobileName = QStringLiteral("Boat\n");
  head.netName = QStringLiteral("2 m\tvoice");
  RouteDataText table(head, QLatin1Char('.'));
  table.AddRow(RouteTableRow{47.5656f, 9.3789f, 401.25f, 0, true, 15.6234, 2.06, -12.04, -119.04, 0.5, 1.25});
  const QList<QByteArray> lines = table.Finish().split('\n');
  // Nine head lines, one row, the count line and the empty rest. A line break that got through
  // would raise this number and shift every index below.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[3], "St.  Gallen       \t47.4245\t9.3767\r");
  EXPECT_EQ(lines[5], "Boat \r");
  EXPECT_EQ(lines[7], "2 m voice\r");
  EXPECT_TRUE(lines[9].startsWith("47.56560\t"));
}

TEST(RouteOutputTest, LevelClassesAtTheirThresholds) {
  // The outer elements, 0 and 129, have no say in the result; the two in the middle have their
  // high bit set, which must not count.
  const RouteLevelThresholds t = LevelThresholdsOf({0, 175, 181, 129});
  EXPECT_EQ(t.yellow, -3.0f);
  EXPECT_EQ(t.green, 3.0f);
  // The cases stand on each threshold and just inside it: 3 is already green, while -3 is still
  // red.
  struct Case {
    float level;
    RouteLevelClass expected;
  } cases[] = {{3, RouteLevelClass::kGreen},   {2.9f, RouteLevelClass::kYellow}, {-2.9f, RouteLevelClass::kYellow},
               {-3, RouteLevelClass::kRed},    {-40, RouteLevelClass::kRed},     {60, RouteLevelClass::kGreen}};
  for (const Case& c : cases) EXPECT_EQ(ClassifyRouteLevel(c.level, t), c.expected) << c.level;
}

// Reads the KML as an earth browser would.
struct KmlShape {
  QString ns;
  int lineStrings = 0, points = 0;
  // styles holds the ids the document defines, used the ids its points refer to; each used one
  // must be among the defined ones.
  std::set<QString> styles, used;
  QStringList names;
  bool wellFormed = false;
};
// Walks the start elements and counts or collects them. On malformed input the reader stops with
// an error and atEnd() turns true, so the loop ends and wellFormed comes out false.
KmlShape Parse(const QByteArray& bytes) {
  KmlShape s;
  QXmlStreamReader x(bytes);
  while (!x.atEnd()) {
    if (!x.readNext() || !x.isStartElement()) continue;
    if (x.name() == QLatin1String("kml")) s.ns = x.namespaceUri().toString();
    if (x.name() == QLatin1String("LineString")) ++s.lineStrings;
    if (x.name() == QLatin1String("Point")) ++s.points;
    if (x.name() == QLatin1String("Style") && x.attributes().hasAttribute(QStringLiteral("id")))
      s.styles.insert(x.attributes().value(QStringLiteral("id")).toString());
    // mid(1) takes off the leading # of the reference. readElementText moves the reader to the
    // element's end, so it comes after the checks that need the start element, and it also undoes
    // the XML escapes.
    if (x.name() == QLatin1String("styleUrl")) s.used.insert(x.readElementText().mid(1));
    else if (x.name() == QLatin1String("name")) s.names << x.readElementText();
  }
  s.wellFormed = !x.hasError();
  return s;
}

TEST(RouteOutputTest, TheKmlHasASegmentPerBreakAndAPointPerLinkedPoint) {
  RouteKml kml(QStringLiteral("Route <1>"), QStringLiteral("/opt/zv"), QStringLiteral("/data/shore.plt"));
  kml.AddLine(47.5, 9.5, 402, false);
  kml.AddLine(0, 0, 0, false);  // no coordinate for a line at 0, 0
  kml.AddLine(47.51, 9.5, 402, false);
  // The break closes Segment 1 after two coordinates, as the line at 0, 0 is left out, and opens
  // Segment 2 with this position.
  kml.AddLine(47.52, 9.5, 402, true);
  kml.AddLine(47.53, 9.5, 402, false);
  kml.EndLines();
  kml.AddPoint(-104.04, RouteLevelClass::kGreen, 47.5, 9.5, 402);
  kml.AddPoint(-0.04, RouteLevelClass::kRed, 47.53, 9.5, 402);
  const QByteArray bytes = kml.Finish();
  // The mark must be the very first bytes, ahead of the XML declaration.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns="))
      << bytes.left(60).toHex().toStdString();
  const KmlShape s = Parse(bytes);
  EXPECT_TRUE(s.wellFormed);
  EXPECT_EQ(s.ns, QStringLiteral("http://www.opengis.net/kml/2.2"));
  EXPECT_EQ(s.lineStrings, 2);
  EXPECT_EQ(s.points, 2);
  // A reference to a style that is not defined would leave the point without its coloured dot.
  for (const QString& u : s.used) EXPECT_TRUE(s.styles.count(u)) << u.toStdString();
  EXPECT_TRUE(s.names.contains(QStringLiteral("Route <1>")));
  EXPECT_TRUE(s.names.contains(QStringLiteral("shore.plt")));
  EXPECT_TRUE(s.names.contains(QStringLiteral("Segment 2")));
  EXPECT_TRUE(s.names.contains(QStringLiteral("-104.0 dBm")));
  EXPECT_TRUE(s.names.contains(QStringLiteral("-0.0 dBm"))) << "a level that rounds to zero keeps its sign";
  EXPECT_TRUE(bytes.contains("<href>/opt/zv/dot_g.png</href>"));
  // Longitude comes first, and the blank after the altitude separates one coordinate from the
  // next.
  EXPECT_TRUE(bytes.contains("9.5,47.52,402 \r\n"));
  // The last position of Segment 1 is not repeated at the start of Segment 2, so the track shows a
  // gap at the break.
  EXPECT_EQ(bytes.count("9.5,47.51,402 "), 1);

  // A job stopped while reading still leaves every element closed.
  RouteKml stopped(QStringLiteral("Route"), QStringLiteral("/opt/zv"), QStringLiteral("a.txt"));
  // EndLines is not called here, so Finish has to close the line placemark and add the points
  // folder itself.
  stopped.AddLine(47.5, 9.5, 0, false);
  const KmlShape t = Parse(stopped.Finish());
  EXPECT_TRUE(t.wellFormed);
  EXPECT_EQ(t.lineStrings, 1);
}

TEST(RouteOutputTest, TheRouteFileIsNeverItsOwnOutputAndAFailedWriteKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString route = dir.filePath(QStringLiteral("route.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(route, "47.5\t9.5\t0\r\n"));
  QString error;
  // The name differs from the route file's only in case and must be refused even where the file
  // system tells the two apart. The route file's text is read back below to show that nothing was
  // written.
  EXPECT_FALSE(WriteRouteOutput(dir.filePath(QStringLiteral("ROUTE.txt")), route, "x", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("ROUTE.txt"))) << error.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(route), QByteArray("47.5\t9.5\t0\r\n"));
  const QString out = dir.filePath(QStringLiteral("RouteData.txt"));
  ASSERT_TRUE(WriteRouteOutput(out, route, "old", &error));
  // The folder "none" does not exist, so the write fails and the error has to name the file.
  EXPECT_FALSE(WriteRouteOutput(dir.filePath(QStringLiteral("none/RouteData.txt")), route, "new", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("RouteData.txt")));
  EXPECT_EQ(testsupport::ReadWholeFile(out), QByteArray("old"));
}

// The level dots are linked by their paths in the program folder, which may
// hold characters an address reads as its own.
TEST(RouteOutputTest, TheDotsAreFoundInAProgramFolderOfAnyName) {
  // In a link, # starts a fragment, ? starts a query and % starts an escape. The folder a%20b has
  // those characters in its real name, so its percent sign must be escaped too, or the link would
  // lead to "a b".
  for (const char* folder : {"/opt/zv", "/opt/zv #2", "/home/u/100% plans", "/home/u/a%20b", "/tmp/why?"}) {
    SCOPED_TRACE(folder);
    RouteKml kml(QStringLiteral("Route"), QString::fromUtf8(folder), QStringLiteral("a.txt"));
    kml.AddLine(47.5, 9.5, 0, false);
    // The links are resolved back to file paths as seen from a KML in another folder, so they must
    // not depend on where the document is saved.
    const QStringList linked = testsupport::KmlLinkedFiles(kml.Finish(), QStringLiteral("/data/route.kml"));
    ASSERT_EQ(linked.size(), 3);
    // The constructor writes the three styles in the order r, g, y, and the links come back in
    // that order.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(linked[i].toStdString(),
                (QString::fromUtf8(folder) + QStringLiteral("/dot_%1.png").arg(QLatin1Char("rgy"[i]))).toStdString());
  }
}

}  // namespace
}  // namespace route
