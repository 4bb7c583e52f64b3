#include "overlays/vectorobjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "geodesy/transforms.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

using testing::PixelStandIn;

constexpr int32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TEST(VectorObjectFolders, TileFoldersRunLongitudeOuterLatitudeInner) {
  const GeoBox box{44.5f, 45.5f, 31.5f, 32.5f};
  const QStringList folders = VectorObjectFolders(QStringLiteral("/data/maps"), QStringLiteral("/opt/zv"), &box);
  EXPECT_EQ(folders, QStringList({"/opt/zv/object/", "/data/maps/", "/data/maps/object/E044/N31/",
                                  "/data/maps/object/E044/N32/", "/data/maps/object/E045/N31/",
                                  "/data/maps/object/E045/N32/"}));
  // Without corners only the two object folders are searched.
  EXPECT_EQ(VectorObjectFolders(QStringLiteral("/data/maps"), QStringLiteral("/opt/zv"), nullptr).size(), 2);
}

TEST(VectorObjectFolders, TileNamesAndRoots) {
  struct Case {
    int lon, lat;
    const char* name;
  } names[] = {{9, 47, "E009/N47/"}, {-1, -1, "W001/S01/"}, {180, 10, "W180/N10/"}, {-181, 0, "E179/N00/"},
               {0, -90, "E000/S90/"}};
  for (const Case& c : names) EXPECT_EQ(TileFolderName(c.lon, c.lat), QString::fromLatin1(c.name)) << c.lon;

  // "/data/maps" and "/data/maps/object/" share a root; a drive letter
  // stands for the program folder.
  struct Root {
    const char* drive;
    const char* root;
  } roots[] = {{"/data/maps", "/data/maps"}, {"/data/maps/object/", "/data/maps"}, {"/data/maps/OBJECT", "/data/maps"},
               {"\\data\\maps\\object\\", "/data/maps"}, {"C", "/opt/zv"}, {"C:\\", "/opt/zv"},
               {"D:\\maps\\object", "/opt/zv"}, {"/object", "/object"}};
  for (const Root& r : roots)
    EXPECT_EQ(ObjectTreeRoot(QString::fromLatin1(r.drive), QStringLiteral("/opt/zv")), QString::fromLatin1(r.root))
        << r.drive;
  // The default drive searches the program's object folder once.
  const GeoBox box{9.2f, 9.8f, 47.2f, 47.8f};
  EXPECT_EQ(VectorObjectFolders(QStringLiteral("C"), QStringLiteral("/opt/zv"), &box),
            QStringList({"/opt/zv/object/", "/opt/zv/object/E009/N47/"}));
}

// A map of the whole earth (the map dialog takes up to 19900 km) lists every
// tile folder once: 180° E and 180° W name the same column. (Its speed, once
// minutes when each folder was looked for in the list built so far, is
// bench/objects_bench's BM_ObjectFoldersWholeEarth.)
TEST(VectorObjectFolders, AWholeEarthPictureListsEachTileOnce) {
  const GeoBox earth{-180.0f, 180.0f, -90.0f, 90.0f};
  const QStringList folders = VectorObjectFolders(QStringLiteral("/data/maps"), QStringLiteral("/opt/zv"), &earth);
  ASSERT_EQ(folders.size(), 2 + 360 * 181);
  EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()).size(), folders.size());
  EXPECT_EQ(folders[2], QStringLiteral("/data/maps/object/W180/S90/"));
  EXPECT_EQ(folders.last(), QStringLiteral("/data/maps/object/E179/N90/"));
}

// A track file's bytes: the six header lines, then the points.
QByteArray Track(const char* style, const char* count, const char* points) {
  return QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n") +
         style + "\r\n" + count + "\r\n" + points;
}

class VectorObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::JobState() = 1;
    core::SetProgramFolderForTests(program_.path());
    drive_ = core::ProgramSettings().ObjectDrive;
    core::ProgramSettings().ObjectDrive = QStringLiteral(ZV_TESTDATA_DIR "/objecttree");
  }
  void TearDown() override {
    core::ProgramSettings().ObjectDrive = drive_;
    core::SetProgramFolderForTests(QString());
    core::ResetJobControl();
  }
  // Edit > drawing and objects > all, without the labels of the cities.
  void DrawAll(pictures::OverlayWindow* w, int16_t markers = 0) {
    for (int d = 0; d <= 9; ++d) {
      DrawVectorObjects(w, QStringLiteral("F%1*.plt").arg(d), -1, markers, sink);
      DrawVectorObjects(w, QStringLiteral("L%1*.plt").arg(d), 0, markers, sink);
    }
    DrawVectorObjects(w, QStringLiteral("*.dat"), 0, markers, sink);
  }
  static QPoint Pixel(const pictures::OverlayWindow& w, float lon, float lat) {
    float x = 0, y = 0;
    geodesy::ConvertGeoToPixel(FrameOf(w), lon, lat, x, y);
    return QPoint(int(x), int(y));
  }

  QTemporaryDir program_;
  QString drive_;
  core::JobControlSink sink;
  // 9 E to 10 E, 48 N to 47 N: a degree is 499 pixels.
  PixelStandIn picture_{500, 500, 9.0f, 48.0f, 10.0f, 47.0f};
};

TEST_F(VectorObjectsTest, TileTreeDrawsInLayerOrderWithMaskAsAnd) {
  DrawAll(&picture_);
  PixelStandIn& p = picture_;
  EXPECT_EQ(p.ColorAt(120, 120), kBlue);   // F0-lake, copy pen
  EXPECT_EQ(p.ColorAt(230, 230), kGreen);  // F1m-woods over white: its colour
  EXPECT_EQ(p.ColorAt(175, 175), 0);       // woods ANDed over the lake drawn before it
  EXPECT_EQ(p.ColorAt(374, 110), kRed);    // f1M-X.PLT, found by F1*.plt, mask over white
  EXPECT_EQ(p.ColorAt(250, 299), kRed);    // the road's first line
  EXPECT_EQ(p.ColorAt(250, 349), kRed);    // its second line after the break
  EXPECT_EQ(p.ColorAt(250, 324), kWhite);  // no line joins the two across the break
  EXPECT_EQ(p.ColorAt(250, 399), kWhite);  // L1-bad.plt: a header of two fields is skipped
  // The harbour label: its mark's left arm in the text colour, its text.
  const QPoint harbour = Pixel(p, 9.5f, 47.9f);
  EXPECT_EQ(p.ColorAt(harbour.x() - 2, harbour.y()), kRed);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"Harbour"});
  // One painter call a ring and a stroke, not one a point.
  int rings = 0, strokes = 0;
  for (const std::string& call : p.painted) {
    rings += call.rfind("ring", 0) == 0;
    strokes += call.rfind("stroke", 0) == 0;
  }
  EXPECT_EQ(rings, 3);
  EXPECT_EQ(strokes, 2);
}

TEST_F(VectorObjectsTest, NothingIsDrawnWithoutAJob) {
  core::JobState() = 0;
  DrawAll(&picture_);
  EXPECT_TRUE(picture_.painted.empty());
}

TEST_F(VectorObjectsTest, AFolderInThePatternDrawsItsFirstMatchOnly) {
  DrawVectorObjects(&picture_, QStringLiteral(ZV_TESTDATA_DIR "/objecttree/object/E009/N47/F*.plt"), -1, 0, sink);
  ASSERT_EQ(picture_.painted.size(), 1u);
  EXPECT_EQ(picture_.painted[0], "ring 5 cff0000 copy");  // F0-lake.plt, first by name
}

TEST_F(VectorObjectsTest, MarkersOnLineVertices) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("L1X-line00.plt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Track("0,1,0,x", "3", "47.5,9.2,1,0\r\n47.5,9.4,0,0\r\n47.5,9.6,0,0\r\n"));
  f.close();
  DrawVectorObjects(&picture_, f.fileName(), 0, -1, sink);
  int circles = 0;
  for (const std::string& call : picture_.painted) circles += call.rfind("circle", 0) == 0;
  EXPECT_EQ(circles, 6);  // two circles at each of the three vertices
  const QPoint v = Pixel(picture_, 9.4f, 47.5f);
  EXPECT_EQ(picture_.ColorAt(v.x(), v.y() - 3), 0);  // the black circle of radius 3, off the line
}

TEST_F(VectorObjectsTest, AFileTooLargeToReadIsSaidNamingIt) {
  // A route file chosen by name (the best-site dialog's Draw route) and one
  // found by a pattern in the object tree: over the bound each is left
  // undrawn, and the user is told which file and why.
  ASSERT_TRUE(QDir(program_.path()).mkdir(QStringLiteral("object")));
  QFile big(program_.filePath(QStringLiteral("object/L1X-route.plt")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(Track("0,1,0,x", "2", "47.5,9.2,1,0\r\n47.5,9.4,0,0\r\n"));
  ASSERT_TRUE(big.resize(kVectorFileByteLimit + 1));  // sparse
  big.close();
  for (const QString& pattern : {big.fileName(), QStringLiteral("L1*.plt")}) {
    testing::MessageRecorder messages;
    picture_.painted.clear();
    DrawVectorObjects(&picture_, pattern, 0, 0, sink);
    if (pattern == big.fileName()) {
      EXPECT_TRUE(picture_.painted.empty());  // the tree's own L1 files draw
    }
    ASSERT_EQ(messages.prompts.size(), 1u) << pattern.toStdString();
    EXPECT_EQ(messages.prompts[0], QDir::toNativeSeparators(big.fileName()) + QStringLiteral(": ") +
                                       core::ResolveText(editors::kLargerThan64MiB));
  }
}

struct TrackCase {
  const char* name;
  bool areas;
  QByteArray bytes;
  std::vector<std::string> painted;
};

TEST_F(VectorObjectsTest, TrackFileRules) {
  const TrackCase cases[] = {
      // A segment both of whose ends lie outside is not drawn, though it crosses.
      {"crossing segment", false, Track("0,1,255,x", "4", "47.5,8,1,0\n47.5,11,0,0\n47.5,9.5,0,0\n47.6,9.5,0,0\n"),
       {"stroke 3 c0000ff copy"}},
      // A ring none of whose vertices lies inside is not filled, though it covers the picture.
      {"covering ring", true, Track("0,1,255,x", "4", "49,8,1,0\n49,11,0,0\n46,11,0,0\n46,8,0,0\n"), {}},
      // Count 0: lines up to 9999 points, areas nothing.
      {"count 0 lines", false, Track("0,1,255,x", "0", "47.5,9.2,1,0\n47.5,9.4,0,0\n"), {"stroke 2 c0000ff copy"}},
      {"count 0 areas", true, Track("0,1,255,x", "0", "47.8,9.2,1,0\n47.8,9.4,0,0\n47.6,9.4,0,0\n"), {}},
      // Points beyond the count are not read.
      {"count 2", false, Track("0,1,255,x", "2", "47.5,9.2,1,0\n47.5,9.4,0,0\n47.5,9.6,0,0\n"),
       {"stroke 2 c0000ff copy"}},
      // A point line of two fields ends the points.
      {"short line", false, Track("0,1,255,x", "3", "47.5,9.2,1,0\n47.5,9.4\n47.5,9.6,0,0\n"), {}},
      // Line 5 needs three fields and numbers; line 6 one field.
      {"style of two fields", false, Track("0,1", "2", "47.5,9.2,1,0\n47.5,9.4,0,0\n"), {}},
      {"width not a number", false, Track("0,wide,255,x", "2", "47.5,9.2,1,0\n47.5,9.4,0,0\n"), {}},
      {"count of two fields", false, Track("0,1,255,x", "2,3", "47.5,9.2,1,0\n47.5,9.4,0,0\n"), {}},
      // Quoted fields are read as the CSV reader reads them.
      {"quoted", false, Track("0,\"2\",255,\"a, b\"", "2", "\"47.5\",9.2,1,0\n47.5,\"9.4\",0,0\n"),
       {"stroke 2 c0000ff copy"}},
      // Two rings in one area file: segment code 1 starts the second.
      {"two rings", true,
       Track("0,1,255,x", "6", "47.8,9.2,1,0\n47.8,9.4,0,0\n47.6,9.4,0,0\n47.5,9.2,1,0\n47.5,9.4,0,0\n47.3,9.4,0,0\n"),
       {"ring 3 c0000ff copy", "ring 3 c0000ff copy"}},
  };
  for (const TrackCase& c : cases) {
    picture_.painted.clear();
    DrawTrackObject(picture_, c.bytes, c.areas, false, false, sink);
    EXPECT_EQ(picture_.painted, c.painted) << c.name;
  }
}

// Numbers read from the bytes as the text functions read them: a sign, an
// exponent, blanks before and trailing text give the same points as the
// plain form.
TEST_F(VectorObjectsTest, NumberFormsGiveThePlainFormsPoints) {
  DrawTrackObject(picture_, Track("0,1,255,x", "3", "47.5,9.2,1,0\n47.25,9.4,0,0\n47.6,9.65,0,0\n"), false, false,
                  false, sink);
  ASSERT_EQ(picture_.strokes.size(), 1u);
  const auto plain = picture_.strokes[0].points;
  picture_.strokes.clear();
  DrawTrackObject(picture_,
                  Track("0,1,255,x", "3", "+4.75E+1, 9.2000,1,0\n 4725e-2,9.4m,0,0\n47.600,+.965e1,0,0\n"), false,
                  false, false, sink);
  ASSERT_EQ(picture_.strokes.size(), 1u);
  EXPECT_EQ(picture_.strokes[0].points, plain);
}

// A track an old Mac editor saved (lone CRs as line ends, no LF anywhere)
// is drawn as with LF, CR LF or CR CR LF; read as one line, its header was
// refused and nothing drawn.
TEST_F(VectorObjectsTest, EveryFormOfLineEndDrawsTheSameTrack) {
  const QByteArray lf =
      Track("0,1,255,x", "3", "47.5,9.2,1,0\n47.25,9.4,0,0\n47.6,9.65,0,0\n").replace("\r\n", "\n");
  DrawTrackObject(picture_, lf, false, false, false, sink);
  ASSERT_EQ(picture_.strokes.size(), 1u);
  const auto plain = picture_.strokes[0].points;
  for (const char* ending : {"\r", "\r\n", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    picture_.strokes.clear();
    DrawTrackObject(picture_, QByteArray(lf).replace("\n", ending), false, false, false, sink);
    ASSERT_EQ(picture_.strokes.size(), 1u);
    EXPECT_EQ(picture_.strokes[0].points, plain);
  }
}

// A track that counts longitudes from 0 to 360 is drawn where the same
// track counted east and west of Greenwich is: on a picture west of it and
// on one across it.
TEST_F(VectorObjectsTest, ATrackCountedTo360LiesWhereItsPlacesAre) {
  struct Case {
    const char* name;
    float west, east;
    const char* to360;
    const char* signedForm;
  } cases[] = {
      {"west of Greenwich", -10.0f, -9.0f, "47.5,350.2,1,0\n47.3,350.6,0,0\n", "47.5,-9.8,1,0\n47.3,-9.4,0,0\n"},
      {"across Greenwich", -0.5f, 0.5f, "47.5,359.8,1,0\n47.3,0.2,0,0\n", "47.5,-0.2,1,0\n47.3,0.2,0,0\n"},
  };
  for (const Case& c : cases) {
    PixelStandIn picture(500, 500, c.west, 48.0f, c.east, 47.0f);
    DrawTrackObject(picture, Track("0,1,255,x", "2", c.signedForm), false, false, false, sink);
    ASSERT_EQ(picture.strokes.size(), 1u) << c.name;
    const auto expected = picture.strokes[0].points;
    picture.strokes.clear();
    DrawTrackObject(picture, Track("0,1,255,x", "2", c.to360), false, false, false, sink);
    ASSERT_EQ(picture.strokes.size(), 1u) << c.name;
    EXPECT_EQ(picture.strokes[0].points, expected) << c.name;
  }
}

TEST_F(VectorObjectsTest, FarPointsArePulledIntoTheBand) {
  DrawTrackObject(picture_, Track("0,1,255,x", "2", "47.5,9.5,1,0\n47.5,20,0,0\n"), false, false, false, sink);
  ASSERT_EQ(picture_.strokes.size(), 1u);
  EXPECT_EQ(picture_.strokes[0].points.back().first, 599);  // W + 99
  picture_.strokes.clear();
  DrawTrackObject(picture_, Track("0,1,255,x", "2", "47.5,9.5,1,0\n60,9.5,0,0\n"), false, false, false, sink);
  ASSERT_EQ(picture_.strokes.size(), 1u);
  EXPECT_EQ(picture_.strokes[0].points.back().second, -100);
}

// A road or area reaching far beyond the picture is drawn where it lies up
// to the picture's edge. The picture is 9 E to 10 E, 48 N to 47 N, 499 pixels
// a degree; worked by hand: the line from 47.5 N 9.5 E (249.5, 249.5) to
// 46 N 12 E (1497, 998) leaves the right edge (x 499) at y 399.2, and the
// triangle of 47.5 N 9.5 E, 47.5 N 14 E and 43 N 9.5 E covers the lower right
// quarter whole (its long side, x + y = 2745, lies beyond the corner at 998).
// Its far points pulled into the band one axis at a time, the line ran to the
// picture's corner (x 499 at y 499) and the triangle's long side cut through
// the quarter (x + y = 848.5), its corner left empty.
TEST_F(VectorObjectsTest, ALineOrAreaReachingFarOutIsDrawnWhereItLiesToTheEdge) {
  DrawTrackObject(picture_, Track("0,1,255,x", "2", "47.5,9.5,1,0\n46,12,0,0\n"), false, false, false, sink);
  auto red = [&](int x, int y) { return picture_.ColorAt(x, y) == 0x0000FF; };
  EXPECT_TRUE(red(499, 398) || red(499, 399) || red(499, 400));
  EXPECT_FALSE(red(499, 499) || red(498, 498));
  PixelStandIn area(500, 500, 9.0f, 48.0f, 10.0f, 47.0f);
  DrawTrackObject(area, Track("0,1,255,x", "3", "47.5,9.5,1,0\n47.5,14,0,0\n43,9.5,0,0\n"), true, false, false, sink);
  for (const QPoint p : {QPoint(499, 499), QPoint(450, 480), QPoint(300, 300), QPoint(499, 260)})
    EXPECT_EQ(area.ColorAt(p.x(), p.y()), 0x0000FF) << p.x() << "," << p.y();
  EXPECT_NE(area.ColorAt(200, 200), 0x0000FF);
}

TEST_F(VectorObjectsTest, StopEndsTheFile) {
  testing::StoppingJobUi stop(1);
  core::BeginJob(1);
  DrawTrackObject(picture_, Track("0,1,255,x", "3", "47.5,9.2,1,0\n47.5,9.4,0,0\n47.5,9.6,0,0\n"), false, false, false, sink);
  EXPECT_TRUE(picture_.painted.empty());
  core::EndJob();
}

// A long track drawn with markers (about 10 us a point on a real picture:
// 9 s for 950,000 points) takes a Stop within a few thousand points, not at
// the next tenth of the track.
TEST_F(VectorObjectsTest, AStopIsTakenWithinAFewThousandPointsOfALongTrack) {
  constexpr int kPoints = 100000;
  QByteArray points;
  for (int i = 0; i < kPoints; ++i)
    points += "47.5," + QByteArray::number(9.1 + 0.8 * i / kPoints, 'f', 6) + (i == 0 ? ",1,0\n" : ",0,0\n");
  testing::StoppingJobUi stop(2);  // the first pump is the first point's progress
  core::BeginJob(1);
  DrawTrackObject(picture_, Track("0,1,255,x", QByteArray::number(kPoints).constData(), points.constData()), false,
                  false, true, sink);
  core::EndJob();
  int circles = 0;
  for (const std::string& call : picture_.painted) circles += call.rfind("circle", 0) == 0;
  EXPECT_GT(circles, 0);
  EXPECT_LE(circles / 2, 5000) << "points drawn before the stop was taken";
}

}  // namespace
}  // namespace overlays
