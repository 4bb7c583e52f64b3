// The extraction pipeline and its five layer readers, on fixtures in the real
// formats built from one known surface, and on the real SRTM tiles.
#include "terrain/extract/extract.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <vector>
#include <zip.h>

#include "core/makerlib.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "terrain/extract/extract_testfixtures.h"
#include "terrain/formats/directreaders.h"
#include "terrain/internet/internetservers.h"
#include "terrain/maphistory.h"
#include "terrain/mapfile.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/testsupport.h"
#include "terrain/formats/gtopo30.h"
#include "zvwdlx32/tiles.h"

namespace terrain {
namespace {

namespace fx = extractfixtures;

// The surface every fixture is built from: a tilted plane, so that bilinear
// resampling reproduces it and any misplacement shows as a height error.
double Plane(double lon, double lat) { return 1000 + 1000 * (lon - 9) + 2000 * (lat - 47); }
int16_t PlaneSample(double lon, double lat) { return int16_t(core::RoundHalfEven(Plane(lon, lat))); }

// Answers every message with a fixed button and records the prompts.
struct Answer {
  int32_t button = core::vbIgnore;
};

class ExtractTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::ResetProgramSettings();
    ResetInternetSettings();
    InternetSettings().SRTMinternet = kLocalOnly;  // tests never fetch
    ResetMapHistory();
    core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages << prompt;
      styles.push_back(style);
      return (style & 7) == core::vbAbortRetryIgnore ? answer : int32_t(core::vbOK);
    });
    TerrainState().MapFilePath = Path("alps.map");
  }
  void TearDown() override {
    core::SetJobUi(nullptr);
    core::ResetProgramSettings();
    SetSrtmUnpackFolderForTests(QString());
    TerrainTest::TearDown();
  }

  // A map centred on (lon, lat) of sizeKm north-south and n x n cells.
  ExtractionRequest Request(float lon, float lat, float sizeKm, int n) {
    TerrainState().PendingMapRecord.CentreLongitude = lon;
    TerrainState().PendingMapRecord.CentreLatitude = lat;
    TerrainState().PendingMapRecord.SizeKm = sizeKm;
    ExtractionRequest r;
    r.nx = r.ny = n;
    return r;
  }
  static void Layer(ExtractionRequest& r, int i, int16_t type, const QString& folder) {
    r.layerTypes[i] = type;
    r.layerFolders[i] = folder;
  }
  // Geographic position of grid cell (x, y).
  static void CellPosition(int x, int y, double* lon, double* lat) {
    const TerrainStateRecord& s = TerrainState();
    *lon = s.MapCorners.Lon[0] + (double(s.MapCorners.Lon[1]) - s.MapCorners.Lon[0]) * x / s.ElevationGrid.LastX();
    *lat = s.MapCorners.Lat[2] + (double(s.MapCorners.Lat[1]) - s.MapCorners.Lat[2]) * y / s.ElevationGrid.LastY();
  }
  // Whether a value lies within the heights of the tile samples around a
  // position, widened by `step` samples: the readers place tiles at whole
  // grid cells, so a cell may sit up to one grid step from its true position.
  static bool WithinSamplesAround(const fx::HgtTile& hgt, int value, double lon, double lat, double step) {
    const double px = (lon - 9) * 1200, py = (48 - lat) * 1200;
    int lo = 32767, hi = -32768;
    for (int yy = int(py - step - 1); yy <= int(py + step + 2); ++yy)
      for (int xx = int(px - step - 1); xx <= int(px + step + 2); ++xx) {
        const int v = hgt.At(std::clamp(xx, 0, 1200), std::clamp(yy, 0, 1200));
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
    return value >= lo && value <= hi;
  }
  // Largest difference between the grid and the plane over every cell.
  static double WorstPlaneError() {
    const ElevationGrid& g = TerrainState().ElevationGrid;
    double worst = 0;
    for (int y = 0; y <= g.LastY(); ++y)
      for (int x = 0; x <= g.LastX(); ++x) {
        double lon, lat;
        CellPosition(x, y, &lon, &lat);
        worst = std::max(worst, std::fabs(g.At(x, y) - Plane(lon, lat)));
      }
    return worst;
  }


 public:
  // Fixtures of the plane around N47 E009 in each format, each in its own folder.
  QString SrtmFolder() {
    const QString f = Path("srtm");
    QDir().mkpath(f);
    EXPECT_TRUE(fx::WriteFile((f + "/N47E009.hgt").toStdString(), fx::HgtBytes(1201, [](int c, int r) {
      return PlaneSample(9 + c / 1200.0, 48 - r / 1200.0);
    })));
    return f;
  }
  QString DtedFolder(int16_t add = 0, bool hole = false) {
    const QString f = Path("dtedroot");
    QDir().mkpath(f + "/dted/E009");
    EXPECT_TRUE(fx::WriteFile((f + "/dted/E009/N47.DT1").toStdString(),
                              fx::DtedBytes(47, 9, 1201, 1201, [=](int x, int y) -> int16_t {
                                if (hole && x >= 300 && x <= 900 && y >= 300 && y <= 900) return -32767;
                                return int16_t(PlaneSample(9 + x / 1200.0, 47 + y / 1200.0) + add);
                              })));
    return f;
  }
  QString PlainDtedFolder() { return DtedFolder(); }
  QString Gtopo30Folder() {
    const QString f = Path("gtopo30/W020N90");
    QDir().mkpath(f);
    EXPECT_TRUE(fx::WriteSparseRaster((f + "/W020N90.DEM").toStdString(), terrain::gtopo30::kColumns, terrain::gtopo30::kRows, true,
                                      3470, 3610, 5030, 5170, [](int c, int r) {
                                        return PlaneSample(-20 + (c + 0.5) / 120, 90 - (r + 0.5) / 120);
                                      }));
    return Path("gtopo30");
  }
  QString GlobeFolder() {
    const QString f = Path("globe");
    QDir().mkpath(f);
    EXPECT_TRUE(fx::WriteFile((f + "/g10g.txt").toStdString(), "not a tile: has an extension"));
    EXPECT_TRUE(fx::WriteSparseRaster((f + "/g10g").toStdString(), 10800, 4800, false, 1070, 1210, 230, 370,
                                      [](int c, int r) {
                                        return PlaneSample((c + 0.5) / 120, 50 - (r + 0.5) / 120);
                                      }));
    return f;
  }
  QString BilFolder() {
    const QString f = Path("bil/deeper");
    QDir().mkpath(f);
    std::string raster;
    for (int r = 0; r < 131; ++r)
      for (int c = 0; c < 131; ++c) {
        const int16_t v = PlaneSample(8.9 + c * 0.01, 46.9 + (130 - r) * 0.01);
        raster += char(uint16_t(v) & 0xFF);
        raster += char(uint16_t(v) >> 8);
      }
    EXPECT_TRUE(fx::WriteFile((f + "/n47e009.bil").toStdString(), raster));
    EXPECT_TRUE(fx::WriteFile((f + "/n47e009.hdr").toStdString(),
                              "BYTEORDER      I\r\nLAYOUT       BIL\nNROWS         131\nNCOLS 131\nNBANDS 1\n"
                              "NBITS 16\nCELLSIZE 0.01\nXLLCENTER 8.9\nYLLCENTER 46.9\n"));
    return Path("bil");
  }

 protected:
  int32_t answer = core::vbIgnore;
};

TEST_F(ExtractTest, EveryFormatReproducesTheSurfaceCellByCell) {
  struct Case { const char* name; int16_t type; QString (ExtractTest::*folder)(); } cases[] = {
      {"SRTM", kLayerSrtm, &ExtractTest::SrtmFolder},
      {"DTED", kLayerDted, nullptr},
      {"GTOPO30", kLayerGtopo30, &ExtractTest::Gtopo30Folder},
      {"GLOBE", kLayerGlobe30, &ExtractTest::GlobeFolder},
      {"BIL", kLayerBil, &ExtractTest::BilFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    ExtractionRequest r = Request(9.5f, 47.5f, 20, 150);
    Layer(r, 2, c.type, c.folder ? (this->*c.folder)() : DtedFolder());
    TerrainState().NoDataElevation = -9999;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // Half a grid step of the floored tile offsets on the plane's slopes.
    EXPECT_LT(WorstPlaneError(), 4.0);
    EXPECT_EQ(core::JobState(), 0);
  }
}

TEST_F(ExtractTest, FinishedExtractionSaysCompletedWithAndWithoutLandCover) {
  // The land-cover load ends a job of its own inside the extraction; the
  // extraction must not then end it a second time as if stopped by the user.
  for (int16_t landCover : {int16_t(-1), int16_t(0)}) {
    SCOPED_TRACE(landCover);
    TerrainState().UseLandCover = landCover;
    ExtractionRequest r = Request(9.5f, 47.5f, 10, 60);
    Layer(r, 0, kLayerSrtm, SrtmFolder());
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_EQ(core::JobState(), 0);
    EXPECT_EQ(core::JobControl().StatusText, core::CompletedText());
  }
}

// Map geometry that would become tile numbers and cell positions is refused
// before anything is touched, with a message naming the field.
TEST_F(ExtractTest, GeometryOutsideItsRangeIsRefusedAndTheMapKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* field;
    float lon, lat, sizeKm;
    int n;
  } cases[] = {
      {"CentreLatitude", 9.5f, nan, 20, 40},
      {"CentreLongitude", std::numeric_limits<float>::infinity(), 47.5f, 20, 40},
      {"CentreLongitude", 3e9f, 47.5f, 20, 40},
      {"SizeKm", 9.5f, 47.5f, nan, 40},
      {"Lon(0)", 9.5f, 89.0f, 19900, 40},  // wider than the earth near the pole
      {"nx", 9.5f, 47.5f, 20, 0},
      {"nx", 9.5f, 47.5f, 20, -400},
  };
  ExtractionRequest before = Request(9.5f, 47.5f, 10, 20);
  Layer(before, 0, kLayerSrtm, SrtmFolder());
  ASSERT_EQ(RunMapExtraction(before, jobs), ExtractionOutcome::kDone);
  const std::vector<int16_t> kept(TerrainState().ElevationGrid.data(),
                                  TerrainState().ElevationGrid.data() + TerrainState().ElevationGrid.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    messages.clear();
    ExtractionRequest r = Request(c.lon, c.lat, c.sizeKm, c.n);
    Layer(r, 0, kLayerSrtm, SrtmFolder());
    EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.field))) << messages[0].toStdString();
    EXPECT_EQ(std::vector<int16_t>(TerrainState().ElevationGrid.data(),
                                   TerrainState().ElevationGrid.data() + TerrainState().ElevationGrid.size()),
              kept);
  }
  // The readers themselves read nothing from such edges.
  MapEdges wild;
  wild.LonW = 0;
  wild.LonE = nan;
  wild.LatN = 1;
  wild.X = wild.Y = 10;
  EXPECT_FALSE(UsableEdges(wild));
}

// Every tile missing and ignored: the map is flat at the no-data height, and
// the extraction says so instead of "completed".
TEST_F(ExtractTest, ExtractionThatFoundNoDataSaysSo) {
  ExtractionRequest r = Request(-30.5f, 10.5f, 10, 20);  // mid-Atlantic: no tile in the folder
  Layer(r, 0, kLayerSrtm, SrtmFolder());
  r.ignoreMissing = true;
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_NE(core::JobControl().StatusText, core::CompletedText());
  EXPECT_EQ(core::JobControl().StatusText, messages[0]);
}

// A map holds at each cell the height at that cell's own place: on the
// plane, to the rounding of the samples and of the cells, wherever a tile's
// edge falls between two grid columns or rows. The status line then shows the
// same height for the map and for the tile read directly at the cursor (SRTM
// and GTOPO30 have a direct reading). The tiles' offsets taken to whole cells
// had moved the map by up to a cell (SRTM: half a cell east and south on the
// demo map, 37 m apart on a hillside; DTED up to a cell west and south).
TEST_F(ExtractTest, CellsHoldTheHeightsOfTheirOwnPlaceAsTheDirectReadingGivesThem) {
  const struct {
    float lon, lat, sizeKm;
    int n;
  } maps[] = {{9.5f, 47.5f, 20, 150}, {9.37f, 47.61f, 7, 91}, {9.43f, 47.38f, 31, 263}};
  struct Format {
    const char* name;
    int16_t type;
    QString (ExtractTest::*folder)();
    bool direct;
  };
  for (const Format f : {Format{"SRTM", kLayerSrtm, &ExtractTest::SrtmFolder, true},
                         Format{"GTOPO30", kLayerGtopo30, &ExtractTest::Gtopo30Folder, true},
                         Format{"DTED", kLayerDted, &ExtractTest::PlainDtedFolder, false},
                         Format{"GLOBE", kLayerGlobe30, &ExtractTest::GlobeFolder, false},
                         Format{"BIL", kLayerBil, &ExtractTest::BilFolder, false}}) {
    const QString folder = (this->*f.folder)();
    for (const auto& m : maps) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(m.n));
      ExtractionRequest r = Request(m.lon, m.lat, m.sizeKm, m.n);
      Layer(r, 2, f.type, folder);
      ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
      // Half a metre from the samples' rounding, half from the cell's, and the
      // single-precision positions.
      EXPECT_LE(WorstPlaneError(), 1.05);
      if (!f.direct) continue;
      const ElevationGrid& g = TerrainState().ElevationGrid;
      for (int y = 0; y <= g.LastY(); y += 7)
        for (int x = 0; x <= g.LastX(); x += 5) {
          double lon, lat;
          CellPosition(x, y, &lon, &lat);
          float direct = 0;
          ASSERT_EQ(GetDirectElevation(lat, lon, direct), 2);
          EXPECT_LE(std::fabs(g.At(x, y) - direct), 0.55) << x << "," << y;  // the cell's rounding
        }
    }
  }
}

// Maps about the corner where four one-degree tiles meet (47 N 9 E), of
// sizes and cell counts that put grid rows and columns near, on and beside
// the tiles' seams.
struct SeamMap {
  float lon, lat, sizeKm;
  int n;
};
const SeamMap kMapsAcrossTheSeams[] = {
    {9, 47, 20, 150},           {9, 47, 31, 263},  {9, 47, 7, 91},   {9.001f, 47.003f, 50, 1001},
    {8.97f, 47.02f, 12.3f, 257}, {9, 47, 100, 1200}, {9, 47, 40, 241}, {9, 47, 111.2f, 1201}};

// Maps across the seams of four SRTM tiles: every cell is written by one of
// them (none left at the no-data height where two tiles meet) and holds the
// height of its own place.
TEST_F(ExtractTest, MapsAcrossTileSeamsHaveEveryCellFromTheTiles) {
  const QString f = Path("srtm4");
  QDir().mkpath(f);
  for (int lat : {46, 47})
    for (int lon : {8, 9}) {
      const QString name = QStringLiteral("/N%1E%2.hgt").arg(lat).arg(lon, 3, 10, QLatin1Char('0'));
      ASSERT_TRUE(fx::WriteFile((f + name).toStdString(), fx::HgtBytes(1201, [lat, lon](int c, int r) {
        return PlaneSample(lon + c / 1200.0, lat + 1 - r / 1200.0);
      })));
    }
  for (const SeamMap& m : kMapsAcrossTheSeams) {
    SCOPED_TRACE(std::to_string(m.n));
    ExtractionRequest r = Request(m.lon, m.lat, m.sizeKm, m.n);
    Layer(r, 2, kLayerSrtm, f);
    TerrainState().NoDataElevation = -9999;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_LE(WorstPlaneError(), 1.05);
  }
}

// The same for four DTED cells: every grid row and column between two cells
// is written by one of them, none left at the no-data height, and holds the
// height of its own place.
TEST_F(ExtractTest, DtedMapsAcrossCellSeamsHaveEveryCellFromTheCells) {
  const QString f = Path("dted4");
  for (int lat : {46, 47})
    for (int lon : {8, 9}) {
      const QString folder = f + QStringLiteral("/dted/E%1").arg(lon, 3, 10, QLatin1Char('0'));
      QDir().mkpath(folder);
      ASSERT_TRUE(fx::WriteFile((folder + QStringLiteral("/N%1.dt1").arg(lat)).toStdString(),
                                fx::DtedBytes(lat, lon, 1201, 1201, [lat, lon](int x, int y) {
                                  return PlaneSample(lon + x / 1200.0, lat + y / 1200.0);
                                })));
    }
  for (const SeamMap& m : kMapsAcrossTheSeams) {
    SCOPED_TRACE(std::to_string(m.n));
    ExtractionRequest r = Request(m.lon, m.lat, m.sizeKm, m.n);
    Layer(r, 2, kLayerDted, f);
    TerrainState().NoDataElevation = -9999;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    const ElevationGrid& g = TerrainState().ElevationGrid;
    int unwritten = 0;
    for (int y = 0; y <= g.LastY(); ++y)
      for (int x = 0; x <= g.LastX(); ++x) unwritten += g.At(x, y) == -9999;
    EXPECT_EQ(unwritten, 0);
    EXPECT_LE(WorstPlaneError(), 1.05);
  }
}

TEST_F(ExtractTest, RealSrtmTileLandsWhereItBelongsAndTheMapFileRoundTrips) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  fx::HgtTile hgt;
  ASSERT_TRUE(fx::ReadHgt(tile.toStdString(), &hgt));
  ExtractionRequest r = Request(9.4f, 47.3f, 40, 200);
  Layer(r, 0, kLayerSrtm, QFileInfo(tile).absolutePath());
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  const ElevationGrid& g = TerrainState().ElevationGrid;
  ASSERT_EQ(g.width(), 200);
  // Each cell must lie within the heights of the tile samples around its true
  // position (widened by one grid step, as for the readers that place their
  // tiles at whole cells).
  const double step = 1200.0 * (TerrainState().MapCorners.Lon[1] - TerrainState().MapCorners.Lon[0]) / 199;
  for (int y = 0; y < 200; y += 13)
    for (int x = 0; x < 200; x += 11) {
      double lon, lat;
      CellPosition(x, y, &lon, &lat);
      EXPECT_TRUE(WithinSamplesAround(hgt, g.At(x, y), lon, lat, step)) << x << "," << y;
    }
  EXPECT_EQ(TerrainState().MapModified, -1);
  EXPECT_GT(TerrainState().MapRecord.hmax, TerrainState().MapRecord.hmin);
  ASSERT_EQ(MapHistory().entries.size(), 1u);

  ASSERT_TRUE(SaveMapFile(Path("alps.map")));
  MapFileContents back;
  QString error;
  ASSERT_EQ(ReadMapFile(Path("alps.map"), &back, &error), MapReadStatus::kOk) << error.toStdString();
  ASSERT_EQ(back.grid.size(), g.size());
  EXPECT_TRUE(std::equal(g.data(), g.data() + g.size(), back.grid.data()));
}

TEST_F(ExtractTest, HigherLayerWinsWhereItHasDataAndTheLowerShowsThroughItsHoles) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  fx::HgtTile hgt;
  ASSERT_TRUE(fx::ReadHgt(tile.toStdString(), &hgt));
  // A DTED cell of the same heights raised by 5000 m, with a void square.
  const QString dted = Path("dtedroot");
  QDir().mkpath(dted + "/dted/E009");
  ASSERT_TRUE(fx::WriteFile((dted + "/dted/E009/N47.DT1").toStdString(),
                            fx::DtedBytes(47, 9, 1201, 1201, [&](int x, int y) -> int16_t {
                              if (x >= 300 && x <= 900 && y >= 300 && y <= 900) return -32767;
                              return int16_t(hgt.At(x, 1200 - y) + 5000);
                            })));
  // SRTM alone first, to compare with.
  ExtractionRequest r = Request(9.5f, 47.5f, 100, 150);
  Layer(r, 0, kLayerSrtm, QFileInfo(tile).absolutePath());
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  const ElevationGrid srtmOnly = TerrainState().ElevationGrid;

  Layer(r, 3, kLayerDted, dted);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  const ElevationGrid& g = TerrainState().ElevationGrid;
  const double step = 1200.0 * (TerrainState().MapCorners.Lon[1] - TerrainState().MapCorners.Lon[0]) / 149;
  int fromDted = 0, fromSrtm = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 150; ++x) {
      double lon, lat;
      CellPosition(x, y, &lon, &lat);
      const double sx = (lon - 9) * 1200, sy = (lat - 47) * 1200;
      // One grid step of margin for the floored cell offsets.
      const double margin = step + 2;
      const bool inHole = sx > 300 + margin && sx < 900 - margin && sy > 300 + margin && sy < 900 - margin;
      const bool inCell = sx > margin && sx < 1200 - margin && sy > margin && sy < 1200 - margin;
      const bool inData = inCell && (sx < 300 - margin || sx > 900 + margin || sy < 300 - margin || sy > 900 + margin);
      if (inHole) {
        EXPECT_EQ(g.At(x, y), srtmOnly.At(x, y)) << x << "," << y;
        ++fromSrtm;
      } else if (inData) {
        EXPECT_TRUE(WithinSamplesAround(hgt, g.At(x, y) - 5000, lon, lat, 2 * step)) << x << "," << y;
        EXPECT_GT(g.At(x, y), 4000);
        ++fromDted;
      }
    }
  EXPECT_GT(fromDted, 1000);
  EXPECT_GT(fromSrtm, 1000);
}

TEST_F(ExtractTest, DtedPrefersLevelTwoAndReportsMissingCellsByName) {
  const QString f = DtedFolder();
  ASSERT_TRUE(fx::WriteFile((f + "/dted/E009/N47.DT2").toStdString(),
                            fx::DtedBytes(47, 9, 3601, 3601, [](int x, int y) {
                              return int16_t(PlaneSample(9 + x / 3600.0, 47 + y / 3600.0) + 100);
                            })));
  // A map reaching into the cell north of the fixture (N48 is missing).
  ExtractionRequest r = Request(9.5f, 47.97f, 20, 100);
  Layer(r, 0, kLayerDted, f + "/dted/");  // a folder named dted is taken as its parent's
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith("/dted/e009/n48.dt0/1/2")) << messages[0].toStdString();
  EXPECT_EQ(styles[0], core::vbAbortRetryIgnore | core::vbExclamation);
  double lon, lat;
  CellPosition(50, 0, &lon, &lat);
  EXPECT_NEAR(TerrainState().ElevationGrid.At(50, 0), Plane(lon, lat) + 100, 6);

  // Only the second naming form present: E0090000/N470000.DT1.
  QDir(f + "/dted/E009").removeRecursively();
  QDir().mkpath(f + "/dted/E0090000");
  ASSERT_TRUE(fx::WriteFile((f + "/dted/E0090000/N470000.DT1").toStdString(),
                            fx::DtedBytes(47, 9, 1201, 1201, [](int x, int y) {
                              return int16_t(PlaneSample(9 + x / 1200.0, 47 + y / 1200.0) + 200);
                            })));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_NEAR(TerrainState().ElevationGrid.At(50, 0), Plane(lon, lat) + 200, 6);
}

// A cell filed under a name whose latitude lies in another longitude zone
// than its header's: its longitude lines span the one degree of its name, as
// the point reader takes them. The map drew it at the width of the wrong
// zone (half a degree for a zone-600 header under a zone-1200 name, two
// degrees the other way round).
TEST_F(ExtractTest, ACellFiledUnderAnotherZoneSpansTheDegreeOfItsName) {
  const struct {
    const char* name;
    int nameLat, headerLat, lines;
  } cases[] = {
      {"a 50-degree header named N47", 47, 50, 601},
      {"a 45-degree header named N50", 50, 45, 1201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = Path(QStringLiteral("misfiled%1").arg(c.nameLat));
    QDir().mkpath(f + "/dted/E009");
    ASSERT_TRUE(fx::WriteFile((f + QStringLiteral("/dted/E009/N%1.dt1").arg(c.nameLat)).toStdString(),
                              fx::DtedBytes(c.headerLat, 9, c.lines, 1201, [&](int x, int y) {
                                return PlaneSample(9 + x / double(c.lines - 1), c.nameLat + y / 1200.0);
                              })));
    messages.clear();
    ExtractionRequest r = Request(9.5f, c.nameLat + 0.5f, 20, 150);
    Layer(r, 0, kLayerDted, f);
    TerrainState().NoDataElevation = -9999;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_LT(WorstPlaneError(), 4.0);
    float e = 0;
    ASSERT_TRUE(ReadDtedElevation(c.nameLat + 0.5, 9.75, e, f));
    EXPECT_NEAR(e, Plane(9.75, c.nameLat + 0.5), 1.0);
  }
}

TEST_F(ExtractTest, MapAcross180VisitsTheTilesOnBothSides) {
  // Constant tiles: 100 m on the east side of 180 (E179), 200 m beyond it (W180).
  const QString srtm = Path("srtm180");
  QDir().mkpath(srtm + "/N00");  // sorted form for one of them
  ASSERT_TRUE(fx::WriteFile((srtm + "/N00E179.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(100); })));
  ASSERT_TRUE(fx::WriteFile((srtm + "/N00/N00W180.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(200); })));
  ExtractionRequest r = Request(180.0f, 0.5f, 50, 100);
  Layer(r, 0, kLayerSrtm, srtm);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  const ElevationGrid& g = TerrainState().ElevationGrid;
  EXPECT_EQ(g.At(5, 50), 100);
  EXPECT_EQ(g.At(94, 50), 200);

  // BIL rasters are georeferenced from -180 to 180: the one west of 180
  // (W180) fills the map's part beyond 180 as well.
  const QString bil = Path("bil180");
  QDir().mkpath(bil);
  for (const auto& [name, west, height] :
       {std::tuple{"e179", 179.0, int16_t(100)}, std::tuple{"w180", -180.0, int16_t(200)}}) {
    std::string samples;
    for (int i = 0; i < 121 * 121; ++i) samples += char(height & 0xFF), samples += char(height >> 8);
    ASSERT_TRUE(fx::WriteFile((bil + "/" + name + ".bil").toStdString(), samples));
    ASSERT_TRUE(fx::WriteFile((bil + "/" + name + ".hdr").toStdString(),
                              "NROWS 121\nNCOLS 121\nCELLSIZE 0.00833333333333333\nXLLCENTER " +
                                  std::to_string(west) + "\nYLLCENTER 0\n"));
  }
  r.layerTypes[0] = kLayerBil;
  r.layerFolders[0] = bil;
  TerrainState().NoDataElevation = -9999;
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_EQ(g.At(5, 50), 100);
  EXPECT_EQ(g.At(94, 50), 200);
  EXPECT_EQ(g.At(99, 50), 200);  // the map's east edge, beyond 180

  // DTED across 180: W180 is looked up for the unwrapped 180; both missing here.
  r.layerTypes[0] = kLayerDted;
  r.layerFolders[0] = Path("nodted");
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].contains("/e179/n00.dt")) << messages[0].toStdString();
  EXPECT_TRUE(messages[1].contains("/w180/n00.dt")) << messages[1].toStdString();
}

TEST_F(ExtractTest, Gtopo30AndGlobeVisitTheTilesTheirGridsName) {
  // Nothing present and every question ignored: the messages list the tiles visited.
  ExtractionRequest r = Request(10.0f, 40.0f, 600, 100);  // about 37.3 to 42.7 N
  Layer(r, 0, kLayerGtopo30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  QStringList tiles;
  for (const QString& m : messages) tiles << m.section('/', -1);
  EXPECT_EQ(tiles, QStringList({"w020n90.dem", "w020n40.dem"}));

  messages.clear();
  r = Request(10.0f, 50.0f, 250, 100);  // about 48.9 to 51.1 N
  Layer(r, 0, kLayerGlobe30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  tiles.clear();
  for (const QString& m : messages) tiles << m.right(2);
  EXPECT_EQ(tiles, QStringList({"C*", "G*"}));

  // Across 180 degrees just north of the equator: GTOPO30 E140N40, then the
  // tile whose unwrapped west edge is 180, named W180N40; the global set the
  // 90-180 E tile of band 1 (H), then the 180-90 W one (E).
  messages.clear();
  r = Request(180.0f, 0.5f, 100, 100);
  Layer(r, 0, kLayerGtopo30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  tiles.clear();
  for (const QString& m : messages) tiles << m.section('/', -1);
  EXPECT_EQ(tiles, QStringList({"e140n40.dem", "w180n40.dem"}));
  messages.clear();
  Layer(r, 0, kLayerGlobe30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  tiles.clear();
  for (const QString& m : messages) tiles << m.right(2);
  EXPECT_EQ(tiles, QStringList({"H*", "E*"}));
}

TEST_F(ExtractTest, MapBeyondTheNorthPoleStartsWithTheNorthernmostTiles) {
  // Centre 89 N, 2500 km north-south: the north edge lies near 100 N, beyond
  // every tile row. Nothing present and every question ignored: the messages
  // list the tiles visited, which must all be real tiles of the top row.
  ExtractionRequest r = Request(10.0f, 89.0f, 2500, 100);
  r.nx = 10;
  Layer(r, 0, kLayerGtopo30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_GT(TerrainState().MapCorners.Lat[0], 100.0f);
  ASSERT_FALSE(messages.isEmpty());
  for (const QString& m : messages) EXPECT_TRUE(m.endsWith("n90.dem")) << m.toStdString();

  messages.clear();
  Layer(r, 0, kLayerGlobe30, Path("none"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_FALSE(messages.isEmpty());
  for (const QString& m : messages)
    EXPECT_TRUE(QStringList({"A*", "B*", "C*", "D*"}).contains(m.right(2))) << m.toStdString();
}

TEST_F(ExtractTest, ZippedTileIsReadAndABrokenOneIsReportedAndSkipped) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  const QString plain = QFileInfo(tile).absolutePath();
  ExtractionRequest r = Request(9.5f, 47.5f, 30, 120);
  Layer(r, 0, kLayerSrtm, plain);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  const ElevationGrid expected = TerrainState().ElevationGrid;

  // The same tile zipped under a folder name inside the archive.
  const QString zipped = Path("zipped");
  QDir().mkpath(zipped + "/N47");
  const QString zipPath = zipped + "/N47/N47E009.hgt.zip";
  {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    zip_source_t* src = zip_source_file(z, QFile::encodeName(tile).constData(), 0, -1);
    ASSERT_GE(zip_file_add(z, "srtm3/N47E009.hgt", src, 0), 0);
    zip_source_t* extra = zip_source_buffer(z, "x", 1, 0);
    ASSERT_GE(zip_file_add(z, "../../outside.txt", extra, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  const QString unpack = Path("unpack");
  QDir().mkpath(unpack);
  SetSrtmUnpackFolderForTests(unpack);
  r.layerFolders[0] = zipped;
  TerrainState().NoDataElevation = -1;
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.size(), TerrainState().ElevationGrid.data()));
  EXPECT_TRUE(QDir(unpack).entryList(QDir::Files).isEmpty());  // unpacked tile removed, stray member never written
  EXPECT_FALSE(QFile::exists(Path("outside.txt")));

  // A damaged archive: named in the missing-tile question, the tile is skipped.
  ASSERT_TRUE(fx::WriteFile(zipPath.toStdString(), "PK\x03\x04 damaged"));
  answer = core::vbIgnore;
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("N47E009.hgt.zip")) << messages[0].toStdString();
  EXPECT_EQ(TerrainState().ElevationGrid.At(60, 60), -1);  // pre-fill kept
  SetSrtmUnpackFolderForTests(QString());
}

// A local archive of the tile whose member is no tile (not a tile's
// length): the missing-tile question names the archive and the member and
// says why, where the tile was left a hole without a word.
TEST_F(ExtractTest, AMemberOfALocalTileArchiveThatIsNoTileIsAskedAboutByName) {
  ASSERT_TRUE(QDir().mkpath(Path("zipcut")));
  const QString zipPath = Path("zipcut/N47E009.hgt.zip");
  {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const std::string cut(1000, '\1');
    zip_source_t* src = zip_source_buffer(z, cut.data(), cut.size(), 0);
    ASSERT_GE(zip_file_add(z, "N47E009.hgt", src, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  const QString unpack = Path("unpack");
  ASSERT_TRUE(QDir().mkpath(unpack));
  SetSrtmUnpackFolderForTests(unpack);
  ExtractionRequest r = Request(9.5f, 47.5f, 10, 20);
  Layer(r, 0, kLayerSrtm, Path("zipcut"));
  answer = core::vbIgnore;
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
  EXPECT_EQ(styles[0], core::vbAbortRetryIgnore | core::vbExclamation);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\n") + zipPath + QStringLiteral(": N47E009.hgt: ") +
                                   QString::fromUtf8("فایل هست ولی خوانده نشد")))
      << messages[0].toStdString();
  EXPECT_TRUE(QDir(unpack).entryList(QDir::Files).isEmpty());
}

TEST_F(ExtractTest, AbortAtAMissingTileStopsTheExtraction) {
  ExtractionRequest r = Request(9.5f, 47.5f, 20, 50);
  Layer(r, 0, kLayerSrtm, Path("empty"));
  Layer(r, 1, kLayerDted, Path("empty"));
  answer = core::vbAbort;
  EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kStopped);
  EXPECT_EQ(messages.size(), 1);  // the DTED layer never ran
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(MapHistory().entries.empty());
}

// Stops the job once the second of two tiles has been read some rows deep.
class StoppingUi : public core::JobUi {
 public:
  void ShowProgress(float value, float) override {
    if (core::JobControl().StatusText.endsWith(QLatin1String(" 2/2")) && value >= 30) core::JobState() = 0;
  }
};

TEST_F(ExtractTest, StopMidWayKeepsThePartlyFilledGridAndTheNewRecord) {
  // Two tiles side by side; the stop comes while the second is read.
  const QString f = Path("two");
  QDir().mkpath(f);
  ASSERT_TRUE(fx::WriteFile((f + "/N47E009.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(111); })));
  ASSERT_TRUE(fx::WriteFile((f + "/N47E010.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(222); })));
  const MapRecord before = TerrainState().MapRecord;
  ExtractionRequest r = Request(10.0f, 47.5f, 20, 100);
  Layer(r, 0, kLayerSrtm, f);
  Layer(r, 1, kLayerDted, Path("never-reached"));
  TerrainState().NoDataElevation = -7;
  StoppingUi stopping;
  core::SetJobUi(&stopping);
  EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kStopped);
  core::SetJobUi(nullptr);
  EXPECT_TRUE(messages.isEmpty());  // the DTED layer never ran
  const ElevationGrid& g = TerrainState().ElevationGrid;
  EXPECT_EQ(g.At(10, 50), 111);  // the first tile was read
  int prefilled = 0;
  for (int y = 0; y < 100; ++y) prefilled += g.At(99, y) == -7;
  EXPECT_GT(prefilled, 0);       // the second was not finished
  EXPECT_EQ(TerrainState().MapModified, -1);
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, 10.0f);
  EXPECT_NE(TerrainState().MapRecord.CentreLongitude, before.CentreLongitude);
  EXPECT_TRUE(MapHistory().entries.empty());
  EXPECT_EQ(core::JobState(), 0);
}

// A Stop taken as the extraction's job begins (the windows run their events
// while they lock) ends it before the map is touched: the first reader's job,
// begun after it, took itself for a new job and the extraction ran whole,
// "completed.", the map replaced.
TEST_F(ExtractTest, AStopTakenAsTheExtractionBeginsEndsItWithTheMapAsItWas) {
  const QString f = Path("one");
  QDir().mkpath(f);
  ASSERT_TRUE(fx::WriteFile((f + "/N47E009.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(111); })));
  const MapRecord before = TerrainState().MapRecord;
  ExtractionRequest r = Request(9.5f, 47.5f, 20, 100);
  Layer(r, 0, kLayerSrtm, f);
  class StopAsItLocks : public core::JobUi {
   public:
    void OnBeginJob(int16_t kind) override {
      if (kind == 4 && stops++ == 0) core::JobState() = 0;  // Stop
    }
    int stops = 0;
  } stopping;
  core::SetJobUi(&stopping);
  EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kStopped);
  core::SetJobUi(nullptr);
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, before.CentreLongitude) << "the map was replaced";
  EXPECT_TRUE(MapHistory().entries.empty());
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
}

// The same stop through a sink of the caller's own: the extraction reports
// its tiles, status and progress to the sink alone and never touches the
// program's job control (no job begins there, its state stays idle).
TEST_F(ExtractTest, AnExtractionReportsToTheSinkItIsGivenAlone) {
  struct StopInSecondTile : core::QuietJobSink {
    bool Progress(int32_t count) override {
      if (!statusTexts.empty() && statusTexts.back().endsWith(QLatin1String(" 2/2")) && count >= 30) Stop();
      return QuietJobSink::Progress(count);
    }
  } sink;
  struct CountingUi : core::JobUi {
    int begun = 0;
    void OnBeginJob(int16_t) override { ++begun; }
  } ui;
  const QString f = Path("two");
  QDir().mkpath(f);
  ASSERT_TRUE(fx::WriteFile((f + "/N47E009.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(111); })));
  ASSERT_TRUE(fx::WriteFile((f + "/N47E010.hgt").toStdString(), fx::HgtBytes(1201, [](int, int) { return int16_t(222); })));
  ExtractionRequest r = Request(10.0f, 47.5f, 20, 100);
  Layer(r, 0, kLayerSrtm, f);
  Layer(r, 1, kLayerDted, Path("never-reached"));
  TerrainState().NoDataElevation = -7;
  core::SetJobUi(&ui);
  EXPECT_EQ(RunMapExtraction(r, sink), ExtractionOutcome::kStopped);
  core::SetJobUi(nullptr);
  EXPECT_EQ(ui.begun, 0);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(sink.stopped);
  EXPECT_EQ(sink.kind, 14);  // the SRTM layer's job was the last to begin
  EXPECT_EQ(sink.parts, 2);
  EXPECT_EQ(sink.partsDone, 1);  // the first tile was done, the second stopped
  const QString prefix = core::JobStatusText(14).trimmed();
  EXPECT_EQ(sink.statusTexts, (std::vector<QString>{prefix + QStringLiteral(" 1/2"), prefix + QStringLiteral(" 2/2")}));
  EXPECT_TRUE(messages.isEmpty());  // the DTED layer never ran
  const ElevationGrid& g = TerrainState().ElevationGrid;
  EXPECT_EQ(g.At(10, 50), 111);
  int prefilled = 0;
  for (int y = 0; y < 100; ++y) prefilled += g.At(99, y) == -7;
  EXPECT_GT(prefilled, 0);
}

TEST_F(ExtractTest, NothingChosenOrACancelledWarningLeavesTheMapAsItWas) {
  TerrainState().ElevationGrid.Resize(3, 3);
  TerrainState().ElevationGrid.Fill(42);
  TerrainState().MapRecord.CentreLongitude = 1;
  ExtractionRequest r = Request(9.5f, 47.5f, 20, 50);
  EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kNothingChosen);
  EXPECT_TRUE(messages.isEmpty());

  // Downloads allowed into a local SRTM folder that is not the layer's folder.
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = "/data/srtm/";
  Layer(r, 0, kLayerSrtm, "/elsewhere/tiles");
  bool optionsShown = false;
  r.showSrtmOptions = [&] { optionsShown = true; };
  TerrainPorts().SrtmWarningHeading = [] { return QStringLiteral("Options - Internet - SRTM"); };
  core::SetMessageSink([this](const QString& prompt, int32_t style) {
    messages << prompt;
    styles.push_back(style);
    return int32_t(core::vbCancel);
  });
  EXPECT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kCancelled);
  ASSERT_EQ(messages.size(), 1);
  // A sentence naming the folder as typed, the local folder and where Cancel leads.
  const QStringList lines = messages[0].split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4) << messages[0].toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("/elsewhere/tiles"));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/data/srtm/")));
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Options - Internet - SRTM")));
  EXPECT_EQ(styles[0], core::vbOKCancel | core::vbExclamation);
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(InternetSettings().InternetOptionsPage, 2);
  EXPECT_EQ(TerrainState().ElevationGrid.width(), 3);
  EXPECT_EQ(TerrainState().ElevationGrid.At(1, 1), 42);
  EXPECT_EQ(TerrainState().MapRecord.CentreLongitude, 1.0f);
  EXPECT_EQ(TerrainState().MapModified, 0);
  // The layer choice itself is kept.
  EXPECT_EQ(core::GetSettingValue("DATASOURCE0", ""), "1");
  EXPECT_EQ(core::GetSettingValue("DRV0", ""), "/elsewhere/tiles");
}

TEST_F(ExtractTest, SrtmFolderAgreementComparesFolderParts) {
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = "c:\\srtm\\";
  std::array<int16_t, kElevationLayerCount> types{kLayerSrtm, 0, 0, 0, 0};
  std::array<QString, kElevationLayerCount> folders;
  folders[0] = "c:\\srtm";
  EXPECT_FALSE(CheckSrtmFolders(types, folders, "h").keepCopy);
  folders[0] = "C:\\SRTM\\";
  EXPECT_TRUE(CheckSrtmFolders(types, folders, "h").keepCopy);
  EXPECT_TRUE(CheckSrtmFolders(types, folders, "h").warning.isEmpty());
  InternetSettings().SRTMlocalPath.clear();
  InternetSettings().SRTMinternet = kFetchNoKeep;
  folders[0] = "/x/";
  EXPECT_TRUE(CheckSrtmFolders(types, folders, "h").keepCopy);
  InternetSettings().SRTMinternet = kLocalOnly;
  EXPECT_TRUE(CheckSrtmFolders(types, folders, "h").warning.isEmpty());
}

// The warning is a sentence naming the folder as it was typed (not its
// folder part), the local folder and where Cancel leads; no bare "<>".
TEST_F(ExtractTest, SrtmFolderWarningNamesTheTypedFolder) {
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = "/home/me/srtm/";
  std::array<int16_t, kElevationLayerCount> types{kLayerSrtm, 0, 0, 0, 0};
  std::array<QString, kElevationLayerCount> folders;
  folders[0] = " /data/Tiles ";
  const QString warning = CheckSrtmFolders(types, folders, "Options - Internet - SRTM").warning;
  const QStringList lines = warning.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4) << warning.toStdString();
  EXPECT_TRUE(lines[0].endsWith(QLatin1Char(':')));
  EXPECT_EQ(lines[1], QStringLiteral("/data/Tiles"));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/home/me/srtm/")));
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Options - Internet - SRTM")));
  EXPECT_FALSE(warning.contains(QStringLiteral("<>")));
  EXPECT_FALSE(warning.contains(QStringLiteral("/data/\r\n")));
}

// The download branch, with a folder standing in for the SRTM server (the
// downloads copy a local path as they fetch an address).
TEST_F(ExtractTest, MissingTilesAreFetchedKeptOrDroppedAsTheModeSays) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  const QString server = Path("server");
  QDir().mkpath(server);
  {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(server + "/N47E009.hgt.zip").constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    zip_source_t* src = zip_source_file(z, QFile::encodeName(tile).constData(), 0, -1);
    ASSERT_GE(zip_file_add(z, "N47E009.hgt", src, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  ExtractionRequest r = Request(9.5f, 47.5f, 20, 80);
  Layer(r, 0, kLayerSrtm, QFileInfo(tile).absolutePath());
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  const ElevationGrid expected = TerrainState().ElevationGrid;
  InternetSettings().SRTMinternetPath = server;

  // Mode 1: fetched into the local SRTM folder, which is the layer's folder, and kept there.
  const QString local = Path("local") + "/";
  QDir().mkpath(local);
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local;
  Layer(r, 0, kLayerSrtm, local);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.size(), TerrainState().ElevationGrid.data()));
  EXPECT_TRUE(QFile::exists(local + "N47E009.hgt"));

  // Mode 0: fetched into the temporary folder, read, and deleted.
  InternetSettings().SRTMinternet = kFetchNoKeep;
  InternetSettings().SRTMlocalPath.clear();
  Layer(r, 0, kLayerSrtm, Path("emptylayer"));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.size(), TerrainState().ElevationGrid.data()));
  EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/N47E009.hgt"));

  // Mode 0 with a local SRTM folder: the fetched tile is unpacked into the
  // run's own folder, so a file of the same tile that someone else keeps in
  // the temporary folder is neither read nor deleted.
  const QByteArray oldTmp = qgetenv("TMPDIR");
  const QString tmp = Path("tmp");
  QDir().mkpath(tmp);
  qputenv("TMPDIR", QFile::encodeName(tmp));
  ASSERT_TRUE(fx::WriteFile((tmp + "/N47E009T11.hgt").toStdString(), "someone else's"));
  const QString local0 = Path("local0") + "/";
  QDir().mkpath(local0);
  InternetSettings().SRTMlocalPath = local0;
  Layer(r, 0, kLayerSrtm, local0);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", oldTmp);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.size(), TerrainState().ElevationGrid.data()));
  EXPECT_TRUE(QFile::exists(tmp + "/N47E009T11.hgt"));
  EXPECT_TRUE(QDir(local0).entryList(QDir::Files).isEmpty());
  InternetSettings().SRTMlocalPath.clear();
  Layer(r, 0, kLayerSrtm, Path("emptylayer"));

  // Not on the server: the missing-tile question names the layer folder and tile.
  QFile::remove(server + "/N47E009.hgt.zip");
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith("emptylayer/n47e009")) << messages[0].toStdString();
}

TEST_F(ExtractTest, RetryReadsACellCopiedInWhileTheQuestionWasOpen) {
  const QString source = DtedFolder();
  const QString target = Path("later");
  QDir().mkpath(target + "/dted/E009");
  int asked = 0;
  core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages << prompt;
    if (++asked == 1) {
      QFile::copy(source + "/dted/E009/N47.DT1", target + "/dted/E009/N47.DT1");
      return int32_t(core::vbRetry);
    }
    return int32_t(core::vbAbort);
  });
  ExtractionRequest r = Request(9.5f, 47.5f, 20, 60);
  Layer(r, 0, kLayerDted, target);
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  EXPECT_EQ(asked, 1);
  EXPECT_LT(WorstPlaneError(), 10.0);  // one grid step of 60 cells on the plane
}

TEST_F(ExtractTest, MissingFileQuestionRetriesIgnoresOrAborts) {
  struct Case {
    const char* name;
    int32_t answer;
    bool ignoreMissing;
    bool stopInRead;
    int reads, questions;
    int16_t jobStateAfter;
  } cases[] = {
      {"found at the second read", core::vbRetry, false, false, 2, 1, 1},
      {"ignore", core::vbIgnore, false, false, 1, 1, 1},
      {"abort", core::vbAbort, false, false, 1, 1, 0},
      {"missing files ignored", core::vbAbort, true, false, 1, 0, 1},
      {"stopped while reading", core::vbAbort, false, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    answer = c.answer;
    TerrainState().IgnoreMissingFiles = c.ignoreMissing ? -1 : 0;
    core::JobState() = 1;
    int reads = 0;
    ReadOrAskWhileMissing(
        [&] {
          if (c.stopInRead) core::JobState() = 0;
          return ++reads == 2;  // the file turns up for the second read
        },
        [] { return QStringLiteral("where"); }, jobs);
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(messages.size(), c.questions);
    if (!messages.isEmpty()) {
      EXPECT_EQ(styles.back(), core::vbAbortRetryIgnore | core::vbExclamation);
    }
    EXPECT_EQ(core::JobState(), c.jobStateAfter);
  }
  core::JobState() = 0;
}

// A tile that is there but was refused (cut short), or a tile folder this
// user may not read, is no tile missing: the missing-tile question adds a
// line naming the file or folder and why, for each format.
TEST_F(ExtractTest, TheMissingTileQuestionSaysWhyATileThereWasNotRead) {
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther));
  const QString notRead = QString::fromUtf8("فایل هست ولی خوانده نشد");
  const QString denied =
      QStringLiteral(": ") + core::CannotBeOpenedText() + QStringLiteral(" (") + testsupport::PermissionDeniedText() + ')';
  // Given back however the test ends, so that any user can remove the
  // test's folder.
  const auto giveBack = qScopeGuard([&] {
    for (const char* locked : {"srtmlocked", "globelocked"})
      QFile::setPermissions(Path(locked), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  });
  for (const char* locked : {"srtmlocked", "globelocked"}) {
    ASSERT_TRUE(QDir().mkpath(Path(locked)));
    ASSERT_TRUE(QFile::setPermissions(Path(locked), {}));
  }
  // SRTM tiles there but not read: one of no tile's length, one of a whole
  // tile's length that this user may not read.
  ASSERT_TRUE(QDir().mkpath(Path("srtmcut")));
  ASSERT_TRUE(fx::WriteFile(Path("srtmcut/N47E009.hgt").toStdString(), std::string(1000, '\1')));
  ASSERT_TRUE(QDir().mkpath(Path("srtmfilelocked")));
  ASSERT_TRUE(fx::WriteFile(Path("srtmfilelocked/N47E009.hgt").toStdString(), std::string(1201 * 1201 * 2, '\1')));
  ASSERT_TRUE(QFile::setPermissions(Path("srtmfilelocked/N47E009.hgt"), {}));
  ASSERT_TRUE(QDir().mkpath(Path("globefilelocked")));
  ASSERT_TRUE(fx::WriteSparseRaster(Path("globefilelocked/g10g").toStdString(), 10800, 6000, false, 0, 0, 0, 0,
                                    [](int, int) { return int16_t(5); }));
  ASSERT_TRUE(QFile::setPermissions(Path("globefilelocked/g10g"), {}));
  ASSERT_TRUE(QDir().mkpath(Path("dtedcut/dted/E009")));
  ASSERT_TRUE(fx::WriteFile(Path("dtedcut/dted/E009/N47.DT1").toStdString(), "U"));
  ASSERT_TRUE(QDir().mkpath(Path("gtopocut/W020N90")));
  ASSERT_TRUE(fx::WriteFile(Path("gtopocut/W020N90/W020N90.DEM").toStdString(), "U"));
  const struct {
    const char* what;
    int16_t type;
    const char* folder;
    QString line;  // the line added under the question
  } cases[] = {
      {"SRTM folder not readable", kLayerSrtm, "srtmlocked", Path("srtmlocked") + denied},
      {"SRTM tile of another length", kLayerSrtm, "srtmcut", Path("srtmcut/N47E009.hgt: ") + notRead},
      {"SRTM tile not readable", kLayerSrtm, "srtmfilelocked", Path("srtmfilelocked/N47E009.hgt") + denied},
      {"global folder not readable", kLayerGlobe30, "globelocked", Path("globelocked") + denied},
      {"global tile not readable", kLayerGlobe30, "globefilelocked", Path("globefilelocked/g10g") + denied},
      {"DTED cell cut short", kLayerDted, "dtedcut", Path("dtedcut/dted/E009/N47.DT1: ") + notRead},
      {"GTOPO30 tile cut short", kLayerGtopo30, "gtopocut", Path("gtopocut/W020N90/W020N90.DEM: ") + notRead},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    messages.clear();
    styles.clear();
    ExtractionRequest r = Request(9.5f, 47.5f, 10, 20);
    Layer(r, 0, t.type, Path(t.folder));
    {
      testsupport::WithoutAccessRights user;
      if (!user.Holds()) GTEST_SKIP() << "the administrator cannot run as another user here";
      ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    }
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\n") + t.line)) << messages[0].toStdString();
    EXPECT_EQ(styles[0], core::vbAbortRetryIgnore | core::vbExclamation);
  }
  // A tile simply missing: the question as it was, with no such line.
  messages.clear();
  ExtractionRequest r = Request(9.5f, 47.5f, 10, 20);
  Layer(r, 0, kLayerSrtm, Path("empty"));
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages[0].count(QStringLiteral("\r\n")), 1) << messages[0].toStdString();
}

// A global 30-second tile under its letter that does not hold its whole
// raster is asked about by name, as the other formats' tiles are, and none of
// it is read: read as far as it went, a tile cut short left the rest of the
// map at the no-data height with "completed." said, and one of no tile's
// length was passed over without a word.
TEST_F(ExtractTest, AGlobalTileThatIsNotWholeIsAskedAboutByName) {
  const QString notRead = QString::fromUtf8("فایل هست ولی خوانده نشد");
  // Tile G (50 N to the equator, 0 to 90 E) of 6000 rows, its samples 0 m;
  // cut after row 5519 (4 N), so a map about 4 N lies half in it.
  const struct {
    const char* what;
    int64_t rows;  // rows the file holds
    int extraBytes;
    float lat;
  } cases[] = {
      {"cut short at 4 N", 5520, 0, 4.0f},
      {"cut short in a row", 5999, 3, 1.0f},
      {"of no tile's length", 0, 1000, 47.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const QString folder = Path(QStringLiteral("globe-%1").arg(c.rows));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
      std::ofstream out((folder + "/g10g").toStdString(), std::ios::binary | std::ios::trunc);
      ASSERT_TRUE(out);
    }
    std::filesystem::resize_file((folder + "/g10g").toStdString(), uintmax_t(c.rows) * 21600 + c.extraBytes);
    ExtractionRequest r = Request(9.5f, c.lat, 100, 50);
    Layer(r, 0, kLayerGlobe30, folder);
    TerrainState().NoDataElevation = -7;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_FALSE(messages.isEmpty());
    if (messages.isEmpty()) continue;
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\n") + folder + QStringLiteral("/g10g: ") + notRead))
        << messages[0].toStdString();
    EXPECT_EQ(styles[0], core::vbAbortRetryIgnore | core::vbExclamation);
    // Ignored: every cell keeps the no-data height.
    const ElevationGrid& g = TerrainState().ElevationGrid;
    EXPECT_EQ(std::count(g.data(), g.data() + g.size(), int16_t(-7)), int64_t(g.size()));
  }
}

TEST_F(ExtractTest, UnitHeightsAreOnlyRaised) {
  struct Case { float unit, ground, expected; } cases[] = {
      {0, -20, -20}, {100, 80, 100}, {100, 150, 150}, {-5, -20, -5}, {0, 30, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjustedUnitElevation(c.unit, c.ground), c.expected) << c.unit << " " << c.ground;
}

TEST_F(ExtractTest, MapPictureTakesTheMapFileNameWithThePictureExtension) {
  TerrainState().MapFilePath = "d:\\maps\\alps.map";
  EXPECT_EQ(MapPictureFileName(), "d:\\maps\\alps.bmp");
  core::SaveSettingValue("PicExt", "png");
  EXPECT_EQ(MapPictureFileName(), "d:\\maps\\alps.png");
}

// A map centred where the equator meets the prime meridian takes each
// quarter from its own tile (SRTM and DTED name them by sign: N00W001,
// S01E000 ...), and the direct readers agree with it.
TEST_F(ExtractTest, AMapAtZeroZeroTakesEachQuarterFromItsOwnTile) {
  const struct {
    int lat, lon;
    int16_t h;
  } quarters[] = {{0, -1, 10}, {0, 0, 20}, {-1, -1, 30}, {-1, 0, 40}};
  const QString srtm = Path("srtm00"), dted = Path("dted00");
  for (const auto& q : quarters) {
    const QString name = QStringLiteral("%1%2%3%4")
                             .arg(q.lat < 0 ? 'S' : 'N')
                             .arg(std::abs(q.lat), 2, 10, QLatin1Char('0'))
                             .arg(q.lon < 0 ? 'W' : 'E')
                             .arg(std::abs(q.lon), 3, 10, QLatin1Char('0'));
    QDir().mkpath(srtm);
    ASSERT_TRUE(
        fx::WriteFile((srtm + "/" + name + ".hgt").toStdString(), fx::HgtBytes(1201, [&](int, int) { return q.h; })));
    const QString folder =
        dted + QStringLiteral("/dted/%1%2").arg(q.lon < 0 ? 'W' : 'E').arg(std::abs(q.lon), 3, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    ASSERT_TRUE(fx::WriteFile(
        (folder + QStringLiteral("/%1%2.dt1").arg(q.lat < 0 ? 'S' : 'N').arg(std::abs(q.lat), 2, 10, QLatin1Char('0')))
            .toStdString(),
        fx::DtedBytes(q.lat, q.lon, 1201, 1201, [&](int, int) { return q.h; })));
  }
  for (const auto& [type, folder] : {std::pair{kLayerSrtm, srtm}, std::pair{kLayerDted, dted}}) {
    SCOPED_TRACE(type);
    messages.clear();
    ExtractionRequest r = Request(0.0f, 0.0f, 20, 100);
    Layer(r, 0, type, folder);
    TerrainState().NoDataElevation = -9999;
    ASSERT_EQ(RunMapExtraction(r, jobs), ExtractionOutcome::kDone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    const ElevationGrid& g = TerrainState().ElevationGrid;
    EXPECT_EQ(g.At(10, 90), 10);  // north-west
    EXPECT_EQ(g.At(90, 90), 20);
    EXPECT_EQ(g.At(10, 10), 30);
    EXPECT_EQ(g.At(90, 10), 40);
    int unwritten = 0;
    for (int y = 0; y <= g.LastY(); ++y)
      for (int x = 0; x <= g.LastX(); ++x) unwritten += g.At(x, y) == -9999;
    EXPECT_EQ(unwritten, 0);
    float e = 0;
    const bool read =
        type == kLayerSrtm ? ReadSrtmElevation(0.05, -0.05, e, folder) : ReadDtedElevation(0.05, -0.05, e, folder);
    EXPECT_TRUE(read);
    EXPECT_FLOAT_EQ(e, 10);
    const bool read2 =
        type == kLayerSrtm ? ReadSrtmElevation(-0.05, 0.05, e, folder) : ReadDtedElevation(-0.05, 0.05, e, folder);
    EXPECT_TRUE(read2);
    EXPECT_FLOAT_EQ(e, 40);
  }
}

}  // namespace
}  // namespace terrain
