#include "studies/horizon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <vector>

#include "core/jobsink.h"
#include "core/texts.h"
#include "radiolink/recordingcanvas.h"
#include "studies/polartestmap.h"
#include "studies/terrainstudytest.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

constexpr double kDeg = 180.0 / 3.14159265358979323846;

class HorizonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain::ResetTerrainState();
    core::TextState().DegreeSign = QString(QChar(0xB0));
  }
  void TearDown() override {
    terrain::ResetTerrainState();
    core::ResetTextState();
  }
  HorizonObserver At(int32_t x, int32_t y, float sensor = 2, float target = 2) {
    HorizonObserver o;
    o.name = QStringLiteral("  Obs  ");
    testing::CellPosition(x, y, o.longitude, o.latitude);
    o.groundElevation = terrain::TerrainState().ElevationGrid.At(x, y);
    o.sensorHeight = sensor;
    o.targetHeight = target;
    return o;
  }
  HorizonTables Scan(const HorizonObserver& o) {
    HorizonTables t;
    EXPECT_TRUE(ScanHorizon(o, terrain::TerrainState(), std::array<float, 256>{}, t));
    return t;
  }
};

// Flat ground, eye and target 2 m: the horizon at -atan(2 sqrt(2 c)) =
// -0.0454 degrees and the target in sight to just short of 10,099.5 m, on
// every azimuth (60 m grid steps, samples every 30 m; the far point is the
// last node met, at its own distance: within one cell's diagonal, 85 m).
TEST_F(HorizonTest, FlatPlaneHorizonAndFarPoint) {
  testing::LoadFlatMap(401, 24.0f);
  const HorizonTables t = Scan(At(200, 200));
  for (int a = 0; a <= 360; ++a) {
    EXPECT_NEAR(t.HorizonAngle[a], -0.0454, 0.0001) << a;
    EXPECT_LT(t.FarDistance[a], 10099.5) << a;
    EXPECT_GT(t.FarDistance[a], 10099.5 - 85) << a;
  }
  EXPECT_NEAR(t.HorizonDip, -std::atan(std::sqrt(std::pow(1 + 2 / 6367e3, 2) - 1)) * kDeg, 1e-12);
  // Azimuth 0 runs north: its far point lies 10.08 km north of the observer.
  const auto& c = terrain::TerrainState().MapCorners;
  EXPECT_NEAR(t.FarLongitude[0], (c.Lon[0] + c.Lon[1]) / 2, 1e-5);
  EXPECT_GT(t.FarLatitude[0], t.observer.latitude + 0.09);
  EXPECT_NEAR(t.FarLongitude[90] - t.observer.longitude, 168 * (c.Lon[1] - c.Lon[0]) / 400, 1e-5);
}

// A cone: the horizon toward its peak is atan((h - drop - H) / d) with the
// peak's height h, its distance d, the fall d^2 / 12,750,000 and the eye H.
TEST_F(HorizonTest, ConePeakGivesTheHorizonAngle) {
  // 50 m cells, the peak 2.05 km east: only the sample at r = 41 steps
  // lands on it (40.5 rounds to 140, 41.5 to 142).
  testing::LoadConeMap(201, 10.0f, 141, 100, 300, 10);
  const HorizonTables t = Scan(At(100, 100, 10));
  const double d = 2050, drop = d * d / 12750000.0;
  EXPECT_NEAR(t.HorizonAngle[90], std::atan((300 - drop - 10) / d) * kDeg, 1e-4);
  EXPECT_NEAR(t.largest, t.HorizonAngle[90], 1e-6);
  // Behind the cone the target stays hidden until the ground falls far
  // enough: the far point toward it is on the cone's front slope or the peak.
  EXPECT_LE(t.FarDistance[90], 2050);
  EXPECT_GT(t.FarDistance[270], 2050);
}

// Real terrain, 201 x 201 posts of the Alpstein tile with the summit of
// 2471 m at column 112, row 149 (from the south), eye and target 2 m. The
// figures come from a scan written apart from the program (numpy over the
// tile's bytes, every step as this study takes it: half-step samples to the
// grid's diagonal, whole-node rounding of the samples, the observer's own
// node passed over, each node at its own distance from the observer's node,
// d^2 / 12,750,000 m of fall); the angles agree to 1e-6.
TEST_F(HorizonTest, RealTerrainAgreesWithAnIndependentScan) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadPostAlignedTileMap(tile, 47, 9, 850, 300, 201));
  ASSERT_EQ(terrain::TerrainState().ElevationGrid.At(112, 149), 2471);
  const HorizonTables t = Scan(At(112, 149));
  EXPECT_NEAR(t.HorizonDip, -1.5966583, 1e-6);
  struct Row {
    int azimuth;
    double angle, farMetres;
    int farX, farY;
  };
  for (const Row& r : {Row{0, -12.3348396, 4722.8173, 112, 200}, Row{45, -8.3241466, 1833.4708, 126, 163},
                       Row{90, -4.3066073, 5556.2557, 172, 149}, Row{135, -3.2247900, 3012.1306, 135, 126},
                       Row{200, -1.0027910, 11250.5603, 70, 35}, Row{270, -5.5514268, 92.6043, 111, 149}}) {
    EXPECT_NEAR(t.HorizonAngle[r.azimuth], r.angle, 1e-5) << r.azimuth;
    EXPECT_NEAR(t.FarDistance[r.azimuth], r.farMetres, 0.01) << r.azimuth;
    float lon = 0, lat = 0;
    testing::CellPosition(r.farX, r.farY, lon, lat);
    EXPECT_FLOAT_EQ(t.FarLongitude[r.azimuth], lon) << r.azimuth;
    EXPECT_FLOAT_EQ(t.FarLatitude[r.azimuth], lat) << r.azimuth;
  }
}

// Each scan starts the far points at the observer; an observer off the grid
// leaves the tables as they were; a radial leaving the grid at once gets -90.
TEST_F(HorizonTest, FarPointsBelongToTheLastObserver) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  HorizonTables t;
  ASSERT_TRUE(ScanHorizon(At(100, 100), terrain::TerrainState(), {}, t));
  const float before = t.FarDistance[90];
  ASSERT_GT(before, 0);
  HorizonObserver outside = At(100, 100);
  outside.longitude += 1;
  EXPECT_FALSE(ScanHorizon(outside, terrain::TerrainState(), {}, t));
  EXPECT_EQ(t.FarDistance[90], before);
  // On the northern edge (last row 201) looking north: 201.5 rounds to 202,
  // so no sample falls on the grid.
  testing::LoadFlatMap(202, 10.0f);
  const HorizonObserver edge = At(100, 201);
  ASSERT_TRUE(ScanHorizon(edge, terrain::TerrainState(), {}, t));
  EXPECT_EQ(t.HorizonAngle[0], -90.0f);
  EXPECT_EQ(t.HorizonAngle[360], -90.0f);
  EXPECT_EQ(t.FarDistance[0], 0.0f);
  EXPECT_EQ(t.FarLongitude[0], edge.longitude);
  EXPECT_EQ(t.FarLatitude[0], edge.latitude);
  EXPECT_GT(t.HorizonAngle[180], -1.0f);
}

TEST_F(HorizonTest, Dip) {
  testing::LoadFlatMap(201, 10.0f, 1000);
  for (float sensor : {2.0f, 500.0f, 5000.0f}) {
    const HorizonTables t = Scan(At(100, 100, sensor));
    const double H = 1000 + sensor;
    EXPECT_NEAR(t.HorizonDip, -std::acos(6367e3 / (6367e3 + H)) * kDeg, 1e-9) << sensor;
  }
}

TEST_F(HorizonTest, AutomaticAndManualScales) {
  HorizonTables t;
  t.smallest = -1.3f, t.largest = 4.2f, t.HorizonDip = -0.6;
  HorizonScale s = AutomaticHorizonScale(t);
  EXPECT_DOUBLE_EQ(s.lo, -4);
  EXPECT_DOUBLE_EQ(s.hi, 6);
  // The dip above every angle raises the top.
  t.smallest = -3.0f, t.largest = -2.5f, t.HorizonDip = -0.5;
  s = AutomaticHorizonScale(t);
  EXPECT_LE(s.lo, -3);
  EXPECT_GE(s.hi, -0.5);
  // A span of more than 90 degrees stays 90.
  t.smallest = -89, t.largest = 80, t.HorizonDip = -1;
  EXPECT_DOUBLE_EQ(AutomaticHorizonScale(t).span(), 90);

  t.smallest = -2, t.largest = 3;
  struct Case {
    std::optional<double> low, high;
    double lo, hi;
  } cases[] = {
      {-10, 10, -10, 10},
      {5, 5, 5, 5.001},         // the top raised above the bottom
      {5, 1, 5, 5.001},
      {-100, 10, -90, 10},
      {95, 100, 89, 90},
      {std::nullopt, 10, -2, 10},  // no number: the scan's smallest angle
      {-10, std::nullopt, -10, 3},
  };
  for (const Case& c : cases) {
    s = ManualHorizonScale(t, c.low, c.high);
    EXPECT_DOUBLE_EQ(s.lo, c.lo);
    EXPECT_NEAR(s.hi, c.hi, 1e-9);
  }
}

// The chart: the horizon as 360 blue segments, the grid labels twice, red
// dip marks and their title only where the horizon lies below the dip.
TEST_F(HorizonTest, ChartDrawsDipMarksOnlyBelowTheDip) {
  using Shape = radiolink::testing::RecordingCanvas::Shape;
  testing::LoadFlatMap(201, 10.0f, 0);
  // A 2 m eye: the ground's horizon is the sea horizon, no mark.
  HorizonTables t = Scan(At(100, 100, 2));
  radiolink::testing::RecordingCanvas canvas(500, 260);
  DrawHorizonChart(canvas, t, AutomaticHorizonScale(t));
  EXPECT_EQ(canvas.Of(Shape::Line, 0xFF0000).size(), 360u);
  EXPECT_EQ(canvas.Of(Shape::Line, 0x0000FF).size(), 0u);
  const size_t texts = canvas.Of(Shape::Text, 0).size();
  EXPECT_EQ(texts, 11 * 2 + 1 + 19u);  // grid labels on both sides, the axis title, 0..360 by 20

  // A 500 m eye over a 10 km map: the map's edge is nearer than the sea
  // horizon, every azimuth lies below the dip but one raised by hand.
  t = Scan(At(100, 100, 500));
  t.HorizonAngle[7] = 0;
  const HorizonScale scale = AutomaticHorizonScale(t);
  EXPECT_GE(scale.hi, t.HorizonDip);
  radiolink::testing::RecordingCanvas marked(500, 260);
  DrawHorizonChart(marked, t, scale);
  const auto marks = marked.Of(Shape::Line, 0x0000FF);
  EXPECT_EQ(marks.size(), 360u);
  EXPECT_DOUBLE_EQ(marks.front().points[0].y(), HorizonChartY(scale, t.HorizonDip));
  EXPECT_EQ(marked.Of(Shape::Text, 0).size(), texts + 1);  // the title over the chart
}

TEST_F(HorizonTest, ReadoutClampsTheAzimuth) {
  HorizonTables t;
  t.HorizonDip = -0.5;
  t.HorizonAngle[0] = 1.25f;
  t.HorizonAngle[360] = -2;
  t.FarDistance[360] = 12345;
  struct Case {
    double x;
    int32_t azimuth;
    double angle;
  } cases[] = {{0, 0, 1.25}, {84, 0, 1.25}, {1000, 360, -0.5}, {444.4, 360, -0.5}};
  for (const Case& c : cases) {
    const HorizonReadout r = ReadHorizonAt(t, c.x);
    EXPECT_EQ(r.azimuth, c.azimuth) << c.x;
    EXPECT_DOUBLE_EQ(r.angle, c.angle) << c.x;
  }
  const QString text = ReadHorizonAt(t, 1000).text;
  EXPECT_TRUE(text.contains(QStringLiteral("0.00"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("12.35 km"))) << text.toStdString();
}

// The exported table, byte for byte: a cone map of 21 x 21 cells.
TEST_F(HorizonTest, TableFileByteForByte) {
  testing::LoadConeMap(21, 1.0f, 14, 10, 30, 4);
  const HorizonTables t = Scan(At(10, 10, 3, 1.5f));
  const QString text = HorizonTableText(t, terrain::TerrainState());
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 363);
  const QByteArray bytes = TextFileBytes(text);
  const QString fixture = QStringLiteral(ZV_TESTDATA_DIR "/horizon_table.txt");
  if (qEnvironmentVariableIsSet("ZV_WRITE_FIXTURES")) {
    QFile f(fixture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  EXPECT_EQ(bytes, testsupport::ReadWholeFile(fixture));
}

// The observer's name is one TAB field of the second line: a line break or
// TAB kept by a name box from pasted text is a blank.
TEST_F(HorizonTest, AnObserverNameIsOneFieldOfOneLine) {
  testing::LoadConeMap(21, 1.0f, 14, 10, 30, 4);
  HorizonObserver o = At(10, 10, 3, 1.5f);
  o.name = QStringLiteral("Peak\r\nNorth\tA");
  const QStringList lines = HorizonTableText(Scan(o), terrain::TerrainState()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 364);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Peak  North A\t"))) << lines[1].toStdString();
  EXPECT_EQ(lines[1].count(QLatin1Char('\t')), 5);
}

TEST(TextFileBytesTest, CodePageOrUtf8WithMark) {
  EXPECT_EQ(TextFileBytes(QStringLiteral("az\t1.5\r\n")), QByteArray("az\t1.5\r\n"));
  EXPECT_EQ(TextFileBytes(QString::fromUtf8("\xD8\xA7")), QByteArray("\xC7"));  // alef in code page 1256
  EXPECT_EQ(TextFileBytes(QString::fromUtf8("\xDB\x8C?")), QByteArray("\xED?"));  // Persian yeh: Arabic yeh
  EXPECT_EQ(TextFileBytes(QString::fromUtf8("\xE4\xB8\xAD")), QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD"));
}

// A canvas whose text is wider than the chart's 20 degrees a label.
class WideTextCanvas : public radiolink::testing::RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  double TextWidth(const QString& text) const override { return 9.0 * text.size(); }
};

// Azimuth labels never run together: with text wider than 20 pixels a
// label, every second one is drawn, each clear of the next.
// A manual scale around the horizontal (-1 to 1, -0.5 to 0.5): the grid
// values are added step by step in single precision and the fifth lands a
// hair below 0; its line is the horizontal and is labelled 0.00, not -0.00.
TEST_F(HorizonTest, TheZeroLineOfASymmetricScaleReadsZero) {
  using Shape = radiolink::testing::RecordingCanvas::Shape;
  testing::LoadFlatMap(201, 10.0f, 0);
  const HorizonTables t = Scan(At(100, 100, 2));
  for (double bound : {1.0, 2.0, 0.5}) {
    radiolink::testing::RecordingCanvas canvas(500, 260);
    DrawHorizonChart(canvas, t, ManualHorizonScale(t, -bound, bound));
    QStringList left;
    for (const auto& text : canvas.Of(Shape::Text, 0))
      if (!text.points.empty() && text.points[0].x() + canvas.TextWidth(text.text) == kHorizonPlotLeft - 15)
        left << text.text;
    ASSERT_EQ(left.size(), 11) << bound;
    EXPECT_EQ(left[5].toStdString(), "0.00") << bound;
    EXPECT_FALSE(left.contains(QStringLiteral("-0.00"))) << bound;
  }
}

TEST_F(HorizonTest, AzimuthLabelsDoNotRunTogether) {
  using Shape = radiolink::testing::RecordingCanvas::Shape;
  testing::LoadFlatMap(201, 10.0f, 0);
  const HorizonTables t = Scan(At(100, 100, 2));
  WideTextCanvas canvas(500, 260);
  DrawHorizonChart(canvas, t, AutomaticHorizonScale(t));
  std::vector<double> starts, ends;
  for (const auto& text : canvas.Of(Shape::Text, 0)) {
    if (text.points.empty() || text.points[0].y() != 225) continue;
    starts.push_back(text.points[0].x());
    ends.push_back(text.points[0].x() + canvas.TextWidth(text.text));
  }
  ASSERT_EQ(starts.size(), 10u);  // 0, 40 ... 360
  for (size_t k = 1; k < starts.size(); ++k) EXPECT_GT(starts[k], ends[k - 1]) << k;
}

// The highest terrain angle toward a bearing, sampled straight from a
// 1201 x 1201 tile (bilinear between posts) every 20 m from 150 m out to
// `farthest` metres along the bearing on a local flat Earth, with the scan's
// fall. With farPoint: the farthest sample where a target 2 m above the
// ground stands above every tangent met before it (0 where none does).
double TileHorizonAngle(const QByteArray& tile, int tileLat, int tileLon, double lat, double lon, double eye,
                        double bearingDeg, double farthest = 25000, double* farPoint = nullptr) {
  constexpr int kPosts = 1201;
  auto post = [&](int row, int col) {
    const auto* p = reinterpret_cast<const uint8_t*>(tile.constData()) + 2 * (row * kPosts + col);
    return static_cast<double>(static_cast<int16_t>((p[0] << 8) | p[1]));
  };
  const double b = bearingDeg / kDeg, mPerDegLat = 111195.0, mPerDegLon = mPerDegLat * std::cos(lat / kDeg);
  double best = -1e9, bestTan = -1e9;
  if (farPoint) *farPoint = 0;
  for (double d = 150; d <= farthest; d += 20) {
    const double la = lat + d * std::cos(b) / mPerDegLat, lo = lon + d * std::sin(b) / mPerDegLon;
    const double r = (tileLat + 1 - la) * (kPosts - 1), c = (lo - tileLon) * (kPosts - 1);
    const int r0 = static_cast<int>(std::floor(r)), c0 = static_cast<int>(std::floor(c));
    if (r0 < 0 || c0 < 0 || r0 + 1 >= kPosts || c0 + 1 >= kPosts) break;
    const double fr = r - r0, fc = c - c0;
    const double h = (post(r0, c0) * (1 - fc) + post(r0, c0 + 1) * fc) * (1 - fr) +
                     (post(r0 + 1, c0) * (1 - fc) + post(r0 + 1, c0 + 1) * fc) * fr;
    const double rise = h - d * d / 12750000.0 - eye;
    if (farPoint && (rise + 2) / d > bestTan) *farPoint = d;
    bestTan = std::max(bestTan, rise / d);
    best = std::max(best, std::atan(rise / d) * kDeg);
  }
  return best;
}

// From the summit of the Saentis (eye and target 2 m above its cell) the
// scan's angles follow the terrain sampled straight from the tile, and the
// far points reach beyond the summit's own cell. The observer's own cell, 2 m
// under the eye, used to hide every lower horizon behind a line near -2.4
// degrees (bearings 0, 45, 90, 270 and 315 lie well below it).
TEST_F(HorizonTest, SaentisHorizonFollowsTheTerrain) {
  ZV_REQUIRE_SHARED_FILE(path, "data/N47E009.hgt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray tile = f.readAll();
  const double lat = 47.2494, lon = 9.3436;
  ASSERT_TRUE(testing::LoadTileMap(path, 47, 9, lat, lon, 50.0f, 501));  // 100 m cells
  HorizonObserver o;
  o.name = QStringLiteral("Saentis");
  o.longitude = static_cast<float>(lon);
  o.latitude = static_cast<float>(lat);
  o.groundElevation = terrain::TerrainState().ElevationGrid.At(250, 250);
  ASSERT_GT(o.groundElevation, 2300);
  const HorizonTables t = Scan(o);
  const double eye = o.groundElevation + 2.0;
  for (int a : {0, 45, 90, 135, 200, 225, 270, 315}) {
    const double expected = TileHorizonAngle(tile, 47, 9, lat, lon, eye, a);
    // The grid's 100 m cells against the tile's 90 m posts, the nearest cell
    // against bilinear heights: about a degree near the steep summit.
    EXPECT_NEAR(t.HorizonAngle[a], expected, 1.5) << "bearing " << a;
    EXPECT_GT(t.FarDistance[a], 150.0f) << "bearing " << a;
  }
}

// The demo map's node 131, 27 on the Saentis summit ridge, 2439 m, one cell
// west of the station's node (2450 m), eye and target 2 m: toward the
// south-south-west the steep face below it falls away and the slope beyond
// it, out to the map's southern edge about 2.8 km off, stands above the
// face's first node. The scan's angles and far points there agree with the
// tile sampled along each bearing up to that edge. The node one cell south
// used to be met by two half steps on bearings 188 to 199, the second half a
// cell too far out, which lifted its angle by up to 3 degrees and left the
// far point 150 m out. (From the station's own node the first node south,
// 17 m lower 100 m off, is the nearest node on every bearing from 177 to 210
// and hides the face below it, which the tile sampled from 150 m out does
// not see.)
TEST_F(HorizonTest, DemoSaentisFarPointsFollowTheTileToTheMapsEdge) {
  ZV_REQUIRE_SHARED_FILE(path, "data/N47E009.hgt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray tile = f.readAll();
  core::QuietJobSink quiet;
  ASSERT_TRUE(terrain::LoadMapFile(QStringLiteral(ZV_TESTDATA_DIR "/../../demo/demo.map"), quiet));
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  ASSERT_EQ(s.ElevationGrid.At(131, 27), 2439);
  const HorizonTables t = Scan(At(131, 27));
  const double lat = t.observer.latitude, lon = t.observer.longitude, eye = 2441;
  for (int a = 190; a <= 205; ++a) {
    const double toEdge = (lat - s.MapCorners.Lat[3]) * 111195.0 / -std::cos(a / kDeg);
    double tileFar = 0;
    const double angle = TileHorizonAngle(tile, 47, 9, lat, lon, eye, a, toEdge, &tileFar);
    ASSERT_GT(tileFar, 2500) << "bearing " << a;
    // The map's 100 m nodes against the tile's bilinear heights near the
    // map's edge: about a degree, as for the summit's own map below.
    EXPECT_NEAR(t.HorizonAngle[a], angle, 1.5) << "bearing " << a;
    EXPECT_NEAR(t.FarDistance[a], tileFar, 150) << "bearing " << a;
  }
}

}  // namespace
}  // namespace studies
