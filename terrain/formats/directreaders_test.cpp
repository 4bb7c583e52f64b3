#include "terrain/formats/directreaders.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

#include "terrain/terraintestsupport.h"

namespace terrain {
namespace {

using testing::MakeDtedCell;
using testing::MakeSrtmTile;
using testing::TerrainTest;
using testing::WriteBytes;

class DirectReadersTest : public TerrainTest {
 protected:
  QString Folder(const QString& name) {
    const QString f = Path(name);
    QDir().mkpath(f);
    return f + QLatin1Char('/');
  }
  // Writes a GTOPO30 tile of the right length as a sparse file with a few
  // samples set: (column, row) -> value.
  void WriteGtopo30(const QString& path, int columns, int rows, std::initializer_list<std::array<int, 3>> samples) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.resize(2LL * columns * rows));
    for (const auto& s : samples) {
      char b[2];
      qToBigEndian<int16_t>(static_cast<int16_t>(s[2]), b);
      ASSERT_TRUE(f.seek((static_cast<int64_t>(s[1]) * columns + s[0]) * 2));
      ASSERT_EQ(f.write(b, 2), 2);
    }
  }
};

TEST_F(DirectReadersTest, SrtmWholeTileInterpolation) {
  const QString folder = Folder("srtm");
  // value = column + 2 * row from the north.
  ASSERT_TRUE(WriteBytes(folder + "n45w076.hgt", MakeSrtmTile(1200, [](int c, int r) { return int16_t(c + 2 * r); })));
  float e = 0;
  // 45.5 N 75.5 W lies in N45W076 (floor(-75.5) = -76), at px = py = 600.
  ASSERT_TRUE(ReadSrtmElevation(45.5, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, 600 + 2 * 600);
  EXPECT_EQ(QFileInfo(OpenSrtmReaderFile()).fileName(), QStringLiteral("n45w076.hgt"));  // found in any case
  // A quarter sample east and north.
  ASSERT_TRUE(ReadSrtmElevation(45.5 + 0.25 / 1200, -75.5 + 0.25 / 1200, e, folder));
  EXPECT_NEAR(e, 600.25 + 2 * 599.75, 1e-3);
  // A whole-degree latitude belongs to the tile that starts there: 46.0 is
  // N46, missing here.
  EXPECT_FALSE(ReadSrtmElevation(46.0, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, -5000);
  // On 45.0 the southern row (row 1200 from the north) is read.
  ASSERT_TRUE(ReadSrtmElevation(45.0, -76.0, e, folder));
  EXPECT_NEAR(e, 2 * 1200, 0.01);
}

TEST_F(DirectReadersTest, SrtmSubTilesAndSortedFolders) {
  const QString folder = Folder("srtm");
  ASSERT_TRUE(WriteBytes(folder + "N45W076.hgt", MakeSrtmTile(1200, [](int, int) { return int16_t(100); })));
  ASSERT_TRUE(WriteBytes(folder + "N45W076T55.hgt", MakeSrtmTile(1200, [](int, int) { return int16_t(555); })));
  ASSERT_TRUE(WriteBytes(folder + "N45/N45W076P33.hgt", MakeSrtmTile(1200, [](int, int) { return int16_t(333); })));
  float e = 0;
  // Ninth sub-tile row 5, column 5: 4/9 to 5/9 of the degree.
  ASSERT_TRUE(ReadSrtmElevation(45.5, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, 555);
  // Third sub-tile row 3 column 3 (the north-east ninth): from the sorted folder.
  ASSERT_TRUE(ReadSrtmElevation(45.9, -75.1, e, folder));
  EXPECT_FLOAT_EQ(e, 333);
  // Elsewhere in the degree: the whole tile.
  ASSERT_TRUE(ReadSrtmElevation(45.1, -75.9, e, folder));
  EXPECT_FLOAT_EQ(e, 100);
}

TEST_F(DirectReadersTest, SrtmVoidsAndBadLengthsFail) {
  const QString folder = Folder("srtm");
  ASSERT_TRUE(WriteBytes(folder + "N10E010.hgt",
                         MakeSrtmTile(1200, [](int c, int r) { return int16_t(c == 600 && r == 600 ? -32768 : 5); })));
  ASSERT_TRUE(WriteBytes(folder + "N11E010.hgt", QByteArray(2000000, 0)));  // not a tile length
  float e = 0;
  EXPECT_FALSE(ReadSrtmElevation(10.5, 10.5, e, folder));  // the void is one of the four
  EXPECT_FLOAT_EQ(e, -5000);
  EXPECT_TRUE(ReadSrtmElevation(10.25, 10.25, e, folder));
  EXPECT_FALSE(ReadSrtmElevation(11.5, 10.5, e, folder));
  EXPECT_TRUE(OpenSrtmReaderFile().isEmpty());
  // Positions no reader can place fail quietly.
  for (double bad : {1e30, -1e30, std::nan("")}) {
    EXPECT_FALSE(ReadSrtmElevation(bad, 10, e, folder));
    EXPECT_FALSE(ReadDtedElevation(10, bad, e, folder));
    EXPECT_FALSE(ReadGtopo30Elevation(bad, bad, e, folder));
  }
}

TEST_F(DirectReadersTest, DtedLevelZeroSignMagnitude) {
  const QString folder = Folder("dted");
  // Level 0 at 45 N: 121 longitude lines of 121 samples; negative values in
  // the western half exercise the sign-magnitude samples.
  ASSERT_TRUE(WriteBytes(folder + "E007/N45.DT0",
                         MakeDtedCell(1, 121, [](int x, int y) { return int16_t((x - 60) * 3 + y); })));
  float e = 0;
  ASSERT_TRUE(ReadDtedElevation(45 + 10.0 / 120, 7 + 10.5 / 120, e, folder));
  EXPECT_NEAR(e, (10.5 - 60) * 3 + 10, 1e-3);
  EXPECT_EQ(QFileInfo(OpenDtedReaderFile()).fileName(), QStringLiteral("N45.DT0"));  // stored name, upper case
  ASSERT_TRUE(ReadDtedElevation(45.5, 7.9, e, folder));
  EXPECT_NEAR(e, (0.9 * 120 - 60) * 3 + 60, 1e-3);
}

TEST_F(DirectReadersTest, DtedLevelsZonesAndTheDtedSubfolder) {
  const QString folder = Folder("dted");
  // Level 1 cell S55 (|lat| 55: 600 intervals of longitude a degree), in the
  // dted sub-folder; value = line index.
  ASSERT_TRUE(WriteBytes(folder + "dted/W010/s55.dt1", MakeDtedCell(10, 601, [](int x, int) { return int16_t(x); })));
  float e = 0;
  ASSERT_TRUE(ReadDtedElevation(-54.5, -9.5, e, folder));
  EXPECT_NEAR(e, 300, 1e-3);
  // A cell cut short inside its last records: points there fail, the rest read.
  QByteArray cell = MakeDtedCell(1, 121, [](int, int y) { return int16_t(y); });
  cell.chop(400);
  ASSERT_TRUE(WriteBytes(folder + "E008/N45.dt0", cell));
  ASSERT_TRUE(ReadDtedElevation(45.5, 8.1, e, folder));
  EXPECT_NEAR(e, 60, 1e-3);
  EXPECT_FALSE(ReadDtedElevation(45.5, 8.999, e, folder));
  EXPECT_FLOAT_EQ(e, -5000);
}

// Complete cells of levels 1 and 2 beyond 80 degrees (200 intervals of
// longitude a degree at level 0) are shorter than the lengths that name
// those levels elsewhere: 488,642 and 4,339,042 bytes. They are read as the
// extraction reads them; value = longitude line index.
TEST_F(DirectReadersTest, DtedCellsBeyondEightyDegreesOfEveryLevel) {
  const QString folder = Folder("dted");
  const struct {
    const char* file;
    int m;
    double lat, lon;
  } cells[] = {{"E010/N80.dt1", 10, 80.5, 10.25}, {"W020/S85.dt2", 30, -84.5, -19.75}, {"E011/N81.dt0", 1, 81.5, 11.25}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.file);
    const int lines = 20 * c.m + 1;
    ASSERT_TRUE(WriteBytes(folder + c.file, MakeDtedCell(c.m, lines, [](int x, int) { return int16_t(x); })));
    float e = 0;
    ASSERT_TRUE(ReadDtedElevation(c.lat, c.lon, e, folder));
    EXPECT_NEAR(e, (c.lon - std::floor(c.lon)) * (lines - 1), 1e-3);
  }
}

// A cell whose user header gives its counts of longitude lines and latitude
// points is read by them, as the extraction's reader reads it: the cell from
// 50 S to 49 S lies wholly below 50 degrees, and real cells there hold 1201
// lines where the zone of its south edge's name says 601.
TEST_F(DirectReadersTest, DtedCellIsReadByTheCountsOfItsOwnHeader) {
  const QString folder = Folder("dted");
  QByteArray cell = MakeDtedCell(10, 1201, [](int x, int y) { return int16_t(x + 2 * y); });
  cell.replace(0, 4, "UHL1");
  cell.replace(47, 8, "12011201");
  ASSERT_TRUE(WriteBytes(folder + "W073/S50.dt1", cell));
  float e = 0;
  ASSERT_TRUE(ReadDtedElevation(-49.75, -72.5, e, folder));
  EXPECT_NEAR(e, 600 + 2 * 300, 1e-3);
  // Counts the file cannot hold are not trusted: the zone's rule reads it.
  cell.replace(47, 8, "99991201");
  ASSERT_TRUE(WriteBytes(folder + "W074/S50.dt1", cell));
  ASSERT_TRUE(ReadDtedElevation(-49.75, -73.5, e, folder));
  EXPECT_NEAR(e, 300 + 2 * 300, 1e-3);
}

TEST_F(DirectReadersTest, Gtopo30TilesRowsAndSea) {
  const QString folder = Folder("gtopo30");
  // Longitude 0, latitude 39.5: tile W020N40 (west -20, top 40); column
  // (0 + 20) * 120 - 0.5 = 2399.5, row (40 - 39.5) * 120 - 0.5 = 59.5.
  WriteGtopo30(folder + "W020N40/W020N40.DEM", 4800, 6000,
               {{2399, 59, 100}, {2400, 59, 200}, {2399, 60, 300}, {2400, 60, 400}, {10, 10, -9999}});
  float e = 0;
  ASSERT_TRUE(ReadGtopo30Elevation(39.5, 0, e, folder));
  EXPECT_NEAR(e, 250, 1e-3);
  EXPECT_FALSE(ReadGtopo30Elevation(40 - 10.5 / 120, -20 + 10.5 / 120, e, folder));  // sea among the four
  // The Antarctic row: tiles 60 degrees wide, the one at 0 E is W000S60.
  WriteGtopo30(folder + "W000S60/W000S60.DEM", 7200, 3600, {{1200, 1200, 7}, {1201, 1200, 7}, {1200, 1201, 7}, {1201, 1201, 7}});
  const double lat = -60 - 1200.5 / 120;  // row 1200 exactly
  ASSERT_TRUE(ReadGtopo30Elevation(lat, 10.0 + 1.0 / 120, e, folder));
  EXPECT_NEAR(e, 7, 1e-3);
  // -59.9 lies in the row whose top is -10: tile E020S10 is missing.
  EXPECT_FALSE(ReadGtopo30Elevation(-59.9, 30, e, folder));
}

TEST_F(DirectReadersTest, GetDirectElevationWalksTheLayersFromTheTop) {
  const QString srtm = Folder("srtm");
  const QString dted = Folder("dted");
  ASSERT_TRUE(WriteBytes(srtm + "N45E007.hgt", MakeSrtmTile(1200, [](int c, int) { return int16_t(c < 600 ? 1000 : -32768); })));
  ASSERT_TRUE(WriteBytes(dted + "E007/N45.dt0", MakeDtedCell(1, 121, [](int, int) { return int16_t(42); })));
  ASSERT_TRUE(WriteBytes(dted + "W170/N45.dt0", MakeDtedCell(1, 121, [](int, int) { return int16_t(17); })));
  TerrainStateRecord& s = TerrainState();
  s.ElevationLayerTypes = {kLayerDted, kLayerNone, kLayerGlobe30, kLayerNone, kLayerSrtm};
  s.ElevationLayerFolders = {dted, QString(), QString(), QString(), srtm};
  s.NoDataElevation = -9;
  float e = 0;
  EXPECT_EQ(GetDirectElevation(45.5, 7.25, e), 4);  // SRTM has data
  EXPECT_FLOAT_EQ(e, 1000);
  EXPECT_EQ(GetDirectElevation(45.5, 7.75, e), 0);  // an SRTM void: DTED answers
  EXPECT_FLOAT_EQ(e, 42);
  EXPECT_EQ(GetDirectElevation(45.5, 190, e), 0);   // 190 is read as -170
  EXPECT_FLOAT_EQ(e, 17);
  EXPECT_EQ(GetDirectElevation(10, 10, e), -1);
  EXPECT_FLOAT_EQ(e, -9);
}

// Two SRTM layers where the top one lacks the tile: the samples of one tile
// look each folder up once, not at every sample, and read the same heights
// as the lower layer alone. A tile copied into the top folder later is found
// once the idle time has passed.
TEST_F(DirectReadersTest, TwoLayersLookEachTileUpOnce) {
  const QString top = Folder("top");
  const QString low = Folder("low");
  ASSERT_TRUE(WriteBytes(low + "N45E007.hgt", MakeSrtmTile(1200, [](int c, int r) { return int16_t(c + 3 * r); })));
  double now = 1000;
  SetReaderClockForTests([&now] { return now; });
  TerrainStateRecord& s = TerrainState();
  auto profile = [] {
    std::vector<float> heights;
    for (int i = 0; i < 2000; ++i) {
      float e = 0;
      EXPECT_EQ(GetDirectElevation(45.1 + i * 0.0004, 7.1 + i * 0.0003, e) >= 0, true);
      heights.push_back(e);
    }
    return heights;
  };
  s.ElevationLayerTypes = {kLayerNone, kLayerNone, kLayerNone, kLayerNone, kLayerSrtm};
  s.ElevationLayerFolders = {QString(), QString(), QString(), QString(), low};
  const std::vector<float> alone = profile();

  s.ElevationLayerTypes = {kLayerNone, kLayerNone, kLayerNone, kLayerSrtm, kLayerSrtm};
  s.ElevationLayerFolders = {QString(), QString(), QString(), low, top};
  const int64_t before = DirectReaderLookupsForTests();
  EXPECT_EQ(profile(), alone);
  EXPECT_LE(DirectReaderLookupsForTests() - before, 12);  // six names a folder at most

  ASSERT_TRUE(WriteBytes(top + "N45E007.hgt", MakeSrtmTile(1200, [](int, int) { return int16_t(5); })));
  float e = 0;
  EXPECT_EQ(GetDirectElevation(45.5, 7.5, e), 3);  // still the lower layer's answer
  now = 1006;
  EXPECT_EQ(GetDirectElevation(45.5, 7.5, e), 4);
  EXPECT_FLOAT_EQ(e, 5);
  SetReaderClockForTests(nullptr);
}

TEST_F(DirectReadersTest, IdleFilesAreClosedAfterFiveSeconds) {
  const QString folder = Folder("srtm");
  ASSERT_TRUE(WriteBytes(folder + "N45E007.hgt", MakeSrtmTile(1200, [](int, int) { return int16_t(1); })));
  double now = 1000;
  SetReaderClockForTests([&now] { return now; });
  float e = 0;
  ASSERT_TRUE(ReadSrtmElevation(45.5, 7.5, e, folder));
  now = 1004.9;
  CloseIdleReaderFiles();
  EXPECT_FALSE(OpenSrtmReaderFile().isEmpty());
  ASSERT_TRUE(ReadSrtmElevation(45.6, 7.5, e, folder));  // a use restarts the wait
  now = 1009;
  CloseIdleReaderFiles();
  EXPECT_FALSE(OpenSrtmReaderFile().isEmpty());
  now = 1010.5;
  CloseIdleReaderFiles();
  EXPECT_TRUE(OpenSrtmReaderFile().isEmpty());
  // Across midnight the difference is large, so the file closes.
  now = 86399;
  ASSERT_TRUE(ReadSrtmElevation(45.5, 7.5, e, folder));
  now = 1;
  CloseIdleReaderFiles();
  EXPECT_TRUE(OpenSrtmReaderFile().isEmpty());
  // After closing, the next read opens the file again.
  ASSERT_TRUE(ReadSrtmElevation(45.5, 7.5, e, folder));
}

// Another program rewriting a tile in place (a copy over it empties the file
// first, then writes the new one) while the reader holds it open: a sample
// read from the file while it is cut is a failed read, not a crash, and one
// read after the rewrite is read by the new file's own geometry.
TEST_F(DirectReadersTest, ATileRewrittenInPlaceWhileHeldOpen) {
  const QString folder = Folder("srtm");
  const QString tile = folder + "N45W076.hgt";
  auto gradient = [](int c, int r) { return int16_t(c + 2 * r); };
  ASSERT_TRUE(WriteBytes(tile, MakeSrtmTile(1200, gradient)));
  float e = 0;
  ASSERT_TRUE(ReadSrtmElevation(45.9, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, 600 + 2 * 120);
  ASSERT_TRUE(QFile::resize(tile, 0));
  // Rows far from those just read: the file itself is read.
  EXPECT_FALSE(ReadSrtmElevation(45.1, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, -5000);
  // Held again, then rewritten as a one-second tile under the same name.
  ASSERT_TRUE(WriteBytes(tile, MakeSrtmTile(1200, gradient)));
  ASSERT_TRUE(ReadSrtmElevation(45.9, -75.5, e, folder));
  ASSERT_TRUE(WriteBytes(tile, MakeSrtmTile(3600, gradient)));
  ASSERT_TRUE(ReadSrtmElevation(45.1, -75.5, e, folder));
  EXPECT_FLOAT_EQ(e, 1800 + 2 * 3240);

  // The DTED and GTOPO30 readers hold their files the same way.
  const QString dted = Folder("dted") + "E007/N45.DT1";
  ASSERT_TRUE(WriteBytes(dted, MakeDtedCell(10, 1201, [](int x, int y) { return int16_t(x + y); })));
  ASSERT_TRUE(ReadDtedElevation(45.5, 7.1, e, Folder("dted")));
  ASSERT_TRUE(QFile::resize(dted, 3428));
  EXPECT_FALSE(ReadDtedElevation(45.5, 7.9, e, Folder("dted")));
  const QString gtopo = Folder("gtopo30") + "W020N40/W020N40.DEM";
  WriteGtopo30(gtopo, 4800, 6000, {{2399, 59, 100}, {2400, 59, 200}, {2399, 60, 300}, {2400, 60, 400}});
  ASSERT_TRUE(ReadGtopo30Elevation(39.5, 0, e, Folder("gtopo30")));
  ASSERT_TRUE(QFile::resize(gtopo, 4800 * 2 * 10));
  EXPECT_FALSE(ReadGtopo30Elevation(30.5, 0, e, Folder("gtopo30")));
}

}  // namespace
}  // namespace terrain
