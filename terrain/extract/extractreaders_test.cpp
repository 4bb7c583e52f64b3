// Reader details one at a time: SRTM sub-tiles, short files and voids; BIL
// headers, world files and sample widths; the map history; city list texts.
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>

#include "core/jobsink.h"
#include "core/paths.h"
#include "core/texts.h"
#include "terrain/cities.h"
#include "terrain/extract/extract.h"
#include "terrain/extract/extract_testfixtures.h"
#include "terrain/maphistory.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/addedpeak.h"

namespace terrain {
namespace {

namespace fx = extractfixtures;

// A grid of n x n cells over the one-degree square N47 E009, corners set as
// the readers expect them (ReadHgtFile and ReadBilFile work on the current grid).
class ReaderTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    core::JobState() = 1;  // the readers run inside a job
  }
  void Grid(int n, int16_t fill) {
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(n, n);
    s.ElevationGrid.Fill(fill);
    s.MapCorners.Lon = {9, 10, 10, 9};
    s.MapCorners.Lat = {48, 48, 47, 47};
  }
  int16_t At(int x, int y) const { return TerrainState().ElevationGrid.At(x, y); }
  // The BIL extraction of the folder onto an 11 x 11 map of the square, run
  // as the program runs it (no job before it).
  bool ExtractBilOnTheSquare(const QString& root) {
    TerrainState().MapRecord.CentreLongitude = 9.5f;
    TerrainState().MapRecord.CentreLatitude = 47.5f;
    TerrainState().MapRecord.SizeKm = 50;
    Grid(11, -1);
    core::JobState() = 0;
    return ExtractBil(root, jobs);
  }
  void WriteHgt(const QString& name, int n, const fx::HeightFn& h) {
    ASSERT_TRUE(fx::WriteFile(Path(name).toStdString(), fx::HgtBytes(n, h)));
  }
};

TEST_F(ReaderTest, SrtmSizeClassesAndShortFiles) {
  // Exactly 3,000,000 bytes: still the 1201 class.
  WriteHgt("big.hgt", 1201, [](int, int) { return int16_t(5); });
  QFile::resize(Path("big.hgt"), 3000000);
  Grid(121, -1);
  EXPECT_TRUE(ReadHgtFile(Path("big.hgt"), 0, 0, 10, 10, false, false, jobs));
  EXPECT_EQ(At(60, 60), 5);
  // One byte short of its class: not read at all.
  WriteHgt("short.hgt", 1201, [](int, int) { return int16_t(6); });
  QFile::resize(Path("short.hgt"), 2884801);
  Grid(121, -1);
  EXPECT_FALSE(ReadHgtFile(Path("short.hgt"), 0, 0, 10, 10, false, false, jobs));
  EXPECT_EQ(At(60, 60), -1);
  // A 3601 file is read with three times the steps.
  WriteHgt("fine.hgt", 3601, [](int c, int r) { return int16_t(c + r); });
  Grid(121, -1);
  EXPECT_TRUE(ReadHgtFile(Path("fine.hgt"), 0, 0, 10, 10, false, false, jobs));
  EXPECT_EQ(At(10, 120), 300);  // column 10, row 0 from the north: sample (300, 0)
  EXPECT_EQ(At(120, 0), 3600 + 3600);  // the south-east corner itself is written
}

TEST_F(ReaderTest, SrtmVoidsKeepThePreviousValue) {
  WriteHgt("void.hgt", 1201, [](int c, int r) { return (c == 600 && r == 600) ? int16_t(-32768) : int16_t(7); });
  Grid(1201, -1);
  ReadHgtFile(Path("void.hgt"), 0, 0, 1, 1, false, false, jobs);
  EXPECT_EQ(At(600, 600), -1);
  EXPECT_EQ(At(599, 601), -1);  // its square holds the void
  EXPECT_EQ(At(601, 599), 7);
}

TEST_F(ReaderTest, SubTilesOverwriteTheWholeTileWhereTheyLie) {
  const QString f = Path("tiles/");
  QDir().mkpath(f + "N47");
  ASSERT_TRUE(fx::WriteFile((f + "N47E009.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(1); })));
  // The middle third (p = 2, q = 2), in the sorted folder.
  ASSERT_TRUE(fx::WriteFile((f + "N47/N47E009P22.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(3); })));
  // The south-east ninth (p = 1, q = 9).
  ASSERT_TRUE(fx::WriteFile((f + "N47E009T19.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(9); })));
  Grid(181, 0);
  EXPECT_TRUE(ReadSrtmTileSet(f, "N47E009", 0, 0, 1200.0f / 180, 1200.0f / 180, jobs));
  EXPECT_EQ(At(10, 170), 1);    // north-west: whole tile
  EXPECT_EQ(At(90, 90), 3);     // centre: the third
  EXPECT_EQ(At(175, 5), 9);     // south-east: the ninth
  EXPECT_EQ(At(150, 5), 1);
  EXPECT_FALSE(ReadSrtmTileSet(f, "N10E010", 0, 0, 1, 1, jobs));

  // One listing serves every tile of an extraction: each missing tile once
  // listed the folder again for each of its 91 names. Names are found
  // without regard to case; Forget() sees files put in place later.
  TileFolderListing listing(f);
  for (const char* missing : {"N10E010", "N11E010", "N12E010", "S01W001"})
    EXPECT_FALSE(ReadSrtmTileSet(listing, missing, 0, 0, 1, 1, jobs));
  EXPECT_TRUE(ReadSrtmTileSet(listing, "N47E009", 0, 0, 1200.0f / 180, 1200.0f / 180, jobs));
  EXPECT_EQ(listing.ListingsMade(), 2);  // the folder and N47/
  EXPECT_EQ(listing.Find("N47E009", "n47e009p22.HGT"), f + "N47/N47E009P22.hgt");
  ASSERT_TRUE(fx::WriteFile((f + "N10E010.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(1); })));
  EXPECT_TRUE(listing.Find("N10E010", "N10E010.hgt").isEmpty());
  listing.Forget();
  EXPECT_EQ(listing.Find("N10E010", "N10E010.hgt"), f + "N10E010.hgt");

  // Tiles whose names differ in case alone: the first in name order (upper
  // case first) is read, as FindFileNoCase finds it, on every file system.
  const QString twins = Path("twins/");
  QDir().mkpath(twins);
  for (const char* n : {"n47e009.hgt", "N47e009.HGT", "N47E009.hgt", "n47E009.hgt"})
    ASSERT_TRUE(fx::WriteFile((twins + n).toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(1); })));
  TileFolderListing twinListing(twins);
  EXPECT_EQ(twinListing.Find("N47E009", "n47e009.hgt"), twins + "N47E009.hgt");
  EXPECT_EQ(core::FindFileNoCase(twins + "n47e009.HGT"), twins + "N47E009.hgt");
}

void WriteBil(const QString& base, const QByteArray& header, int cols, int rows, int bits,
              const std::function<double(int, int)>& v) {
  QByteArray raster;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const double x = v(c, r);
      if (bits == 8) raster.append(char(uint8_t(x)));
      else if (bits == 16) {
        const int16_t s = int16_t(x);
        raster.append(char(s & 0xFF)).append(char((uint16_t(s) >> 8) & 0xFF));
      } else {
        const float f = float(x);
        raster.append(reinterpret_cast<const char*>(&f), 4);
      }
    }
  ASSERT_TRUE(testing::WriteBytes(base + ".bil", raster));
  ASSERT_TRUE(testing::WriteBytes(base + ".hdr", header));
}

TEST_F(ReaderTest, BilHeaderRulesDecideWhetherARasterIsRead) {
  const QByteArray good = "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n";
  struct Case { const char* name; QByteArray header; bool read; } cases[] = {
      {"complete", good, true},
      {"lower-case keys, CR LF", "nrows 11\r\nncols 11\r\ncellsize 0.1\r\nxllcenter 9\r\nyllcenter 47\r\n", true},
      {"tabs separate nothing", "NROWS\t11\nNCOLS\t11\nCELLSIZE\t0.1\nXLLCENTER\t9\nYLLCENTER\t47\n", false},
      {"last line without line feed", "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47", false},
      {"big-endian", good + "BYTEORDER M\n", false},
      {"two bands", good + "NBANDS 2\n", false},
      {"another layout", good + "LAYOUT BIP\n", false},
      {"LSBFIRST", good + "BYTEORDER LSBFIRST\nLAYOUT BIL\nNBANDS 1\n", true},
      {"NBITS ignored with a complete header", good + "NBITS 32\n", true},
  };
  for (const Case& c : cases) {
    Grid(11, -1);
    WriteBil(Path("r"), c.header, 11, 11, 16, [](int col, int row) { return 100 + col + 10 * row; });
    ReadBilFile(Path("r.bil"), jobs);
    // Grid (5, 5) is 9.5 E 47.5 N: sample column 5, row 5 from the north.
    EXPECT_EQ(At(5, 5) != -1, c.read) << c.name;
    if (c.read) {
      EXPECT_EQ(At(5, 5), 155) << c.name;
    }
  }
}

// A BIL header or world file with 256 MiB of zeros after its lines is read
// from those lines alone, and the raster lands as before; read whole, each
// was held in memory to its last byte.
TEST_F(ReaderTest, BilCompanionsAreReadNoFurtherThanTheirLines) {
  const auto padded = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(f.size() + (qint64(256) << 20));
  };
  const auto heights = [](int col, int row) { return 100 + col + 10 * row; };
  WriteBil(Path("h"), "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", 11, 11, 16, heights);
  ASSERT_TRUE(padded(Path("h.hdr")));
  WriteBil(Path("w"), "NROWS 11\nNCOLS 11\nNBITS 16\n", 11, 11, 16, heights);
  ASSERT_TRUE(testing::WriteBytes(Path("w.blw"), "0.1\n0\n0\n-0.1\n9\n48\n"));
  ASSERT_TRUE(padded(Path("w.blw")));
  for (const char* raster : {"h.bil", "w.bil"}) {
    const int64_t added = testsupport::AddedPeakMiB([&] {
      Grid(11, -1);
      ReadBilFile(Path(raster), jobs);
      return At(5, 5) == 155;
    });
    EXPECT_GE(added, 0) << raster << ": not read";
    EXPECT_LT(added, 64) << raster;
  }
}

TEST_F(ReaderTest, BilWorldFileWidthsAndMissingSamples) {
  // Lower-left centre at (0, 0) counts as no georeference: the world file is needed.
  const QByteArray header = "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 0\nYLLCENTER 0\nNBITS 32\n";
  Grid(11, -1);
  WriteBil(Path("w"), header, 11, 11, 32, [](int col, int) { return 1000.5 + col; });
  ReadBilFile(Path("w.bil"), jobs);
  EXPECT_EQ(At(5, 5), -1);  // no world file
  ASSERT_TRUE(testing::WriteBytes(Path("w.blw"), "0.1\n0\n0\n-0.1\n9\n48\n"));
  ReadBilFile(Path("w.bil"), jobs);
  EXPECT_EQ(At(5, 5), 1006);  // 1005.5 rounded half to even
  EXPECT_EQ(At(10, 0), 1010);  // the last sample column and row take their sample (1010.5)
  EXPECT_EQ(At(10, 10), 1010);

  // 8-bit samples from the file length; a -9999 among 16-bit samples leaves its neighbours.
  Grid(11, -1);
  WriteBil(Path("b"), "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", 11, 11, 8,
           [](int, int) { return 200; });
  ReadBilFile(Path("b.bil"), jobs);
  EXPECT_EQ(At(3, 3), 200);
  Grid(11, -1);
  WriteBil(Path("v"), "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", 11, 11, 16,
           [](int col, int row) { return (col == 5 && row == 5) ? -9999 : 50; });
  ReadBilFile(Path("v.bil"), jobs);
  EXPECT_EQ(At(5, 5), -1);
  EXPECT_EQ(At(4, 6), -1);
  EXPECT_EQ(At(2, 2), 50);

  // 32-bit samples are floats: a header that says they are integers has its
  // raster passed over, whichever road gives the width (the world file's
  // NBITS or the file's length), and the grid keeps what it held.
  struct Width { const char* name; QByteArray header; bool world; bool read; } widths[] = {
      {"integers, world file", "NROWS 11\nNCOLS 11\nNBITS 32\nPIXELTYPE SIGNEDINT\n", true, false},
      {"unsigned, complete header",
       "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\nPIXELTYPE UNSIGNEDINT\n", false, false},
      {"floats, world file", "NROWS 11\nNCOLS 11\nNBITS 32\nPIXELTYPE FLOAT\n", true, true},
  };
  for (const Width& w : widths) {
    Grid(11, -1);
    QByteArray raster;
    for (int i = 0; i < 121; ++i) {
      const int32_t v = 1500;  // the bytes of an integer; as a float a tiny fraction
      const float f = 1500.0f;
      raster.append(w.read ? reinterpret_cast<const char*>(&f) : reinterpret_cast<const char*>(&v), 4);
    }
    ASSERT_TRUE(testing::WriteBytes(Path("i.bil"), raster));
    ASSERT_TRUE(testing::WriteBytes(Path("i.hdr"), w.header));
    QFile::remove(Path("i.blw"));
    if (w.world) {
      ASSERT_TRUE(testing::WriteBytes(Path("i.blw"), "0.1\n0\n0\n-0.1\n9\n48\n"));
    }
    ReadBilFile(Path("i.bil"), jobs);
    EXPECT_EQ(At(3, 3), w.read ? 1500 : -1) << w.name;
  }

  // A raster shorter than its header says is passed over.
  Grid(11, -1);
  WriteBil(Path("s"), "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", 11, 11, 16,
           [](int, int) { return 1; });
  QFile::resize(Path("s.bil"), 200);
  ReadBilFile(Path("s.bil"), jobs);
  EXPECT_EQ(At(3, 3), -1);

  // Counts and positions beyond any range: passed over, nothing written.
  struct Odd { const char* name; QByteArray header, world; } odd[] = {
      {"counts whose product overflows", "NROWS 3e9\nNCOLS 3e9\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", ""},
      {"negative counts", "NROWS -3e9\nNCOLS -3e9\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n", ""},
      {"origin far away", "NROWS 11\nNCOLS 11\nNBITS 16\n", "0.1\n0\n0\n-0.1\n1e300\n-1e300\n"},
      {"spacing almost 0", "NROWS 11\nNCOLS 11\nNBITS 16\n", "1e-300\n0\n0\n-1e-300\n9\n48\n"},
      // Taken as it stands, a negative cell size turns the raster half a
      // turn about its lower-left sample, onto the square (10 E 48 N is
      // the lower-left centre, the samples running west and south of it).
      {"negative cell size", "NROWS 11\nNCOLS 11\nCELLSIZE -0.1\nXLLCENTER 10\nYLLCENTER 48\n", ""},
  };
  for (const Odd& o : odd) {
    Grid(11, -1);
    WriteBil(Path("o"), o.header, 11, 11, 16, [](int, int) { return 7; });
    QFile::remove(Path("o.blw"));
    if (!o.world.isEmpty()) {
      ASSERT_TRUE(testing::WriteBytes(Path("o.blw"), o.world));
    }
    ReadBilFile(Path("o.bil"), jobs);
    EXPECT_EQ(At(3, 3), -1) << o.name;
  }
}

// Rasters cut by degrees share their edge samples. A map across the seam
// whose grid points fall a hair beside it (the steps are added up) has every
// point filled from one raster or the other, none left at the fill height.
TEST_F(ReaderTest, BilRastersSharingAnEdgeLeaveNoGapAlongIt) {
  const auto plane = [](double lon, double lat) { return 1000 + 500 * (lon - 9) + 300 * (lat - 47); };
  struct Raster { const char* name; int lonW, latS; };
  const struct Case {
    const char* seam;
    float lonW, lonE, latS, latN;
    Raster a, b;
  } cases[] = {
      // The middle column adds up to 9.999999999999998: in the western
      // raster it rounds onto the last sample column, in the eastern one it
      // lies before the first.
      {"meridian 10 E", 9.5f, 10.5f, 47.2f, 47.8f, {"west", 9, 47}, {"east", 10, 47}},
      // The middle row adds up to 48.00000000000001: likewise between the
      // northern raster's last row and the southern one's first.
      {"parallel 48 N", 9.2f, 9.8f, 47.5f, 48.5f, {"south", 9, 47}, {"north", 9, 48}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seam);
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(11, 11);
    s.ElevationGrid.Fill(-1);
    s.MapCorners.Lon = {k.lonW, k.lonE, k.lonE, k.lonW};
    s.MapCorners.Lat = {k.latN, k.latN, k.latS, k.latS};
    for (const Raster& r : {k.a, k.b}) {
      WriteBil(Path(r.name),
               QStringLiteral("NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER %1\nYLLCENTER %2\n").arg(r.lonW).arg(r.latS).toLatin1(),
               11, 11, 16, [&](int c, int row) { return std::round(plane(r.lonW + 0.1 * c, r.latS + 1 - 0.1 * row)); });
      ReadBilFile(Path(r.name) + ".bil", jobs);
    }
    for (int y = 0; y <= 10; ++y)
      for (int x = 0; x <= 10; ++x) {
        const double lon = k.lonW + (double(k.lonE) - k.lonW) * x / 10, lat = k.latS + (double(k.latN) - k.latS) * y / 10;
        // Half a metre from the cell's rounding, a little more from the
        // single-precision corners.
        EXPECT_NEAR(At(x, y), plane(lon, lat), 0.51) << x << "," << y;
      }
  }
}

TEST_F(ReaderTest, BilFolderWalkReadsOnlyLowerCaseBilAndLaterRastersWin) {
  const QString root = Path("dem.2010");
  const QByteArray header = "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n";
  WriteBil(root + "/a/first", header, 11, 11, 16, [](int, int) { return 10; });
  WriteBil(root + "/b/second", header, 11, 11, 16, [](int, int) { return 20; });
  WriteBil(root + "/UPPER", header, 11, 11, 16, [](int, int) { return 30; });
  QFile::rename(root + "/UPPER.bil", root + "/UPPER.BIL");
  EXPECT_TRUE(ExtractBilOnTheSquare(root));
  EXPECT_EQ(At(5, 5), 20);  // b/ after a/, never the upper-case one
  EXPECT_EQ(core::JobState(), 0);
}

// Overlapping rasters: the later in name order wins on every file system,
// whatever order the files were made in.
TEST_F(ReaderTest, OverlappingBilRastersAreReadInNameOrder) {
  const QString root = Path("mosaic");
  const QByteArray header = "NROWS 11\nNCOLS 11\nCELLSIZE 0.1\nXLLCENTER 9\nYLLCENTER 47\n";
  const struct {
    const char* name;
    int height;
  } rasters[] = {{"m", 13}, {"Z", 26}, {"c", 3}, {"x", 24}, {"a", 1}, {"q", 17}};
  for (const auto& r : rasters) WriteBil(root + "/" + r.name, header, 11, 11, 16, [&](int, int) { return r.height; });
  EXPECT_TRUE(ExtractBilOnTheSquare(root));
  EXPECT_EQ(At(5, 5), 26);  // Z.bil, last without regard to case
}

// A reader given a map it cannot cover (a grid of one cell has no span)
// writes nothing and ends the job it began, as every other return does.
TEST_F(ReaderTest, ReadersEndTheirJobOnAMapWithoutSpan) {
  const struct {
    const char* name;
    bool (*extract)(const QString&, core::JobSink&);
  } readers[] = {{"GTOPO30", ExtractGtopo30}, {"30 arc-second", ExtractGlobal30}};
  for (const auto& r : readers) {
    Grid(1, -1);
    core::QuietJobSink sink;
    EXPECT_TRUE(r.extract(Path(QString()), sink)) << r.name;
    EXPECT_NE(sink.kind, 0) << r.name;
    EXPECT_FALSE(sink.running) << r.name;
    EXPECT_EQ(At(0, 0), -1) << r.name;
  }
}

TEST_F(ReaderTest, MapHistoryAppendsStepsAndShowsItsButtons) {
  ResetMapHistory();
  // What the main window shows, told after every change: the button faces
  // and whether the history holds a map.
  std::vector<std::pair<int, int>> pictures;
  std::vector<bool> holdsMap;
  std::vector<int> opened;
  const int listener = AddMapHistoryListener([&](const MapHistoryRecord& h) {
    const MapHistoryFaces faces = MapHistoryButtonFaces(h);
    pictures.push_back({faces.previous, faces.next});
    holdsMap.push_back(!h.entries.empty());
  });
  TerrainState().MapFilePath.clear();
  for (int n : {100, 200, 300}) {
    TerrainState().ElevationGrid.Resize(n, 50);
    EXPECT_EQ(UpdateMapHistory(0), nullptr);  // appending opens nothing
  }
  EXPECT_EQ(holdsMap, std::vector<bool>({true, true, true}));
  EXPECT_EQ(MapHistory().current, 3);
  EXPECT_EQ(pictures.back(), std::make_pair(0, 3));
  // Each step gives the entry the dialog opens on; the third stays at 1 and
  // gives entry 1 again.
  for (int i = 0; i < 3; ++i) {
    const MapHistoryEntry* entry = UpdateMapHistory(1);
    ASSERT_NE(entry, nullptr);
    opened.push_back(entry->nx);
  }
  EXPECT_EQ(MapHistory().current, 1);
  EXPECT_EQ(opened, std::vector<int>({200, 100, 100}));
  EXPECT_EQ(pictures.back(), std::make_pair(2, 1));
  // An empty map file name: the caption ends in the separator and "properties".
  EXPECT_TRUE(MapHistoryCaption().endsWith(QString::fromUtf8("\u00A0../ \u00A0\u062E\u0648\u0627\u0635")))
      << MapHistoryCaption().toStdString();
  TerrainState().ElevationGrid.Resize(400, 50);
  UpdateMapHistory(0);  // appended at the end, wherever the user had stepped
  EXPECT_EQ(MapHistory().current, 4);
  EXPECT_EQ(MapHistory().entries.size(), 4u);

  ResetMapHistory();
  pictures.clear();
  UpdateMapHistory(0);
  EXPECT_EQ(pictures.back(), std::make_pair(2, 3));  // one entry: both inactive
  RemoveMapHistoryListener(listener);
}

// The position in the history is 16-bit: a run of more maps than that (a
// batch loading maps over and over) keeps the newest ones, the oldest
// giving way, where the append past the bound asked for a list of 2^64
// entries and ended the program.
TEST_F(ReaderTest, MapHistoryAtItsBoundKeepsTheNewestMaps) {
  ResetMapHistory();
  TerrainState().ElevationGrid.Resize(10, 10);
  for (int i = 1; i <= INT16_MAX + 2; ++i) {
    TerrainState().MapRecord.SizeKm = float(i);
    UpdateMapHistory(0);
  }
  ASSERT_EQ(MapHistory().entries.size(), size_t(INT16_MAX));
  EXPECT_EQ(MapHistory().current, INT16_MAX);
  EXPECT_EQ(MapHistory().entries.front().SizeKm, 3.0f);
  EXPECT_EQ(MapHistory().entries.back().SizeKm, float(INT16_MAX + 2));
  const MapHistoryEntry* entry = UpdateMapHistory(1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->SizeKm, float(INT16_MAX + 1));
  ResetMapHistory();
}

TEST_F(ReaderTest, CityListTextsAndNumbers) {
  QString name;
  double lat = 0, lon = 0;
  EXPECT_TRUE(ParseCityListEntry("Tehran" + QString(100, ' ') + "\t35.7\t51.4", &name, &lat, &lon));
  EXPECT_EQ(name, "Tehran");
  EXPECT_DOUBLE_EQ(lat, 35.7);
  EXPECT_DOUBLE_EQ(lon, 51.4);
  EXPECT_FALSE(ParseCityListEntry("only\tone tab", &name, &lat, &lon));

  // The longitude keeps its digits through the list entry.
  ASSERT_TRUE(testing::WriteBytes(Path("cities.dat"), "Zavrel Labels\n1,35.6891975,51.3889736,Tehran\n"));
  const QStringList list = ReadCityList(Path("cities.dat"));
  ASSERT_EQ(list.size(), 1);
  ASSERT_TRUE(ParseCityListEntry(list[0], &name, &lat, &lon));
  EXPECT_DOUBLE_EQ(lat, 35.6891975);
  EXPECT_DOUBLE_EQ(lon, 51.3889736);
}

// A city list an editor saved behind the UTF-8 mark or as UTF-16 (to keep
// its Persian names): the header after the mark still says east positive.
// Read as code page bytes the header was not seen, so every city's
// longitude was taken as west (Tehran at 51.4 W) and its name garbled. One
// an old Mac editor saved, with lone CRs as line ends, in any of these
// forms: read as one line, it listed its first city alone, its name
// running on into the next record.
TEST_F(ReaderTest, CityListSavedAsUtf8OrUtf16OrWithLoneCrs) {
  const QString text = QStringLiteral(u"Zavrel Labels\r\n1,35.7,51.4,تهران\r\n1,29.6,52.5,Shiraz\r\n");
  QString loneCrs = text;
  loneCrs.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  const QByteArray forms[] = {"\xEF\xBB\xBF" + text.toUtf8(),
                              "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text)),
                              core::WideToCodePage(loneCrs),
                              "\xEF\xBB\xBF" + loneCrs.toUtf8(),
                              "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(loneCrs))};
  for (const QByteArray& bytes : forms) {
    SCOPED_TRACE(bytes.left(20).toHex().toStdString());
    ASSERT_TRUE(testing::WriteBytes(Path("cities.dat"), bytes));
    const QStringList list = ReadCityList(Path("cities.dat"));
    ASSERT_EQ(list.size(), 2);
    QString name;
    double lat = 0, lon = 0;
    // Persian names before Latin ones, in the Persian alphabetical order.
    ASSERT_TRUE(ParseCityListEntry(list[0], &name, &lat, &lon));
    EXPECT_EQ(name, QStringLiteral(u"تهران"));
    EXPECT_DOUBLE_EQ(lat, 35.7);
    EXPECT_DOUBLE_EQ(lon, 51.4);
    ASSERT_TRUE(ParseCityListEntry(list[1], &name, &lat, &lon));
    EXPECT_EQ(name, QStringLiteral("Shiraz"));
    EXPECT_DOUBLE_EQ(lon, 52.5);
  }
}

// The city list's order: each entry after the one before it by the Persian
// collation, ignoring case, and by character codes where the collation holds
// two equal. Names of both scripts, capitals and small letters, the same
// name in two cases, digits, marks and the entries' padded form.
TEST(CityListOrder, EveryEntryFollowsTheOneBeforeByTheCollationThenByCode) {
  const QStringList pieces = {QStringLiteral(u"تهران"), QStringLiteral(u"پاوه"), QStringLiteral(u"کرج"),
                              QStringLiteral(u"گرگان"), QStringLiteral(u"یزد"),  QStringLiteral(u"ي"),
                              QStringLiteral(u"ك"),     QStringLiteral(u"آباده"), QStringLiteral(u"ژ"),
                              QStringLiteral("abadan"), QStringLiteral("Abadan"), QStringLiteral("ABADAN"),
                              QStringLiteral("Tabriz"), QStringLiteral("zahedan"), QStringLiteral("Zahedan"),
                              QStringLiteral("St. Louis"), QStringLiteral("Saint-Louis"), QStringLiteral("2"),
                              QStringLiteral("10"),     QStringLiteral(u"۱۰"),    QStringLiteral(u"Ærø"),
                              QStringLiteral(u"Érd"),   QStringLiteral("Erd"),    QStringLiteral(" ")};
  QStringList list;
  uint32_t state = 12345;
  const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 3000; ++i) {
    QString name;
    for (uint32_t k = next() % 3 + 1; k-- > 0;) name += pieces[qsizetype(next() % uint32_t(pieces.size()))];
    list << name + QString(100, QLatin1Char(' ')) + QLatin1Char('\t') + QString::number(next() % 90) +
                QLatin1Char('\t') + QString::number(next() % 180);
  }
  QStringList sorted = list;
  SortCityList(sorted);
  ASSERT_EQ(sorted.size(), list.size());
  QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (qsizetype i = 1; i < sorted.size(); ++i) {
    const int order = collator.compare(sorted[i - 1], sorted[i]);
    ASSERT_TRUE(order < 0 || (order == 0 && sorted[i - 1] <= sorted[i]))
        << i << ": " << sorted[i - 1].toStdString() << " before " << sorted[i].toStdString();
  }
  std::sort(list.begin(), list.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, list) << "entries lost or changed";
}

}  // namespace
}  // namespace terrain
