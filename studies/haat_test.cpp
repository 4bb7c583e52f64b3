#include "studies/haat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "platform/starter.h"
#include "studies/horizon.h"
#include "studies/polartestmap.h"
#include "studies/terrainstudytest.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

HaatRequest European(float lat = 47, float lon = 9) {
  HaatRequest r;
  r.latitude = lat, r.longitude = lon;
  r.groundElevation = 600;
  r.antennaHeight = 30;
  r.azimuthStep = 10, r.distanceStep = 3, r.points = 5, r.startDistance = 3;
  return r;
}

// A plane rising g metres a kilometre northward through 500 m at the centre.
HaatElevationSource TiltedPlane(double lat0, double g) {
  return [lat0, g](double lat, double, float& e) {
    e = static_cast<float>(500 + g * (lat - lat0) * 111.0);
    return true;
  };
}

// European defaults over the tilted plane: the radial at azimuth az averages
// the points at 3, 6, 9, 12 and 15 km, 500 + 9 g cos(az); all 36 radials
// together average 500.
TEST(HaatTest, TiltedPlaneAverages) {
  const double g = 4;
  const HaatResult r = ComputeHaat(European(), TiltedPlane(47, g));
  ASSERT_EQ(r.radials.size(), 36u);
  EXPECT_FLOAT_EQ(r.A, 630);
  for (const HaatRadial& radial : r.radials) {
    ASSERT_EQ(radial.points.size(), 5u);
    EXPECT_FLOAT_EQ(radial.points.front().distanceKm, 3);
    EXPECT_FLOAT_EQ(radial.points.back().distanceKm, 15);
    EXPECT_NEAR(radial.average, 500 + 9 * g * std::cos(radial.azimuth * kDegToRad), 0.006) << radial.azimuth;
    EXPECT_DOUBLE_EQ(radial.height, 630 - radial.average);
  }
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.validPoints, 180);
  EXPECT_DOUBLE_EQ(r.average, 500);
  EXPECT_DOUBLE_EQ(r.height, 130);
}

// Real terrain: a 30 km map of 301 x 301 cells cut from the Alps tile (the
// Rhine valley, Appenzell, the Saentis), the grid's own heights read by the
// report's source. The counts and averages come from a computation written
// apart from the program (numpy over the same grid: the points at 111 km a
// degree, the grid interpolated and rounded to 0.1 m, the points off the map
// left out); its averages agree to 0.01 m. Read from the tile itself (SRTM,
// bilinear) the same points average within 3 m of these.
TEST(HaatTest, RealTerrainAgreesWithAnOutsideComputation) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(testing::LoadTileMap(tile, 47, 9, 47.30, 9.45, 30.0f, 301));
  struct Row {
    const char* where;
    int x, y;                 // the centre's cell
    float step, distance, start;
    int16_t points;
    int valid;                // points on the map
    double average;           // m
  };
  const Row rows[] = {
      {"valley floor, European", 260, 215, 10, 3, 3, 5, 112, 633.12},
      {"valley floor, 2-mile points", 260, 215, 45, 3.218688f, 3.218688f, 5, 23, 741.16},
      {"west edge, American", 1, 150, 45, 0.26f, 3, 51, 247, 1100.88},
      {"north-east corner, too few for no radial", 300, 300, 45, 3.218688f, 3.218688f, 5, 15, 592.39},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    HaatRequest q;
    testing::CellPosition(r.x, r.y, q.longitude, q.latitude);
    q.groundElevation = terrain::TerrainState().ElevationGrid.At(r.x, r.y);
    q.antennaHeight = 30;
    q.azimuthStep = r.step, q.distanceStep = r.distance, q.points = r.points, q.startDistance = r.start;
    const HaatResult h = ComputeHaat(q, CurrentHaatElevationSource());
    EXPECT_EQ(h.validPoints, r.valid);
    ASSERT_TRUE(h.valid);
    EXPECT_NEAR(h.average, r.average, 0.011);
    EXPECT_NEAR(h.height, q.groundElevation + 30 - r.average, 0.011);
  }
  terrain::ResetTerrainState();
}

// The azimuth is a single-precision loop while at most 359.9 degrees.
TEST(HaatTest, RadialCounts) {
  struct Case {
    float step;
    size_t radials;
    float last;
  } cases[] = {{45, 8, 315}, {7, 52, 357}, {90, 4, 270}, {10, 36, 350}, {1, 360, 359}};
  for (const Case& c : cases) {
    HaatRequest q = European();
    q.azimuthStep = c.step;
    const HaatResult r = ComputeHaat(q, TiltedPlane(47, 0));
    EXPECT_EQ(r.radials.size(), c.radials) << c.step;
    EXPECT_FLOAT_EQ(r.radials.back().azimuth, c.last) << c.step;
  }
}

// Points without ground are "?" and count nowhere; fewer than 6 valid points
// in all give "?" overall although the radials show numbers.
TEST(HaatTest, MissingGroundAndTooFewPoints) {
  int calls = 0;
  HaatElevationSource five = [&calls](double, double, float& e) {
    e = 100;
    return calls++ < 5;
  };
  HaatRequest q = European();
  q.azimuthStep = 90;
  const HaatResult r = ComputeHaat(q, five);
  EXPECT_EQ(r.validPoints, 5);
  EXPECT_FALSE(r.valid);
  EXPECT_TRUE(r.radials[0].valid);
  EXPECT_FALSE(r.radials[1].valid);
  const QString text = HaatReportText(q, r, QStringLiteral("12:00:00, 13/12/2026"));
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  EXPECT_TRUE(lines.contains(QStringLiteral("090\t06.00\t?")));
  EXPECT_TRUE(lines.contains(QStringLiteral("000\t06.00\t0100.0")));
  EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral(" ?")));  // overall
  EXPECT_TRUE(lines.contains(QStringLiteral("090\t") + core::ResolveText("0645062A064806330637") + QStringLiteral("\t?")));
}

TEST(HaatTest, PlainNumbers) {
  struct Case {
    double v;
    int digits;
    const char* text;
  } cases[] = {{1072.0f - 1.67, 15, "1070.33"}, {1070.33, 15, "1070.33"},  {0.00001, 15, "0.00001"},
               {-0.0, 15, "0"},                 {3.218688f, 7, "3.218688"}, {123456789.5, 15, "123456789.5"},
               {2.0, 7, "2"},                   {-12.5, 7, "-12.5"}};
  for (const Case& c : cases) EXPECT_EQ(PlainNumberText(c.v, c.digits), QString::fromLatin1(c.text)) << c.v;
}

// The report byte for byte (generated time given), and its writing: through
// Haat.txt in the program folder, opened afterwards; a centre at a pole gets
// the message and no file.
class HaatReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetProgramFolderForTests(dir.path());
    core::TextState().DegreeSign = QString(QChar(0xB0));
    previousSink = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return core::vbOK;
    });
    previousStarter = platform::SetProgramStarter([this](const QString&, const QStringList& args, const QString&) {
      started += args;
      return true;
    });
  }
  void TearDown() override {
    core::SetMessageSink(previousSink);
    platform::SetProgramStarter(previousStarter);
    core::SetProgramFolderForTests(QString());
    core::ResetTextState();
  }
  QTemporaryDir dir;
  core::MessageSink previousSink;
  platform::ProgramStarter previousStarter;
  std::vector<QString> messages;
  QStringList started;
};

TEST_F(HaatReportTest, ReportByteForByte) {
  HaatRequest q = European(47.25f, 9.34f);
  q.azimuthStep = 90;
  q.points = 3;
  const HaatResult r = ComputeHaat(q, TiltedPlane(47.25, 2.5));
  const QByteArray bytes = TextFileBytes(HaatReportText(q, r, QStringLiteral("12:00:00, 13/12/2026")));
  const QString fixture = QStringLiteral(ZV_TESTDATA_DIR "/haat_report.txt");
  if (qEnvironmentVariableIsSet("ZV_WRITE_FIXTURES")) {
    QFile f(fixture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  EXPECT_EQ(bytes, testsupport::ReadWholeFile(fixture));
}

TEST_F(HaatReportTest, PoleGetsTheMessageAndNoFile) {
  for (float lat : {90.0f, -90.0f}) {
    messages.clear();
    EXPECT_FALSE(WriteHaatReport(European(lat)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("HAAT")));
  }
  EXPECT_FALSE(QFile::exists(HaatReportPath()));
  EXPECT_TRUE(started.isEmpty());
}

TEST_F(HaatReportTest, WritesWithoutOpening) {
  EXPECT_TRUE(WriteHaatReport(European()));  // no map: every point "?"
  ASSERT_TRUE(QFile::exists(HaatReportPath()));
  EXPECT_TRUE(started.isEmpty());  // opening it is its window's
  EXPECT_TRUE(testsupport::ReadWholeFile(HaatReportPath()).contains("000\t03.00\t?\r\n"));
  // An unwritable folder: the message names the failure, nothing opens.
  started.clear();
  core::SetProgramFolderForTests(dir.filePath(QStringLiteral("missing/folder")));
  EXPECT_FALSE(WriteHaatReport(European()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(started.isEmpty());
}

}  // namespace
}  // namespace studies
