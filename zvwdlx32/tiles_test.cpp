// DTED and GTOPO30 tiles onto the grid: placement, resampling, voids, clipping,
// other levels, bad files and stopping through the progress callback.
#include "terrain/formats/gtopo30.h"
#include "zvwdlx32/tiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "terrain/extract/extract_testfixtures.h"

namespace fx = extractfixtures;

namespace {

int g_stopAfter = -1;  // calls answered 1 before the callback answers 0; -1 never
int g_calls = 0;
int32_t Progress(int32_t) {
  ++g_calls;
  return (g_stopAfter >= 0 && g_calls > g_stopAfter) ? 0 : 1;
}

struct Grid {
  std::vector<int16_t> cells;
  ZvGrid g;
  Grid(int nx, int ny, int16_t fill) : cells(size_t(nx) * ny, fill), g{nullptr, nx - 1, ny - 1} {
    g.cells = cells.data();
  }
  int16_t At(int x, int y) const { return cells[size_t(y) * (g.lastX + 1) + x]; }
};

class TileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stopAfter = -1;
    g_calls = 0;
    callback(reinterpret_cast<intptr_t>(&Progress));
    ASSERT_TRUE(dir.isValid());
  }
  std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
  QTemporaryDir dir;
};

// A plane: bilinear interpolation reproduces it exactly at any position.
int16_t Plane(int x, int y) { return int16_t(x + 2 * y - 500); }

TEST_F(TileTest, DtedLevel1CellLandsSampleForSampleAndResampled) {
  const std::string p = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 1201, 1201, Plane)));

  Grid full(1201, 1201, 7);
  ASSERT_EQ(getdted(&full.g, p.c_str(), 0, 0, 0, 1.0f, 1.0f), kZvTileDone);
  for (int y : {0, 1, 600, 1199, 1200})
    for (int x : {0, 3, 777, 1200}) EXPECT_EQ(full.At(x, y), Plane(x, y)) << x << "," << y;

  // Every 2.5 samples: positions between samples interpolate along the plane.
  Grid coarse(481, 481, 7);
  ASSERT_EQ(getdted(&coarse.g, p.c_str(), 0, 0, 0, 2.5f, 2.5f), kZvTileDone);
  for (int y : {0, 1, 333, 480})
    for (int x : {0, 1, 250, 480})
      EXPECT_EQ(coarse.At(x, y), int16_t(std::nearbyint(2.5 * x + 5.0 * y - 500))) << x << "," << y;
}

TEST_F(TileTest, DtedClipsToTheGridAndKeepsCellsItDoesNotCover) {
  const std::string p = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 1201, 1201, Plane)));
  // Cell's west edge 600 columns west of the grid, south edge 100 rows north of it.
  Grid g(1000, 1400, 7);
  ASSERT_EQ(getdted(&g.g, p.c_str(), 0, -600, 100, 1.0f, 1.0f), kZvTileDone);
  EXPECT_EQ(g.At(0, 100), Plane(600, 0));
  EXPECT_EQ(g.At(600, 1300), Plane(1200, 1200));
  EXPECT_EQ(g.At(601, 500), 7);   // east of the cell
  EXPECT_EQ(g.At(10, 99), 7);     // south of the cell
  EXPECT_EQ(g.At(10, 1301), 7);   // north of the cell
}

// Edges between grid columns and rows: each grid cell takes the plane at its
// own place, a fraction of a step from the cell's edges.
TEST_F(TileTest, DtedCellAtAFractionOfAStepTakesEachCellsOwnPlace) {
  const std::string p = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 1201, 1201, Plane)));
  const double step = 2.5, col = -0.4, row = 0.7;  // west edge 0.4 columns west of the grid
  Grid g(482, 482, 7);
  ASSERT_EQ(getdtedat(&g.g, p.c_str(), col, row, step, step), kZvTileDone);
  for (int y : {1, 2, 300, 480})
    for (int x : {0, 1, 250, 479})
      EXPECT_EQ(g.At(x, y), int16_t(std::nearbyint((x - col) * step + 2 * (y - row) * step - 500)))
          << x << "," << y;
  EXPECT_EQ(g.At(5, 0), 7);    // south of the cell's edge at row 0.7
  EXPECT_EQ(g.At(480, 5), 7);  // east of its edge at column 479.6
}

TEST_F(TileTest, DtedVoidsLeaveTheirNeighbourCellsAlone) {
  const std::string p = Path("void.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 1201, 1201, [](int x, int y) -> int16_t {
    return (x == 10 && y == 20) ? int16_t(-32767) : Plane(x, y);
  })));
  Grid g(1201, 1201, 7);
  ASSERT_EQ(getdted(&g.g, p.c_str(), 0, 0, 0, 1.0f, 1.0f), kZvTileDone);
  EXPECT_EQ(g.At(10, 20), 7);
  EXPECT_EQ(g.At(9, 19), 7);   // its interpolation square holds the void
  EXPECT_EQ(g.At(11, 21), Plane(11, 21));
  EXPECT_EQ(g.At(8, 20), Plane(8, 20));
}

TEST_F(TileTest, DtedOtherLevelsAndZonesScaleByTheirOwnSpacing) {
  // Level 0 south of 50 degrees: 121 x 121; the caller speaks in level-1 steps.
  const std::string l0 = Path("n45.dt0");
  ASSERT_TRUE(fx::WriteFile(l0, fx::DtedBytes(45, 5, 121, 121, Plane)));
  Grid g0(121, 121, 7);
  ASSERT_EQ(getdted(&g0.g, l0.c_str(), 0, 0, 0, 10.0f, 10.0f), kZvTileDone);
  EXPECT_EQ(g0.At(37, 90), Plane(37, 90));

  // Level 1 at 55 degrees north: 601 longitude lines, 1201 points.
  const std::string z = Path("n55.dt1");
  ASSERT_TRUE(fx::WriteFile(z, fx::DtedBytes(55, 5, 601, 1201, Plane)));
  Grid gz(301, 301, 7);
  ASSERT_EQ(getdted(&gz.g, z.c_str(), 0, 0, 0, 2.0f, 4.0f), kZvTileDone);
  EXPECT_EQ(gz.At(300, 300), Plane(600, 1200));
  EXPECT_EQ(gz.At(100, 50), Plane(200, 200));
}

TEST_F(TileTest, DtedRefusesBadFilesWithoutTouchingTheGrid) {
  const std::string good = fx::DtedBytes(45, 5, 121, 121, Plane);
  struct Case { const char* name; std::string bytes; } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 10)},
      {"no header", std::string(good.size(), 'x')},
      {"one line", fx::DtedBytes(45, 5, 1, 121, Plane)},
  };
  for (const Case& c : cases) {
    const std::string p = Path("bad.dt1");
    ASSERT_TRUE(fx::WriteFile(p, c.bytes));
    Grid g(50, 50, 7);
    EXPECT_EQ(getdted(&g.g, p.c_str(), 0, 0, 0, 10.0f, 10.0f), kZvTileUnreadable) << c.name;
    EXPECT_EQ(g.At(0, 0), 7) << c.name;
  }
  Grid g(50, 50, 7);
  EXPECT_EQ(getdted(&g.g, Path("missing.dt1").c_str(), 0, 0, 0, 1.0f, 1.0f), kZvTileUnreadable);
  EXPECT_EQ(getdted(&g.g, Path("missing.dt1").c_str(), 0, 0, 0, 0.0f, 1.0f), kZvTileUnreadable);
}

// A cell followed by a terabyte more (sparse: no disk space taken) is read
// as far as its header describes it, not whole into memory.
TEST_F(TileTest, DtedReadsOnlyWhatItsHeaderDescribes) {
  const std::string p = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 121, 121, Plane)));
  ASSERT_TRUE(QFile::resize(QString::fromStdString(p), qint64(1) << 40));
  Grid g(121, 121, 7);
  ASSERT_EQ(getdted(&g.g, p.c_str(), 0, 0, 0, 10.0f, 10.0f), kZvTileDone);
  EXPECT_EQ(g.At(60, 60), Plane(60, 60));
}

TEST_F(TileTest, DtedStopsWhenTheProgressCallbackSaysSo) {
  const std::string p = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(p, fx::DtedBytes(45, 5, 1201, 1201, Plane)));
  g_stopAfter = 2;
  Grid g(1201, 1201, 7);
  EXPECT_EQ(getdted(&g.g, p.c_str(), 0, 0, 0, 1.0f, 1.0f), kZvTileStopped);
  EXPECT_EQ(g.At(5, 2), Plane(5, 2));  // rows done before the stop stay
  EXPECT_EQ(g.At(5, 3), 7);
}

// GTOPO30: the plane lives in tile columns 0..199 and rows 0..199 of a sparse
// full-size tile. Sample (c, r) has its centre at (c + 0.5, r + 0.5) samples.
int16_t TopoPlane(int c, int r) { return int16_t(2 * c + 2 * r + 100); }

TEST_F(TileTest, Gtopo30PlacesCentresAndClampsAtTheTileEdge) {
  const std::string p = Path("w020n90.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(p, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 0, 199, 0, 199, TopoPlane));
  // Tile's west edge at grid column 10, north edge at grid row 5 from the north.
  Grid g(100, 80, 7);
  ASSERT_EQ(gettopo30(&g.g, p.c_str(), 10.0, 5.0, 1.0, 1.0, 0), kZvTileDone);
  const int lastY = 79;
  EXPECT_EQ(g.At(9, lastY - 5), 7);            // west of the tile
  EXPECT_EQ(g.At(20, lastY - 4), 7);           // north of the tile
  EXPECT_EQ(g.At(10, lastY - 5), TopoPlane(0, 0));  // edge: takes the first sample
  // Inside: grid (x, r) is sample position (x - 10, r - 5) - 0.5 on the plane.
  for (int x : {11, 40, 99})
    for (int r : {6, 30, 79})
      EXPECT_EQ(g.At(x, lastY - r), int16_t(2 * (x - 10.5) + 2 * (r - 5.5) + 100)) << x << "," << r;
}

TEST_F(TileTest, Gtopo30ResamplesWithSamplesPerStepAndSkipsTheSea) {
  const std::string p = Path("w020n90.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(p, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 0, 199, 0, 199,
                                    [](int c, int r) -> int16_t {
                                      return (c == 60 && r == 60) ? int16_t(-9999) : TopoPlane(c, r);
                                    }));
  Grid g(60, 60, 7);  // three samples per grid step, tile corner at the grid's corner
  ASSERT_EQ(gettopo30(&g.g, p.c_str(), 0.0, 0.0, 3.0, 3.0, 0), kZvTileDone);
  EXPECT_EQ(g.At(20, 59 - 20), 7);  // position 60, 60: centre interpolation touches the sea sample
  EXPECT_EQ(g.At(10, 59 - 30), int16_t(2 * 29.5 + 2 * 89.5 + 100));
}

TEST_F(TileTest, Gtopo30RefusesShortTilesAndHonoursStop) {
  const std::string p = Path("short.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(p, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 0, 10, 0, 10, TopoPlane));
  Grid g(50, 50, 7);
  std::filesystem::resize_file(p, uintmax_t(terrain::gtopo30::kColumns) * terrain::gtopo30::kRows * 2 - 1);
  EXPECT_EQ(gettopo30(&g.g, p.c_str(), 0, 0, 1, 1, 0), kZvTileUnreadable);
  EXPECT_EQ(g.At(0, 49), 7);

  const std::string q = Path("ok.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(q, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 0, 60, 0, 60, TopoPlane));
  g_stopAfter = 0;
  EXPECT_EQ(gettopo30(&g.g, q.c_str(), 0, 0, 1, 1, 0), kZvTileStopped);
  EXPECT_EQ(g.At(3, 49), TopoPlane(2, 0) + 1);  // first row from the north written (position 3.0 -> 2.5)
  EXPECT_EQ(g.At(3, 48), 7);
}

TEST_F(TileTest, FarOffsetsAndTinyStepsStayWithinTheGrid) {
  const std::string d = Path("n45.dt1");
  ASSERT_TRUE(fx::WriteFile(d, fx::DtedBytes(45, 5, 1201, 1201, Plane)));
  const std::string t = Path("w020n90.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(t, terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true, 0, 10, 0, 10, TopoPlane));

  // A step so small that the cell spans more grid columns than any integer
  // holds: every grid cell takes the cell's south-west sample.
  Grid g(20, 20, 7);
  ASSERT_EQ(getdted(&g.g, d.c_str(), 0, 0, 0, 1e-30f, 1e-30f), kZvTileDone);
  EXPECT_EQ(g.At(0, 0), Plane(0, 0));
  EXPECT_EQ(g.At(19, 19), Plane(0, 0));

  // Tiles placed impossibly far from the grid leave it untouched.
  Grid h(20, 20, 7);
  EXPECT_EQ(gettopo30(&h.g, t.c_str(), 1e300, 0, 1, 1, 0), kZvTileDone);
  EXPECT_EQ(gettopo30(&h.g, t.c_str(), 0, -1e300, 1, 1, 0), kZvTileDone);
  EXPECT_EQ(h.At(0, 19), 7);
  // A tiny step from the tile's corner: the whole grid lies within the first sample.
  ASSERT_EQ(gettopo30(&h.g, t.c_str(), 0, 0, 1e-300, 1e-300, 0), kZvTileDone);
  EXPECT_EQ(h.At(19, 0), TopoPlane(0, 0));
}

TEST_F(TileTest, Gtopo30PolarTileUsesItsWiderLayout) {
  const std::string p = Path("w000s60.dem");
  ASSERT_TRUE(fx::WriteSparseRaster(p, terrain::gtopo30::kPolarColumns, terrain::gtopo30::kPolarRows, true, 7000, 7199, 0, 20,
                                    TopoPlane));
  Grid g(10, 10, 7);
  ASSERT_EQ(gettopo30(&g.g, p.c_str(), -7190.0, 0.0, 1.0, 1.0, 1), kZvTileDone);
  EXPECT_EQ(g.At(5, 9 - 5), int16_t(2 * 7194.5 + 2 * 4.5 + 100));
  EXPECT_EQ(gettopo30(&g.g, p.c_str(), -7190.0, 0.0, 1.0, 1.0, 0), kZvTileUnreadable);
}

}  // namespace
