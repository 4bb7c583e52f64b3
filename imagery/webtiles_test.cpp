/*
 * Checks the tile arithmetic against fixed numbers and complete request strings, without any
 * network or file access. The first tests follow a picture frame through its area to grid rows and
 * columns, then from a cell back to its box. The later ones cover keys, the file name and request
 * of the tile kinds, the local archive, number formatting and the cache rules. Hosts and the
 * file-exists answer are made up in the tests; the one piece of shared state touched is Qt's
 * default locale, which its test puts back.
 */
#include "imagery/webtiles.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace imagery {
namespace {

// Corners run clockwise from the north-west: 1 and 2 on the north side, 3 and 4 on the south. Note
// the argument order west, north, east, south. Width and height play no part in the tile area.
geodesy::PictureFrame Rectangle(float west, float north, float east, float south, int32_t w = 500, int32_t h = 500) {
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = f.lon4 = west;
  f.lon2 = f.lon3 = east;
  f.lat1 = f.lat2 = north;
  f.lat3 = f.lat4 = south;
  f.width = w;
  f.height = h;
  return f;
}

// The demo project's picture.
const geodesy::PictureFrame kDemo = Rectangle(9.167316f, 47.67497f, 9.832684f, 47.22503f);

// The ranges are inclusive. For the demo at zoom 10 the longitudes give 538.08 and 539.97, hence
// columns 538 to 539. In the last case 182 degrees must stay column 8 rather than wrap to 0, or
// the range would run backwards.
TEST(WebTiles, GridRangesOverPictures) {
  struct Case {
    const char* name;
    geodesy::PictureFrame frame;
    int16_t zoom;
    int32_t northRow, southRow, westColumn, eastColumn;
  } const cases[] = {
      // The equator lies on the border of rows 1 and 2; row 2 is taken.
      {"z 2 from 170 W to 10 W and 0 to 60 N", Rectangle(-170, 60, -10, 0), 2, 1, 2, 0, 1},
      {"demo at z 10", kDemo, 10, 357, 359, 538, 539},
      {"demo at z 11", kDemo, 11, 714, 718, 1076, 1079},
      {"across 180 degrees", Rectangle(178, 10, 182, 5), 3, 3, 3, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TileRange r = TileRangeFor(PictureTileArea(c.frame), c.zoom);
    EXPECT_EQ(r.northRow, c.northRow);
    EXPECT_EQ(r.southRow, c.southRow);
    EXPECT_EQ(r.westColumn, c.westColumn);
    EXPECT_EQ(r.eastColumn, c.eastColumn);
  }
}

TEST(WebTiles, RowsBeyondTheGridAreNegative) {
  // The clamped north limit and anything north of about 85.06 degrees.
  EXPECT_LT(TileRow(89.99999, 5), 0);
  // The grid ends near 85.0511 degrees. This latitude lies only about 0.009 of a row above it, so
  // rounding toward zero instead of down would wrongly give row 0.
  EXPECT_LT(TileRow(85.06, 5), 0);
  EXPECT_EQ(TileRow(85.05, 5), 0);
  const TileArea a = PictureTileArea(Rectangle(0, 95, 1, 86));
  EXPECT_FLOAT_EQ(a.north, 89.99999f);
  // South is 86 degrees and is not clamped, yet it is above the grid as well, so even the
  // southernmost row is negative.
  EXPECT_LT(TileRangeFor(a, 4).southRow, 0);
}

TEST(WebTiles, CellBoxes) {
  // The hosts stay empty because only boxes and columns are checked here.
  const TileServersConfig servers;
  const WebTile border = ComputeWebTile(kOpenStreetMap, 10, 358, 539, servers);
  // 539 / 1024 * 360 - 180 is exactly representable as a float, so no tolerance is needed.
  EXPECT_DOUBLE_EQ(border.West, 9.4921875);
  // Looser than the next check because this edge is the sum of two floats, while TileRowNorth
  // answers in double.
  EXPECT_NEAR(border.South + border.LatSpan, 47.5172007, 1e-5);  // north edge of row 358
  EXPECT_NEAR(TileRowNorth(358, 10), 47.5172007, 1e-7);
  // A cell beyond 180 degrees is placed east of it and named by its wrapped column.
  const WebTile east = ComputeWebTile(kOpenStreetMap, 3, 3, 8, servers);
  EXPECT_EQ(east.WrappedColumn, 0);
  EXPECT_FLOAT_EQ(east.West, 180);
  EXPECT_FLOAT_EQ(east.LonSpan, 45);
  EXPECT_EQ(ComputeWebTile(kOpenStreetMap, 3, 3, -1, servers).WrappedColumn, 7);
  // Row 2 at z 2 runs from the equator south.
  const WebTile equator = ComputeWebTile(kOpenStreetMap, 2, 2, 0, servers);
  EXPECT_NEAR(equator.South + equator.LatSpan, 0, 1e-6);
  EXPECT_NEAR(equator.South, -66.51326, 1e-4);
}

TEST(WebTiles, KeysFollowTheTileSystem) {
  EXPECT_EQ(QuadKey(5, 3, 3, false), QStringLiteral("213"));
  // The same digits 2, 1, 3 looked up in the letters q r t s.
  EXPECT_EQ(QuadKey(5, 3, 3, true), QStringLiteral("trs"));
  EXPECT_EQ(QuadKey(0, 1, 1, true), QStringLiteral("r"));
  EXPECT_EQ(QuadKey(1, 0, 1, false), QStringLiteral("2"));
  // At zoom 0 there are no bits to read, so the key is empty whatever the row and column.
  EXPECT_EQ(QuadKey(5, 3, 0, false), QString());
  // A key of no characters leaves the cell without name or request.
  const WebTile none = ComputeWebTile(kVirtualEarthAerial, 0, 0, 0, TileServersConfig{});
  EXPECT_TRUE(none.Key.isEmpty());
  EXPECT_TRUE(none.Request.isEmpty());
}

TEST(WebTiles, EveryKindsNameAndRequest) {
  TileServersConfig s;
  s.OpenStreetMapHost = QStringLiteral("osm.localhost:81");
  s.VirtualEarthHost = QStringLiteral("ve.localhost:82");
  s.GoogleMapHost = QStringLiteral("gm.localhost:83");
  s.WmsHost = QStringLiteral("wms.localhost:84");
  s.NationalMapHost = QStringLiteral("nm.localhost:85");
  const QString wms = QStringLiteral(
      "http://wms.localhost:84/wms-bin/wms.cgi?VERSION=1.1.2&REQUEST=GetMap&SRS=EPSG:4326&WIDTH=256&HEIGHT=256"
      "&FORMAT=image/");
  // Box of row 2, column 3 at zoom 2: 3 / 4 * 360 - 180 = 90 for the west edge and 90 degrees of
  // width. The north edge is the equator and must print as a plain 0.
  const QString box = QStringLiteral("&BBOX=90,-66.51326,180,0&BGCOLOR=0xFFFFFF&TRANSPARENT=FALSE&QUALITY=HIGH");
  // Kind 12 is not in the enum and must give the same result as kind 3. Column 5 of kind 6 at zoom
  // 2 wraps to 1, so it repeats the request of the line before it. The National Map addresses put
  // row before column, unlike OpenStreetMap.
  struct Case {
    int16_t kind;
    int16_t zoom;
    int32_t row, column;
    QString fileName, request;
  } const cases[] = {
      {1, 3, 5, 3, "r213.png", "http://r2.ortho.tiles.ve.localhost:82/tiles/r213.png?g=1"},
      {2, 3, 5, 3, "h213.jpeg", "http://h2.ortho.tiles.ve.localhost:82/tiles/h213.jpeg?g=1"},
      {3, 3, 5, 3, "a213.jpeg", "http://a2.ortho.tiles.ve.localhost:82/tiles/a213.jpeg?g=1"},
      {12, 3, 5, 3, "a213.jpeg", "http://a2.ortho.tiles.ve.localhost:82/tiles/a213.jpeg?g=1"},
      {5, 3, 5, 3, "trs.jpeg", "http://mt.gm.localhost:83/vt/lyrs=s&x=3&y=5&z=3"},
      {17, 3, 5, 3, "trs.png", "http://mt0.gm.localhost:83/vt/lyrs=r&x=3&y=5&z=3"},
      {6, 2, 1, 1, "1.png", "http://osm.localhost:81/2/1/1.png"},
      {6, 2, 1, 5, "1.png", "http://osm.localhost:81/2/1/1.png"},
      {15, 12, 1234, 2345, "1234.jpg",
       "http://nm.localhost:85/arcgis/rest/services/USGSTopo/MapServer/tile/12/1234/2345"},
      {16, 12, 1234, 2345, "1234.jpg",
       "http://nm.localhost:85/arcgis/rest/services/USGSImageryOnly/MapServer/tile/12/1234/2345"},
      {9, 2, 2, 3, "31.jpeg", wms + "jpeg&LAYERS=CANIMAGE:CANIMAGE/CANIMAGE" + box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const WebTile t = ComputeWebTile(c.kind, c.zoom, c.row, c.column, s);
    EXPECT_EQ(t.FileName, c.fileName);
    EXPECT_EQ(t.Request, c.request);
  }
  // Kind 4 names its place-name layer by the zoom.
  const QString layers = ComputeWebTile(4, 10, 300, 200, s).Request;
  EXPECT_TRUE(layers.contains(QStringLiteral("FORMAT=image/gif&LAYERS=VEGETATION_2:BNDT_50K/NTDB_50K,")));
  EXPECT_TRUE(layers.contains(QStringLiteral("LIGN_TRANSMISSION_1:BNDT_50K/NTDB_50K&BBOX=")));
  EXPECT_FALSE(layers.contains(QStringLiteral("TOPONYME")));
  EXPECT_TRUE(ComputeWebTile(4, 11, 600, 400, s).Request.contains(QStringLiteral(",TOPONYME_0:BNDT_250K/NTDB_250K&BBOX=")));
  EXPECT_TRUE(ComputeWebTile(4, 14, 4800, 3200, s).Request.contains(QStringLiteral(",TOPONYME_0:BNDT_50K/NTDB_50K&BBOX=")));
}

TEST(WebTiles, ALocalArchiveIsReadByPath) {
  TileServersConfig s;
  // No closing slash here, so the expected paths also show that one is added.
  s.VirtualEarthHost = QStringLiteral("/tiles/ve");
  const auto none = [](const QString&) { return false; };
  // Answers yes for the flat path alone, so the second request shows that exactly this path was
  // asked for.
  const auto flat = [](const QString& p) { return p == QLatin1String("/tiles/ve/a213.jpeg"); };
  EXPECT_EQ(ComputeWebTile(3, 3, 5, 3, s, none).Request, QStringLiteral("/tiles/ve/3/3/a213.jpeg"));
  EXPECT_EQ(ComputeWebTile(3, 3, 5, 3, s, flat).Request, QStringLiteral("/tiles/ve/a213.jpeg"));
  // Only the first letter decides, so a drive letter marks a folder and a capital V still marks a
  // host.
  EXPECT_TRUE(VirtualEarthIsArchive(QStringLiteral("C:\\tiles")));
  EXPECT_FALSE(VirtualEarthIsArchive(QStringLiteral("Virtualearth.example")));
}

TEST(WebTiles, WmsNumbersHaveSevenDigitsAPointAndNoExponent) {
  // A default-constructed QLocale copies the current default, kept here for restoring at the end.
  const QLocale before;
  // German writes a decimal comma, which in a BBOX would read as a separator between numbers.
  QLocale::setDefault(QLocale(QLocale::German));
  // Zeros before the first significant digit do not count toward the seven, as 0.00001234567
  // shows. The literal -179.9999999f is already -180 once stored as a float.
  struct Case {
    float value;
    const char* text;
  } const cases[] = {
      {9.4921875f, "9.492188"}, {-75.9375f, "-75.9375"}, {47.5172007f, "47.5172"}, {0.0f, "0"},
      {-0.0f, "0"},             {180.0f, "180"},         {0.00001234567f, "0.00001234567"},
      {-179.9999999f, "-180"},  {123.45678f, "123.4568"},
  };
  // EXPECT lets the loop go on after a mismatch; an ASSERT would leave the test before the
  // process-wide locale is restored.
  for (const Case& c : cases) EXPECT_EQ(WmsNumber(c.value), QLatin1String(c.text)) << c.value;
  QLocale::setDefault(before);
}

TEST(WebTiles, KindsCacheAndStoreRules) {
  EXPECT_EQ(TileKindFor(15).extraLevel, QStringLiteral("r"));
  EXPECT_EQ(TileKindFor(16).extraLevel, QStringLiteral("a"));
  EXPECT_EQ(TileKindFor(6).store, StoreTest::Png50);
  EXPECT_EQ(TileKindFor(0).store, StoreTest::Never);
  // Code 11 is unknown too, but being at least 1 it keeps the aerial store rule, unlike 0.
  EXPECT_EQ(TileKindFor(11).store, StoreTest::AtLeast1100);
  for (int16_t k : {1, 2, 3, 4, 5, 9, 17}) EXPECT_TRUE(TileKindFor(k).flatNameIsUnique) << k;
  // These kinds name a file by its row alone, so 1234.jpg would be the same for every column and
  // zoom.
  for (int16_t k : {6, 15, 16}) EXPECT_FALSE(TileKindFor(k).flatNameIsUnique) << k;
}

}  // namespace
}  // namespace imagery
