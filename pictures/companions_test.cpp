#include "pictures/companions.h"

#include <QDir>
#include <QPointF>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "core/texts.h"
#include "testsupport/kmllinks.h"

namespace pictures {
namespace {

PictureRecord MapPicture() {
  PictureRecord p;
  p.Pictype = kMapPicture;
  p.lon1 = 51.38889f, p.lat1 = 35.69444f, p.lon2 = 52.5f, p.lat2 = 35.69444f;
  p.lon3 = 52.5f, p.lat3 = 35.0f, p.lon4 = 51.38889f, p.lat4 = 35.0f;
  p.Source = QStringLiteral("tehran.map");
  p.Mapmode = 5, p.maxx = 3200.5f, p.minx = -12, p.light = 0.25f, p.con = 1.5f, p.bri = 2;
  p.c1 = 3, p.adjust = 4, p.city = 1, p.hmin = -20, p.hmax = 4100, p.hmoy = 1234.5f;
  p.ObjDrive = QStringLiteral("D:\\objects");
  return p;
}

TEST(Companions, InfoCoordinates) {
  struct Case { double value; bool latitude; const char* expected; };
  const Case cases[] = {
      {-0.5, true, "00.30.00S"},     {51.38889, false, "051.23.33E"}, {35.69444, true, "35.41.66N"},
      {-95.0, true, "90.00.00S"},    {-51.38889, false, "051.23.33W"},
      // Corners of a map across 180 keep their longitudes continuous: the
      // text names the place, so the letter follows the wrapped value.
      {190.0, false, "170.00.00W"},   {180.18, false, "179.49.20W"},  {-180.18, false, "179.49.20E"},
      {180.0, false, "180.00.00W"},   {-180.0, false, "180.00.00W"},
  };
  for (const Case& c : cases) EXPECT_EQ(InfoCoordinate(c.value, c.latitude), QLatin1String(c.expected)) << c.value;
}

TEST(Companions, InfoTitleIsCutToMin30AndLengthLess4) {
  const PictureRecord p = MapPicture();
  auto title = [&](const QString& name) {
    return QString::fromLatin1(EncodeInfoFile(p, name, QStringLiteral("Zavrel"))).split(QStringLiteral("\r\n"))[2];
  };
  EXPECT_EQ(title(QStringLiteral("abcdefghijklmnop.tif")), QStringLiteral("Zavrel - abcdefghijklmnop"));  // 20 chars: 16 kept
  EXPECT_EQ(title(QString(40, QLatin1Char('x'))).size(), 30);
  const QByteArray info = EncodeInfoFile(p, QStringLiteral("a.tif"), QStringLiteral("Zavrel"));
  EXPECT_TRUE(info.startsWith("35.41.66N, 051.23.33E\r\n35.00.00N, 052.30.00E\r\n"));
  EXPECT_TRUE(info.endsWith("\r\n"));
}

// A name whose character beyond the cut is written as two UTF-16 units (an
// emoji): the title stops before that character, whole, instead of keeping
// half of it, which the file's UTF-8 cannot hold and a reader gets as a
// replacement mark.
TEST(Companions, InfoTitleIsCutBeforeACharacterItCannotKeepWhole) {
  const PictureRecord p = MapPicture();
  const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA1");  // two UTF-16 units
  struct Case {
    int lettersBefore;  // name letters before the emoji; "Zavrel - " is 9 units
    QString title;
  };
  const QString x20(20, QLatin1Char('x'));
  for (const Case& c : {Case{20, QStringLiteral("Zavrel - ") + x20},      // emoji at units 29-30: dropped whole
                        Case{19, QStringLiteral("Zavrel - ") + x20.left(19) + emoji},  // at 28-29: kept whole
                        Case{21, QStringLiteral("Zavrel - ") + x20 + QLatin1Char('x')}}) {
    SCOPED_TRACE(c.lettersBefore);
    const QString name = QString(c.lettersBefore, QLatin1Char('x')) + emoji + QStringLiteral("yyyy.tif");
    const QByteArray info = EncodeInfoFile(p, name, QStringLiteral("Zavrel"));
    // Read back as the program reads its own text files (marked UTF-8 or
    // the code page).
    const QString title = core::DecodeMarkedText(info).text.split(QStringLiteral("\r\n"))[2];
    EXPECT_FALSE(title.contains(QChar(0xFFFD))) << title.toStdString();
    EXPECT_EQ(title.toStdString(), c.title.toStdString());
  }
}

TEST(Companions, MapDescriptionReadsBackWhole) {
  const PictureRecord p = MapPicture();
  const QByteArray bytes = EncodeDescriptionFile(p);
  const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 20);  // 19 lines and the empty rest after the last line end
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], "51.38889,35.69444");
  EXPECT_EQ(lines[5], "tehran.map");
  EXPECT_EQ(lines[18], "\"D:\\objects\"");
  const PictureDescription d = DecodeDescriptionFile(bytes);
  PictureRecord back;
  back.Pictype = d.Pictype;
  ApplyParameters(back, d.parameters, d.objectFolder);
  EXPECT_EQ(d.corners, (std::array<float, 8>{p.lon1, p.lat1, p.lon2, p.lat2, p.lon3, p.lat3, p.lon4, p.lat4}));
  EXPECT_EQ(d.Source, p.Source);
  EXPECT_EQ(back.Mapmode, 5);
  EXPECT_FLOAT_EQ(back.maxx, 3200.5f);
  EXPECT_FLOAT_EQ(back.minx, -12);
  EXPECT_EQ(back.c1, 3);
  EXPECT_EQ(back.city, 1);
  EXPECT_FLOAT_EQ(back.hmoy, 1234.5f);
  EXPECT_EQ(back.ObjDrive, p.ObjDrive);
}

// Corners and heights that need more than seven digits come back as the
// same singles: in seven a picture east of 100 degrees was moved up to 5 m
// off its own pixels on reopening.
TEST(Companions, FineCornersAndHeightsReadBackAsTheSameSingles) {
  PictureRecord p = MapPicture();
  p.lon1 = p.lon4 = 150.9592955f, p.lon2 = p.lon3 = 151.4592955f;
  p.lat1 = p.lat2 = -33.6188197f, p.lat3 = p.lat4 = -34.1188197f;
  p.hmoy = 58.2516f, p.light = 0.123456789f;
  const PictureDescription d = DecodeDescriptionFile(EncodeDescriptionFile(p));
  EXPECT_EQ(d.corners, (std::array<float, 8>{p.lon1, p.lat1, p.lon2, p.lat2, p.lon3, p.lat3, p.lon4, p.lat4}));
  PictureRecord back;
  back.Pictype = d.Pictype;
  ApplyParameters(back, d.parameters, d.objectFolder);
  EXPECT_EQ(back.hmoy, p.hmoy);
  EXPECT_EQ(back.light, p.light);
}

TEST(Companions, PerspectiveDescriptionHas18LinesAndReadsBackWhole) {
  PictureRecord p;
  p.Pictype = kPerspectivePicture;
  p.amplx = 1.5f, p.phi = 2, p.theta = 3, p.disto = 4, p.aper = 5, p.size = 6, p.ofx = 7, p.ofy = 8;
  p.w3 = 9, p.h3 = 10, p.q3 = 11, p.hmoy = 12.25f;
  const QByteArray bytes = EncodeDescriptionFile(p);
  EXPECT_EQ(bytes.count("\r\n"), 18);
  const PictureDescription d = DecodeDescriptionFile(bytes);
  PictureRecord back;
  back.Pictype = d.Pictype;
  ApplyParameters(back, d.parameters, d.objectFolder);
  EXPECT_FLOAT_EQ(back.amplx, 1.5f);
  EXPECT_FLOAT_EQ(back.q3, 11);
  EXPECT_FLOAT_EQ(back.hmoy, 12.25f);
}

TEST(Companions, DescriptionReaderKeepsWhatWasReadBeforeAFault) {
  struct Case { const char* name; QByteArray bytes; bool hasSource; float lat2; };
  const Case cases[] = {
      {"plain six lines", "0\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\nA, with comma\r\n", true, 4},
      {"numbers over blanks and line ends", "2 rest ignored\r\n1 2\r\n3\r\n4\r\n5 6 7 8\r\nsrc\r\n", true, 4},
      {"non-numeric corner ends the reading", "2\r\n1,2\r\n3,x\r\n", false, 0},
      {"a corner beyond a single's range ends it too", "2\r\n1,2\r\n3,5.1E+76\r\n5,6\r\n7,8\r\nsrc\r\n", false, 0},
      {"file ends after the corners", "2\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\n", false, 4},
  };
  for (const Case& c : cases) {
    const PictureDescription d = DecodeDescriptionFile(c.bytes);
    EXPECT_TRUE(d.hasType) << c.name;
    EXPECT_EQ(d.hasSource, c.hasSource) << c.name;
    EXPECT_FLOAT_EQ(d.corners[3], c.lat2) << c.name;
  }
  EXPECT_EQ(DecodeDescriptionFile("1,2\r\n0,0,0,0,0,0,0,0\r\nS\r\n5").parameters[0], 5);
  EXPECT_EQ(DecodeDescriptionFile("xyz\r\n").Pictype, 0);  // no leading number: 0
  EXPECT_FALSE(DecodeDescriptionFile("").hasType);
}

TEST(Companions, LineBreaksInSourceBecomeBlanksAndPersianPathsAreUtf8) {
  core::LoadLanguage();
  PictureRecord p;
  p.Source = QStringLiteral("two\r\nlines");
  const QByteArray plain = EncodeDescriptionFile(p);
  EXPECT_TRUE(plain.contains("\r\ntwo  lines\r\n"));
  EXPECT_EQ(DecodeDescriptionFile(plain).Source, QStringLiteral("two  lines"));

  p.Source = QString::fromUtf8("D:\\نقشه\\پژوهش.map");  // Persian letters code page 1256 holds
  EXPECT_FALSE(EncodeDescriptionFile(p).startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(DecodeDescriptionFile(EncodeDescriptionFile(p)).Source, p.Source);
  p.Source = QString::fromUtf8("D:\\۱۲ map");  // Persian digits it would turn into ASCII ones
  const QByteArray utf8 = EncodeDescriptionFile(p);
  EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(DecodeDescriptionFile(utf8).Source, p.Source);
}

TEST(Companions, CornerFileSheet12) {
  CornerFile c;
  QString error;
  ASSERT_TRUE(DecodeCornerFile("Sheet 12\r\n-51.25,35.75\r\n-51.5,35.5\r\n", &c, &error));
  EXPECT_EQ(c.Source, QStringLiteral("Sheet 12"));
  EXPECT_EQ(c.corners, (std::array<float, 8>{51.25f, 35.75f, 51.5f, 35.75f, 51.5f, 35.5f, 51.25f, 35.5f}));
  ASSERT_TRUE(DecodeCornerFile("S\n-1 2\n-3\n4 trailing words\n", &c, &error));
  EXPECT_FLOAT_EQ(c.corners[5], 4);
  // A chart across 180 runs on past it, its middle within 180: 178 E to 178 W
  // is 178 ... 182; 179.5 E to 176.5 W, mostly east of 180, is -180.5 ... -176.5.
  for (const auto& [text, west, east] : {std::tuple{"F\n-178,-16\n178,-19\n", 178.0f, 182.0f},
                                         {"F\n-179.5,-16\n176.5,-19\n", -180.5f, -176.5f}}) {
    ASSERT_TRUE(DecodeCornerFile(text, &c, &error)) << text;
    EXPECT_EQ(c.corners, (std::array<float, 8>{west, -16, east, -16, east, -19, west, -19})) << text;
  }
  EXPECT_FALSE(DecodeCornerFile("Sheet\r\n-51.25,35.75\r\n", &c, &error));
  EXPECT_FALSE(DecodeCornerFile("Sheet\r\n-51.25,north\r\n-51.5,35.5\r\n", &c, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A corner file an editor saved as UTF-16 (the "Unicode" form it offers for
// a Persian sheet name) is read as that text; it was refused as a corner
// file without its first corner.
TEST(Companions, CornerFileSavedAsUtf16) {
  const QString text = QStringLiteral(u"برگ ۱۲\r\n-51.25,35.75\r\n-51.5,35.5\r\n");
  for (const QStringConverter::Encoding e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    CornerFile c;
    QString error;
    const QByteArray bytes = (e == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(QStringEncoder(e)(text));
    ASSERT_TRUE(DecodeCornerFile(bytes, &c, &error)) << error.toStdString();
    EXPECT_EQ(c.Source, QStringLiteral(u"برگ ۱۲"));
    EXPECT_EQ(c.corners, (std::array<float, 8>{51.25f, 35.75f, 51.5f, 35.75f, 51.5f, 35.5f, 51.25f, 35.5f}));
  }
}

// A description or corner file an old Mac editor saved (lone CRs as line
// ends, no LF at all), in the code page or as UTF-16, reads as it does with
// CR LF or LF; read as one line, a description gave its type alone (no
// corners, no source) and a corner file was refused without its first corner.
TEST(Companions, EveryFormOfLineEndReadsTheSameCompanions) {
  const QByteArray description = EncodeDescriptionFile(MapPicture());
  const QString corners = QStringLiteral(u"برگ 12\r\n-51.25,35.75\r\n-51.5,35.5\r\n");
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    const PictureDescription d = DecodeDescriptionFile(QByteArray(description).replace("\r\n", ending));
    EXPECT_EQ(d.Source, QStringLiteral("tehran.map"));
    EXPECT_EQ(d.corners[2], 52.5f);
    EXPECT_FLOAT_EQ(d.parameters[1], 3200.5f);
    EXPECT_EQ(d.objectFolder, QStringLiteral("D:\\objects"));
    const QString text = QString(corners).replace(QStringLiteral("\r\n"), QLatin1String(ending));
    for (const QByteArray& bytes :
         {core::WideToCodePage(text), QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text))}) {
      CornerFile c;
      QString error;
      ASSERT_TRUE(DecodeCornerFile(bytes, &c, &error)) << error.toStdString();
      EXPECT_EQ(c.Source, QStringLiteral(u"برگ 12"));
      EXPECT_EQ(c.corners, (std::array<float, 8>{51.25f, 35.75f, 51.5f, 35.75f, 51.5f, 35.5f, 51.25f, 35.5f}));
    }
  }
}

TEST(Companions, TiepointKmlAndTagTexts) {
  PictureRecord p = MapPicture();
  const QByteArray geo = EncodeTiepointFile(p, QStringLiteral("area.tif"), 400, 300);
  EXPECT_EQ(geo, "#FILENAME\tarea.tif\r\nURL\tarea.tif\r\nTIEPOINT\t0\t0\t 51.38889\t 35.69444\r\n"
                 "TIEPOINT\t399\t299\t 52.5\t 35\r\n");
  p.Source.clear();
  const QByteArray kml = EncodeOverlayKml(p, QStringLiteral("a&b.tif"), 400, 300);
  EXPECT_TRUE(kml.startsWith("\xEF\xBB\xBF<?xml"));
  EXPECT_TRUE(kml.contains("\r\n<GroundOverlay><name>a&amp;b.tif</name><color>88ffffff</color><Icon>\r\n"));
  EXPECT_TRUE(kml.contains(
      "<north> 35.6956002034471</north>\r\n<south> 34.9988387308791</south>\r\n<east> 52.5013923692823</east>\r\n"
      "<west> 51.3874969434619</west>"))
      << kml.toStdString();
  const QList<QByteArray> tag = EncodeGeoTiffTags(p, 400, 300).split('\n');
  ASSERT_EQ(tag.size(), 18);
  EXPECT_EQ(tag[5], "0    0     0");
  EXPECT_EQ(tag[6], " 51.3874969434619     35.6956002034471     0");
  EXPECT_TRUE(tag[8].startsWith(" 0.00278473"));
  EXPECT_EQ(tag[16], "End_Of_Geotiff.");
  EXPECT_EQ(ShortForm(-0.5), QStringLiteral("-0.5"));
  EXPECT_EQ(ShortForm(0), QStringLiteral(" 0"));
}

// The info and tie-point files name the image: a name the code page holds
// stays code page text; one it cannot hold exactly (the Persian yeh, which
// the code page only fits to the Arabic one, a sign outside it) is written
// as UTF-8 behind its mark, so the name read from the file is the image's.
TEST(Companions, InfoAndTiepointFilesNameTheImageAsItIsNamed) {
  const PictureRecord p = MapPicture();
  struct Case {
    const char16_t* name;
    bool marked;
  };
  const Case cases[] = {{u"area.tif", false}, {u"نقشه.png", false}, {u"یک.png", true}, {u"\U0001F4E1 site.png", true}};
  for (const Case& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    const QByteArray geo = EncodeTiepointFile(p, name, 400, 300);
    const QByteArray info = EncodeInfoFile(p, name, QStringLiteral("Zavrel"));
    // The info file's title keeps the name without its extension.
    for (const auto& [bytes, named] : {std::pair(geo, name), std::pair(info, name.chopped(4))}) {
      EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.marked) << name.toStdString();
      const QString text = c.marked ? QString::fromUtf8(bytes.mid(3)) : core::CodePageToWide(bytes);
      EXPECT_TRUE(text.contains(named)) << name.toStdString() << ": " << text.toStdString();
    }
    EXPECT_TRUE(geo.contains("\r\nTIEPOINT\t399\t299\t 52.5\t 35\r\n"));
  }
}

// The overlay links its image by the image's file name beside it, which
// may hold characters an address reads as its own.
TEST(Companions, TheOverlayFindsItsImageWhateverItsNameHolds) {
  const PictureRecord p = MapPicture();
  for (const char* name : {"area.png", "plan #2.png", "100% cover.png", "cover%20a.png", "why?.png", "a&b 'c'.png",
                           "\xd9\x86\xd9\x82\xd8\xb4\xd9\x87 1.png"}) {
    SCOPED_TRACE(name);
    const QString file = QString::fromUtf8(name);
    const QStringList linked =
        testsupport::KmlLinkedFiles(EncodeOverlayKml(p, file, 400, 300), QStringLiteral("/data/maps/area.kml"));
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].toStdString(), (QStringLiteral("/data/maps/") + file).toStdString());
  }
}

// The picture's corners are the centres of its corner pixels (pixel (0, 0)
// lies on lon1, lat1); the KML box and the GeoTIFF's area tie name the
// image's outer edges, half a pixel beyond them.
TEST(Companions, OverlayAndGeoTiffNameTheEdgesHalfAPixelBeyondTheCornerPixels) {
  struct Case {
    const char* name;
    float west, north, east, south;
    int32_t width, height;
    const char* kml;           // the four bounds
    const char *tie, *scale;   // the tag file's lines 7 and 9
  };
  const Case cases[] = {
      {"a degree over 401 x 201", 51, 36, 52, 35, 401, 201,
       "<north> 36.0025</north>\r\n<south> 34.9975</south>\r\n<east> 52.00125</east>\r\n<west> 50.99875</west>",
       " 50.99875     36.0025     0", " 0.0025     0.005     0"},
      // A box beyond the poles is no KML box: its latitudes stop at them.
      {"the whole earth", -180, 90, 180, -90, 361, 181,
       "<north> 90</north>\r\n<south>-90</south>\r\n<east> 180.5</east>\r\n<west>-180.5</west>",
       "-180.5     90.5     0", " 1     1     0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecord p;
    p.Pictype = kMapPicture;
    p.lon1 = p.lon4 = c.west, p.lon2 = p.lon3 = c.east;
    p.lat1 = p.lat2 = c.north, p.lat3 = p.lat4 = c.south;
    EXPECT_TRUE(EncodeOverlayKml(p, QStringLiteral("a.tif"), c.width, c.height).contains(c.kml));
    const QList<QByteArray> tag = EncodeGeoTiffTags(p, c.width, c.height).split('\n');
    ASSERT_EQ(tag.size(), 18);
    EXPECT_EQ(tag[5], "0    0     0");
    EXPECT_EQ(tag[6], c.tie);
    EXPECT_EQ(tag[8], c.scale);
  }
}

// A picture turned upside down (by half a turn, or its corners typed so) has
// its first corner at the south-east. A KML box names its north, south, east
// and west edges as such, and a turn about its middle (counter-clockwise):
// such a picture is the box of the same ground turned by 180 degrees. North
// up, no turn is written.
TEST(Companions, AnOverlayOfAPictureTurnedUpsideDownIsItsBoxTurnedByHalfATurn) {
  const char* box = "<north> 36.0025</north>\r\n<south> 34.9975</south>\r\n<east> 52.00125</east>\r\n"
                    "<west> 50.99875</west>";
  const struct {
    const char* name;
    float lon1, lat1, lon3, lat3;
    bool turned;
  } cases[] = {{"north up", 51, 36, 52, 35, false}, {"turned by half a turn", 52, 35, 51, 36, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecord p;
    p.Pictype = kQuadPicture;
    p.lon1 = p.lon4 = c.lon1, p.lon2 = p.lon3 = c.lon3;
    p.lat1 = p.lat2 = c.lat1, p.lat3 = p.lat4 = c.lat3;
    ASSERT_TRUE(WantsOverlay(p));
    const QByteArray kml = EncodeOverlayKml(p, QStringLiteral("a.tif"), 401, 201);
    EXPECT_TRUE(kml.contains(box)) << kml.toStdString();
    EXPECT_EQ(kml.contains("</west>\r\n<rotation>180</rotation>\r\n</LatLonBox>"), c.turned) << kml.toStdString();
    EXPECT_EQ(kml.contains("<rotation>"), c.turned);
  }
}

// Far from Greenwich a fine picture's half pixel lies in the eighth or ninth
// significant digit of its edges: read back, the overlay box and the
// GeoTIFF's tie and scale still put the corner pixels' centres on the
// corners, within a hundredth of a pixel.
TEST(Companions, TheEdgesOfAFinePictureFarFromGreenwichKeepTheHalfPixel) {
  struct Case { float west, north, east, south; int32_t width, height; };
  const Case cases[] = {{170.125f, 35.5f, 170.25f, 35.375f, 1001, 1001},
                        {-122.5f, 37.875f, -122.375f, 37.8125f, 2001, 501}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.west);
    PictureRecord p;
    p.Pictype = kMapPicture;
    p.lon1 = p.lon4 = c.west, p.lon2 = p.lon3 = c.east;
    p.lat1 = p.lat2 = c.north, p.lat3 = p.lat4 = c.south;
    const double dx = (double(c.east) - c.west) / (c.width - 1), dy = (double(c.north) - c.south) / (c.height - 1);
    const QString kml = QString::fromUtf8(EncodeOverlayKml(p, QStringLiteral("a.tif"), c.width, c.height));
    auto bound = [&](const char* name) {
      const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(name)));
      return re.match(kml).captured(1).toDouble();
    };
    const double west = bound("west"), east = bound("east"), north = bound("north"), south = bound("south");
    const double boxX = (east - west) / c.width, boxY = (north - south) / c.height;
    EXPECT_NEAR(west + boxX / 2, c.west, dx / 100) << kml.toStdString();
    EXPECT_NEAR(east - boxX / 2, c.east, dx / 100) << kml.toStdString();
    EXPECT_NEAR(north - boxY / 2, c.north, dy / 100) << kml.toStdString();
    EXPECT_NEAR(south + boxY / 2, c.south, dy / 100) << kml.toStdString();
    const QList<QByteArray> tag = EncodeGeoTiffTags(p, c.width, c.height).split('\n');
    ASSERT_EQ(tag.size(), 18);
    const QList<QByteArray> tie = tag[6].simplified().split(' '), scale = tag[8].simplified().split(' ');
    const double tieX = tie[0].toDouble(), tieY = tie[1].toDouble(), sx = scale[0].toDouble(), sy = scale[1].toDouble();
    EXPECT_NEAR(tieX + sx / 2, c.west, dx / 100) << tag[6].toStdString();
    EXPECT_NEAR(tieX + (c.width - 0.5) * sx, c.east, dx / 100) << tag[6].toStdString();
    EXPECT_NEAR(tieY - sy / 2, c.north, dy / 100) << tag[6].toStdString();
    EXPECT_NEAR(tieY - (c.height - 0.5) * sy, c.south, dy / 100) << tag[6].toStdString();
  }
}

// A GIS places a GeoTIFF by its model transformation when it has one, else
// by its tie and pixel scale, taking the scale as north up whatever its
// sign (the common reading: most files with a negative y scale meant north
// up). Gives the longitude and latitude of a raster point (pixel is area).
struct GisPlacing {
  double x0 = 0, xCol = 0, xRow = 0, y0 = 0, yCol = 0, yRow = 0;
  QPointF At(double column, double row) const {
    return {x0 + column * xCol + row * xRow, y0 + column * yCol + row * yRow};
  }
};

GisPlacing PlacingOf(const QByteArray& tagText) {
  const QList<QByteArray> lines = tagText.split('\n');
  auto numbers = [&](qsizetype i) {
    QList<double> v;
    for (const QByteArray& n : lines.value(i).simplified().split(' ')) v << n.toDouble();
    return v;
  };
  GisPlacing g;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith("ModelTransformationTag (4,4):")) {
      const QList<double> a = numbers(i + 1), b = numbers(i + 2);
      return {a.value(3), a.value(0), a.value(1), b.value(3), b.value(0), b.value(1)};
    }
    if (lines[i].startsWith("ModelTiepointTag (2,3):")) {
      const QList<double> tie = numbers(i + 2);
      g.x0 = tie.value(0), g.y0 = tie.value(1);
    }
    if (lines[i].startsWith("ModelPixelScaleTag (1,3):")) {
      const QList<double> scale = numbers(i + 1);
      g.xCol = scale.value(0), g.yRow = -std::fabs(scale.value(1));
    }
  }
  return g;
}

// Read by a GIS, the saved GeoTIFF puts each corner pixel's centre on the
// corner the program shows there, whichever way up the picture is.
TEST(Companions, AGisPlacesTheGeoTiffWhereTheProgramShowsItWhicheverWayUp) {
  struct Case {
    const char* name;
    float lon1, lat1, lon3, lat3;  // top-left and bottom-right corner pixels
  };
  const Case cases[] = {
      {"north up", 51, 36, 52, 35},
      {"north at the bottom", 51, 35, 52, 36},
      {"turned half a turn", 52, 35, 51, 36},
      {"east on the left", 52, 36, 51, 35},
  };
  const int32_t width = 401, height = 201;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecord p;
    p.Pictype = kMapPicture;
    p.lon1 = p.lon4 = c.lon1, p.lon2 = p.lon3 = c.lon3;
    p.lat1 = p.lat2 = c.lat1, p.lat3 = p.lat4 = c.lat3;
    const QByteArray tag = EncodeGeoTiffTags(p, width, height);
    const GisPlacing g = PlacingOf(tag);
    const QPointF topLeft = g.At(0.5, 0.5), bottomRight = g.At(width - 0.5, height - 0.5);
    EXPECT_NEAR(topLeft.x(), c.lon1, 1e-9) << tag.toStdString();
    EXPECT_NEAR(topLeft.y(), c.lat1, 1e-9) << tag.toStdString();
    EXPECT_NEAR(bottomRight.x(), c.lon3, 1e-9) << tag.toStdString();
    EXPECT_NEAR(bottomRight.y(), c.lat3, 1e-9) << tag.toStdString();
    EXPECT_TRUE(tag.endsWith("End_Of_Keys.\nEnd_Of_Geotiff.\n"));
  }
}

TEST(Companions, OverlayOnlyForAGeoreferencedRectangleWithExtent) {
  PictureRecord p = MapPicture();
  EXPECT_TRUE(WantsOverlay(p));
  p.Pictype = kQuadPicture;
  EXPECT_TRUE(WantsOverlay(p));
  p.Pictype = kPlainPicture;
  EXPECT_FALSE(WantsOverlay(p));
  PictureRecord zero;
  zero.Pictype = kQuadPicture;
  EXPECT_TRUE(IsLatLonRectangle(zero));
  EXPECT_FALSE(WantsOverlay(zero));  // corners all 0 made a KML at 0, 0
  p = MapPicture();
  p.lat2 += 0.01f;  // not a rectangle
  EXPECT_FALSE(WantsOverlay(p));
}

// The GeoTIFF tool runs in the program folder, so the names it gets must not
// depend on the current folder; a name beginning with '-' must not read as
// one of its options.
TEST(Companions, GeoTiffToolGetsWholeNames) {
  QTemporaryDir program, work;
  ASSERT_TRUE(program.isValid() && work.isValid());
  const QString tool = QDir(program.path()).filePath(QStringLiteral("geotifcp"));
  const QString record = QDir(program.path()).filePath(QStringLiteral("args.txt"));
  {
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$(dirname \"$0\")/args.txt\"\n");
  }
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  const QString name = QStringLiteral("-x; a & b.tif");
  const CompanionResult r = WriteCompanionFiles(MapPicture(), name, name, 40, 30, program.path(), QStringLiteral("T"));
  QDir::setCurrent(before);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(record) && waited.elapsed() < 5000) QThread::msleep(20);
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the tool was not started";
  const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QDir dir(work.path());
  const QStringList expected{QStringLiteral("-g"), dir.filePath(QStringLiteral("-x; a & b.tag")), dir.filePath(name),
                             dir.filePath(QStringLiteral("-x; a & b_geo.tif"))};
  EXPECT_EQ(args.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(r.geoTiffOutput.toStdString(), expected.last().toStdString());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("-x; a & b.tag"))));
}

}  // namespace
}  // namespace pictures
