#include "terrain/landcover/landcover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/folderlisting.h"
#include "core/jobs.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;
using testing::WriteBytes;

class LandCoverTest : public TerrainTest {
 protected:
  // An LCV tile of n x n bytes: value(column, rowFromNorth).
  static QByteArray Tile(int n, const std::function<uint8_t(int, int)>& value) {
    QByteArray b(n * n, 0);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) b[r * n + c] = static_cast<char>(value(c, r));
    return b;
  }
  // A map over the given corners with an nx x ny grid.
  static void Map(int nx, int ny, float west, float east, float south, float north) {
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(nx, ny);
    // The record gives the same corners through ComputeMapCorners.
    s.MapRecord.CentreLongitude = (west + east) / 2;
    s.MapRecord.CentreLatitude = (south + north) / 2;
    s.MapRecord.SizeKm = (north - south) * 6367 * 0.017453292519943278;
    ComputeMapCorners(s.MapRecord);
  }
  // What a source refused by its length gives: no class at a point, no block
  // of the point's degree and, loaded over a map of 41 x 41 cells between the
  // corners given, no class at the cells named; the load names the file once.
  void ExpectRefusedSource(const QString& file, float lat, float lon, float west, float east, float south, float north,
                           std::initializer_list<std::pair<int, int>> cells) {
    EXPECT_EQ(GetLandCoverClass(lat, lon), 15);
    LandCoverBlock block;
    EXPECT_FALSE(ReadLandCoverBlock(block, int16_t(std::floor(lat)), int16_t(std::floor(lon))));
    messages.clear();
    Map(41, 41, west, east, south, north);
    ASSERT_TRUE(LoadLandCover(jobs));
    for (const auto& [x, y] : cells) EXPECT_EQ(TerrainState().LandCoverGrid.At(x, y), 15) << x << ", " << y;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].count(QDir::toNativeSeparators(file)), 1) << messages[0].toStdString();
  }
};

TEST_F(LandCoverTest, TileNames) {
  struct Case {
    float lat, lon;
    const char* name;
  } cases[] = {{45.3f, -73.6f, "N45W074.lcv"},
               {-0.5f, 0.5f, "S01E000.lcv"},
               {10, 180, "N10W180.lcv"},
               {10, -180.5f, "N10E179.lcv"}};
  for (const Case& c : cases) EXPECT_EQ(LcvFileName(c.lat, c.lon), QString::fromLatin1(c.name));
}

TEST_F(LandCoverTest, TileGeometryFromNameAndLength) {
  struct Case {
    qint64 length;
    int n;
  } cases[] = {{14641, 121}, {130321, 361}, {1442401, 1201}, {12967201, 3601}};
  for (const Case& c : cases) {
    const QString path = Path("S05W074.lcv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.resize(c.length));
    f.close();
    TerrainState().LandCoverFile = path;
    ASSERT_TRUE(SetupLandCoverGrid());
    const auto& g = LandCoverSourceGeometry();
    EXPECT_EQ(g.Rows, c.n);
    EXPECT_EQ(g.Columns, c.n);
    EXPECT_EQ(g.CellsPerDegreeX, c.n - 1);
    EXPECT_EQ(g.CellsPerDegreeY, -(c.n - 1));
    EXPECT_EQ(g.WestLongitude, -74);
    EXPECT_EQ(g.NorthLatitude, -4);
  }
  // A missing IMG file cannot be set up.
  TerrainState().LandCoverFile = Path("UMD1km_L.IMG");
  EXPECT_FALSE(SetupLandCoverGrid());
}

// A tile's side follows from its length's window; a tile cut short lies in
// the window of a smaller side, and was read by that side's layout in
// silence (a 1201-cell tile cut to 200,000 bytes as a 361-cell one, each
// row another's cells). Only a length of N x N bytes is a tile: the readers
// take no class from any other, and the load names the file.
TEST_F(LandCoverTest, ATileOfNoTilesLengthIsRefusedNamingIt) {
  struct Case {
    int side;        // the tile as written
    qint64 length;   // its length as left
  };
  const Case cases[] = {
      {1201, 200000},    // cut into the 361 window, past 361 x 361
      {361, 20000},      // cut into the 121 window
      {121, 14000},      // cut inside its own window
      {1201, 1442402},   // a byte past the 1201 tile
      {3601, 3000001},   // cut inside the 3601 window
  };
  const QString folder = Path("lcv/");
  const QString tile = folder + "N45E010.lcv";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.side << " cut to " << c.length);
    ResetTerrainState();
    CloseLandCoverReaderFile();
    InternetSettings().LCVinternet = 2;
    // Rows from the north: class 5 in the north half, 6 in the south.
    ASSERT_TRUE(WriteBytes(tile, Tile(c.side, [&](int, int r) { return uint8_t(r < c.side / 2 ? 5 : 6); })));
    QFile f(tile);
    ASSERT_TRUE(f.resize(c.length));
    TerrainState().LandCoverFile = tile;
    EXPECT_FALSE(SetupLandCoverGrid());
    TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
    // No class where another layout's cells stood.
    ExpectRefusedSource(tile, 45.1f, 10.5f, 10.2f, 10.8f, 45.2f, 45.8f, {{20, 5}, {20, 35}});
  }

  // A whole tile beside them reads, and the load says nothing.
  CloseLandCoverReaderFile();
  ASSERT_TRUE(WriteBytes(tile, Tile(1201, [](int, int r) { return uint8_t(r < 600 ? 5 : 6); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  EXPECT_EQ(GetLandCoverClass(45.1f, 10.5f), 6);
  messages.clear();
  Map(41, 41, 10.2f, 10.8f, 45.2f, 45.8f);
  ASSERT_TRUE(LoadLandCover(jobs));
  EXPECT_EQ(TerrainState().LandCoverGrid.At(20, 35), 5);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LandCoverTest, PointLookUpsInTiles) {
  const QString folder = Path("lcv/");
  ASSERT_TRUE(WriteBytes(folder + "N45W074.lcv", Tile(121, [](int c, int r) { return uint8_t(r == 120 ? 9 : (c < 60 ? 1 : 2)); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  EXPECT_EQ(GetLandCoverClass(45.5f, -73.9f), 1);
  EXPECT_EQ(GetLandCoverClass(45.5f, -73.1f), 2);
  EXPECT_EQ(GetLandCoverClass(45.0f, -73.5f), 9);   // the tile's last row
  EXPECT_EQ(QFileInfo(TerrainState().LandCoverFile).fileName(), QStringLiteral("N45W074.lcv"));
  EXPECT_EQ(GetLandCoverClass(46.5f, -73.5f), 15);  // missing tile
  EXPECT_EQ(GetLandCoverClass(45.5f, 286.1f), 1);   // -73.9 after wrapping
}

// A held tile rewritten in place at another resolution (a copy over it by
// another program) is read by its new geometry, as the direct elevation
// readers do, where the old one was kept until the tile was closed.
TEST_F(LandCoverTest, AHeldTileRewrittenAtAnotherResolutionIsReadByItsOwnGeometry) {
  const QString folder = Path("lcv/");
  const QString tile = folder + "N45W074.lcv";
  ASSERT_TRUE(WriteBytes(tile, Tile(121, [](int c, int) { return uint8_t(c < 60 ? 1 : 2); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  ASSERT_EQ(GetLandCoverClass(45.5f, -73.9f), 1);
  {
    QFile f(tile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Rows from the north: 0..179 class 5, 180.. class 6. At 45.5 N the
    // 361-cell tile's row is 180; the 121-cell geometry's offset lands in row 20.
    ASSERT_EQ(f.write(Tile(361, [](int, int r) { return uint8_t(r >= 180 ? 6 : 5); })), 361 * 361);
  }
  EXPECT_EQ(GetLandCoverClass(45.5f, -73.9f), 6);
  EXPECT_EQ(LandCoverSourceGeometry().Columns, 361);
}

TEST_F(LandCoverTest, PointLookUpInTheGlobalImgFile) {
  const QString path = Path("UMD1km_L.IMG");  // upper-case extension is the global file too
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_TRUE(f.resize(933120000LL));  // sparse
  ASSERT_TRUE(f.seek(0));
  f.putChar(3);
  ASSERT_TRUE(f.seek(5340LL * 43200 + 21630));
  f.putChar(11);
  f.close();
  TerrainState().LandCoverFile = path;
  EXPECT_EQ(GetLandCoverClass(90, -180), 3);
  EXPECT_EQ(GetLandCoverClass(45.5f, 0.25f), 11);
  EXPECT_EQ(GetLandCoverClass(-90.5f, 0), 15);  // outside the rows
  LandCoverBlock block;
  EXPECT_FALSE(ReadLandCoverBlock(block, -90, 0));  // the block south of -89 is refused
  ASSERT_TRUE(ReadLandCoverBlock(block, 89, -180));
  EXPECT_EQ(block.n, 121);
  const uint32_t c = GetLandCoverColor(3);
  EXPECT_EQ(block.At(0, 0), ColorBlue(c) | (ColorGreen(c) << 8) | (ColorRed(c) << 16));
  EXPECT_EQ(TerrainState().LandCoverFile, path);  // restored
}

// The global file's block east of 179 E ends at 180 on the first column of
// its own rows (the file's rows run round the earth); it took the byte after
// each row's end, the next row's first, so the block's last column showed
// the class one row further south.
TEST_F(LandCoverTest, TheGlobalFilesBlockAt180EndsOnTheFirstColumnOfItsOwnRows) {
  const QString path = Path("UMD1km_L.img");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_TRUE(f.resize(933120000LL));  // sparse
  // Rows 0..121 (90 N to 88.99 N): the first and last columns hold classes
  // that change from row to row.
  auto first = [](int row) { return uint8_t(row % 13 + 1); };
  auto last = [](int row) { return uint8_t((row + 5) % 13 + 1); };
  for (int row = 0; row <= 121; ++row) {
    ASSERT_TRUE(f.seek(qint64(row) * 43200));
    f.putChar(char(first(row)));
    ASSERT_TRUE(f.seek(qint64(row) * 43200 + 43199));
    f.putChar(char(last(row)));
  }
  f.close();
  TerrainState().LandCoverFile = path;
  auto pixel = [](uint8_t cls) {
    const uint32_t c = GetLandCoverColor(cls);
    return ColorBlue(c) | (ColorGreen(c) << 8) | (ColorRed(c) << 16);
  };
  for (int16_t longitude : {179, -181}) {
    SCOPED_TRACE(longitude);
    LandCoverBlock block;
    ASSERT_TRUE(ReadLandCoverBlock(block, 89, longitude));
    ASSERT_EQ(block.n, 121);
    for (int i = 0; i < 121; ++i) {
      EXPECT_EQ(block.At(119, i), pixel(last(i))) << i;   // 179 59.5' E
      EXPECT_EQ(block.At(120, i), pixel(first(i))) << i;  // 180
    }
  }
  // The block west of it starts on the same first column.
  LandCoverBlock west;
  ASSERT_TRUE(ReadLandCoverBlock(west, 89, -180));
  for (int i = 0; i < 121; ++i) EXPECT_EQ(west.At(0, i), pixel(first(i))) << i;
}

// A tile of another classification (bytes above 15, as 200) was copied into
// the grid as it stood, in silence: its cells drew white, showed no name and
// carried no clutter, so a study over them ran as over open land. They are
// read as no class (15), and the load names the file once, whatever its
// number of such cells; a tile of classes 0 to 15 only is not named.
TEST_F(LandCoverTest, ClassesOutsideTheTableAreReadAsNoClassNamingTheFile) {
  const QString folder = Path("lcv/");
  const QString odd = folder + "N45E010.lcv";
  ASSERT_TRUE(WriteBytes(odd, Tile(121, [](int c, int) { return uint8_t(c < 75 ? 5 : c < 100 ? 200 : 16); })));
  ASSERT_TRUE(WriteBytes(folder + "N45E011.lcv", Tile(121, [](int c, int) { return uint8_t(c < 30 ? 15 : 7); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  Map(81, 41, 10.5f, 11.5f, 45.2f, 45.8f);
  ASSERT_TRUE(LoadLandCover(jobs));
  const LandCoverGrid& g = TerrainState().LandCoverGrid;
  const MapCorners& m = TerrainState().MapCorners;
  auto at = [&](double longitude) {  // the class of the column at a longitude, mid-map
    return g.At(static_cast<int>(std::lround((longitude - m.Lon[0]) / (m.Lon[2] - m.Lon[0]) * 80)), 20);
  };
  EXPECT_EQ(at(10.56), 5);   // a class of the table
  EXPECT_EQ(at(10.75), 15);  // 200: no class
  EXPECT_EQ(at(10.94), 15);  // 16: no class
  EXPECT_EQ(at(11.06), 15);  // no class in the file itself
  EXPECT_EQ(at(11.44), 7);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].count(QDir::toNativeSeparators(odd)), 1) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains(QStringLiteral("N45E011"))) << messages[0].toStdString();
}

// The point look-up (the cursor's read-out, a profile built from the files,
// the link export's class column) reads the same bytes as the grid: it gave
// 200 and 16 as they stood, a class with no name whose clutter was class
// 15's, so the export printed "200" beside no-class heights.
TEST_F(LandCoverTest, ThePointLookUpReadsClassesOutsideTheTableAsNoClass) {
  const QString folder = Path("lcv/");
  ASSERT_TRUE(WriteBytes(folder + "N45E010.lcv", Tile(121, [](int c, int) { return uint8_t(c < 40 ? 5 : c < 80 ? 200 : 16); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  const struct {
    float longitude;
    uint8_t cls;
  } cases[] = {{10.1f, 5}, {10.5f, 15}, {10.9f, 15}};
  for (const auto& c : cases) EXPECT_EQ(GetLandCoverClass(45.5f, c.longitude), c.cls) << c.longitude;
}

// The global file holds exactly 43200 x 21600 bytes. One cut short (a broken
// download of its 933 MB) had its missing rows read as nothing: the cells of
// a map south of the cut stayed water (class 0) and the load said nothing,
// so every study ran without clutter over land. Any other length is refused
// as a tile's is: no class, and the load names the file once.
TEST_F(LandCoverTest, AGlobalFileOfAnotherLengthIsRefusedNamingIt) {
  const QString path = Path("UMD1km_L.img");
  // Class 6 around 47.5 N 9.5 E (rows 5099 to 5101, columns 22739 to
  // 22741) in the whole file.
  const qint64 at = 5101LL * 43200 + 22741;
  for (const qint64 length : {at, at + 1, 933120000LL - 1, 933120000LL + 1}) {
    SCOPED_TRACE(length);
    ResetTerrainState();
    CloseLandCoverReaderFile();
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_TRUE(f.resize(length));  // sparse
      for (qint64 row = 5099; row <= 5101; ++row) {
        if (row * 43200 + 22741 >= length) break;
        ASSERT_TRUE(f.seek(row * 43200 + 22739));
        ASSERT_EQ(f.write("\6\6\6", 3), 3);
      }
    }
    TerrainState().LandCoverFile = path;
    EXPECT_FALSE(SetupLandCoverGrid());
    ExpectRefusedSource(path, 47.5f, 9.5f, 9.3f, 9.7f, 47.3f, 47.7f, {{20, 20}});  // no class, not water
  }
  // The whole file reads, and the load says nothing.
  CloseLandCoverReaderFile();
  ASSERT_TRUE(QFile(path).resize(933120000LL));
  EXPECT_TRUE(SetupLandCoverGrid());
  EXPECT_EQ(GetLandCoverClass(47.5f, 9.5f), 6);
  messages.clear();
  Map(41, 41, 9.3f, 9.7f, 47.3f, 47.7f);
  ASSERT_TRUE(LoadLandCover(jobs));
  EXPECT_EQ(TerrainState().LandCoverGrid.At(20, 20), 6);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LandCoverTest, TilePathsFollowTheSubFolders) {
  const QString base = Path("tiles/");
  ASSERT_TRUE(WriteBytes(base + "N45/N45W074.lcv", Tile(121, [](int, int) { return uint8_t(4); })));
  TerrainState().LandCoverFile = base + QStringLiteral("N45/N45W074.lcv");
  EXPECT_EQ(LandCoverTilePath(QStringLiteral("N46W074.lcv")), base + QStringLiteral("N46W074.lcv"));
  ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("N46")));
  EXPECT_EQ(LandCoverTilePath(QStringLiteral("N46W074.lcv")), base + QStringLiteral("N46\\N46W074.lcv"));
}

TEST_F(LandCoverTest, LoadLandCoverFillsTheGridFromTilesAndLeavesMissingOnesWater) {
  const QString folder = Path("lcv/");
  // Two tiles of the map's four degrees; classes tell them apart.
  ASSERT_TRUE(WriteBytes(folder + "N45E010.lcv", Tile(121, [](int, int) { return uint8_t(5); })));
  ASSERT_TRUE(WriteBytes(folder + "N44E011.lcv", Tile(121, [](int c, int) { return uint8_t(c < 60 ? 6 : 7); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  Map(81, 81, 10.5f, 11.5f, 44.5f, 45.5f);
  ASSERT_TRUE(LoadLandCover(jobs));
  const LandCoverGrid& g = TerrainState().LandCoverGrid;
  ASSERT_TRUE(g.SameSize(81, 81));
  EXPECT_EQ(g.At(10, 70), 5);  // north-west degree
  EXPECT_EQ(g.At(70, 70), 0);  // north-east: missing, water
  EXPECT_EQ(g.At(10, 10), 0);  // south-west: missing
  EXPECT_EQ(g.At(50, 10), 6);  // south-east, west half of the tile
  EXPECT_EQ(g.At(80, 10), 7);
  EXPECT_EQ(TerrainState().LandCoverFile, folder + QStringLiteral("*.lcv"));
  EXPECT_EQ(core::JobState(), 0);

  // Land cover off: a single cell and false.
  TerrainState().UseLandCover = 0;
  EXPECT_FALSE(LoadLandCover(jobs));
  EXPECT_TRUE(TerrainState().LandCoverGrid.SameSize(1, 1));
  RefreshLandCover(true);
  EXPECT_TRUE(TerrainState().LandCoverGrid.SameSize(1, 1));
}

// With fetching off nothing writes into the tile folders during the load:
// each folder is listed once for all tiles, where every one-degree tile
// listed the tile folder and the local folder again (a whole-world map,
// 64,800 tiles, spent minutes on it). The tiles found are those found
// without it, in a sub-folder of their latitude as well.
TEST_F(LandCoverTest, WithFetchingOffEachFolderIsListedOnceForAllTiles) {
  struct ListingSink : core::JobControlSink {
    bool ShowProgress(float value) override {
      ++tiles;
      scoped = scoped && core::FolderListingScope::ActiveId() != 0;
      listings = std::max(listings, core::FolderListingScope::ListingsMade());
      return JobControlSink::ShowProgress(value);
    }
    int tiles = 0;
    bool scoped = true;
    int listings = 0;
  } sink;
  const QString folder = Path("lcv/");
  ASSERT_TRUE(WriteBytes(folder + "N45E010.lcv", Tile(121, [](int, int) { return uint8_t(5); })));
  ASSERT_TRUE(WriteBytes(folder + "N44/n44E012.LCV", Tile(121, [](int, int) { return uint8_t(6); })));
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  InternetSettings().LCVlocalPath = Path("local");
  Map(161, 61, 5.5f, 13.5f, 42.5f, 45.5f);
  ASSERT_TRUE(LoadLandCover(sink));
  EXPECT_GE(sink.tiles, 27);
  EXPECT_TRUE(sink.scoped);
  EXPECT_LE(sink.listings, 4);
  const LandCoverGrid& g = TerrainState().LandCoverGrid;
  const MapCorners& c = TerrainState().MapCorners;
  const auto at = [&](double lon, double lat) {
    return g.At(int(std::lround((lon - c.Lon[0]) / (c.Lon[2] - c.Lon[0]) * 160)),
                int(std::lround((lat - c.Lat[2]) / (c.Lat[0] - c.Lat[2]) * 60)));
  };
  EXPECT_EQ(at(10.5, 45.25), 5);
  EXPECT_EQ(at(12.5, 44.5), 6);
  EXPECT_EQ(at(8.5, 44.5), 0);  // no tile: water
}

TEST_F(LandCoverTest, RefreshReloadsOnlyWhenTheGridNoLongerMatches) {
  Map(11, 11, 10.2f, 10.4f, 45.2f, 45.4f);
  // The picture windows' overlays are cleared (through the job control's
  // window side) whenever the land cover is loaded again, and only then.
  struct CountingJobUi : core::JobUi {
    int cleared = 0;
    void ClearPictureOverlays() override { ++cleared; }
  } ui;
  core::SetJobUi(&ui);
  RefreshLandCover(false);
  const int once = ui.cleared;
  EXPECT_GE(once, 1);
  EXPECT_TRUE(TerrainState().LandCoverGrid.SameSize(11, 11));
  RefreshLandCover(false);
  EXPECT_EQ(ui.cleared, once);
  RefreshLandCover(true);
  EXPECT_GT(ui.cleared, once);
  core::SetJobUi(nullptr);
}

TEST_F(LandCoverTest, MissingTilesAreFetchedThroughTheDownloadService) {
  const QString tiles = Path("tiles/");
  const QString local = Path("local/");
  QDir().mkpath(tiles);
  QDir().mkpath(local);
  TerrainState().LandCoverFile = tiles + QStringLiteral("*.lcv");
  InternetSettings().LCVinternet = 1;
  InternetSettings().LCVlocalPath = local;
  InternetSettings().LCVinternetPath = QStringLiteral("http://127.0.0.1:9/lcv");
  QStringList addresses;
  TerrainPorts().DownloadFile = [&](const QString& address, const QString& file, const QString&, core::JobSink&) -> int16_t {
    addresses << address;
    return WriteBytes(file, "zip") ? 1 : 0;
  };
  TerrainPorts().UnzipToFolder = [&](const QString&, const QString& folder, const QString&) {
    return WriteBytes(folder + QStringLiteral("N45E010.lcv"), Tile(121, [](int, int) { return uint8_t(8); }));
  };
  Map(11, 11, 10.2f, 10.4f, 45.2f, 45.4f);
  ASSERT_TRUE(LoadLandCover(jobs));
  ASSERT_EQ(addresses.size(), 1);
  EXPECT_EQ(addresses[0], QStringLiteral("http://127.0.0.1:9/lcv/N45E010.lcv.zip"));
  EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("N45E010.lcv")));
  EXPECT_EQ(TerrainState().LandCoverGrid.At(5, 5), 8);
}

// Only the earth's tiles are visited, whatever the corners say: a record of an
// absurd size (a damaged map file) must not set the loader on an endless
// walk, nor overflow the whole-degree casts.
TEST_F(LandCoverTest, TilesOfMapStayOnTheEarth) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    float west, east, south, north;
    int32_t North, South, West, East, count;
  } cases[] = {
      {"one degree", 10.2f, 10.4f, 45.2f, 45.4f, 45, 45, 10, 10, 1},
      {"four degrees", 10.5f, 11.5f, 44.5f, 45.5f, 45, 44, 10, 11, 4},
      {"across 180", -181.5f, -179.5f, 0.5f, 1.5f, 1, 0, -182, -180, 6},
      {"past the pole", 10.2f, 12.4f, 89.1f, 90.1f, 89, 89, 10, 12, 3},
      {"round the pole", -900.0f, 900.0f, 84.5f, 93.5f, 89, 84, -900, -541, 6 * 360},
      {"absurd size", -4.0e27f, 4.0e27f, -4.0e27f, 4.0e27f, 89, -90, -1000000, -999641, 180 * 360},
      {"not a number", nan, nan, nan, nan, 0, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCorners corners;
    corners.Lon = {c.west, c.east, c.east, c.west};
    corners.Lat = {c.north, c.north, c.south, c.south};
    const LandCoverTileRange r = TilesOfMap(corners);
    EXPECT_EQ(r.North, c.North);
    EXPECT_EQ(r.South, c.South);
    EXPECT_EQ(r.West, c.West);
    EXPECT_EQ(r.East, c.East);
    EXPECT_EQ(r.Count(), c.count);
  }
}

// A map reaching past the pole fetches only tiles that can exist.
TEST_F(LandCoverTest, NoTileIsFetchedBeyondThePole) {
  TerrainState().LandCoverFile = Path("tiles/") + QStringLiteral("*.lcv");
  InternetSettings().LCVinternet = 0;
  InternetSettings().LCVinternetPath = QStringLiteral("http://127.0.0.1:9/lcv");
  QStringList addresses;
  TerrainPorts().DownloadFile = [&](const QString& address, const QString&, const QString&, core::JobSink&) -> int16_t {
    addresses << address;
    return 2;
  };
  TerrainPorts().UnzipToFolder = [](const QString&, const QString&, const QString&) { return false; };
  Map(2, 41, 10.0f, 10.1f, 89.1f, 90.1f);
  ASSERT_TRUE(LoadLandCover(jobs));
  ASSERT_FALSE(addresses.isEmpty());
  for (const QString& a : addresses) EXPECT_TRUE(a.contains(QLatin1String("/N89E"))) << a.toStdString();
  EXPECT_TRUE(TerrainState().LandCoverGrid.SameSize(2, 41));
}

}  // namespace
}  // namespace terrain
