#include "route/routeview.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/texts.h"

namespace route {
namespace {

TEST(RouteView, InspectedPointRoundsHalfToEvenAndStaysOnTheRoute) {
  struct Case {
    double x;
    int32_t n, point;
  } cases[] = {
      {-3, 10, 1},   // in the label band left of point 1
      {0, 10, 1},    {1.4, 10, 1},  {2.5, 10, 2},  {3.5, 10, 4},
      {10.4, 10, 10}, {25, 10, 10},  // right of the last point
      {std::numeric_limits<double>::quiet_NaN(), 10, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(InspectedPoint(c.x, c.n), c.point) << c.x;
}

TEST(RouteView, CentredScrollBringsTheCursorToTheMiddle) {
  // 1000 points in a window 600 wide: a strip 1100 wide, scroll range 500,
  // scale from -10 to 1001.
  const double left = -10, right = 1001;
  auto at = [&](double x) { return CentredScroll(x, left, right, 1100, 600, 500); };
  EXPECT_EQ(at((left + right) / 2), 250);  // the middle of the strip
  EXPECT_EQ(at(1), 0);                     // near the start: fully left
  EXPECT_EQ(at(1000), 500);                // near the end: fully right
  EXPECT_EQ(CentredScroll(5, 5, 5, 100, 50, 10), 0);  // an empty scale divides nothing
}

class RouteStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& in = table.input;
    in.Latitude = {47.0f, 47.01f};
    in.Longitude = {9.0f, 9.0f};
    in.FileAltitude = {400.0f, -12.5f};
    in.SegmentStart = {1, 0};
    table.RelativeLevel = {12.25f, -2.5f};
    table.Distance = {1.5f, 2.25f};
    table.RouteDistance = {0.0f, 1.1125f};
    table.Azimuth = {359.999f, 45.0f};
    table.ElevationAngle = {0.1f, -0.2f};
    table.Elevation = {400.0f, 410.0f};
    table.PropagationMode = {1, 0};
    table.Linked = {1, 1};
  }
  RoutePointTable table;
};

TEST_F(RouteStatusTest, EightTextsWithTheirFormats) {
  const RouteStatus s = RouteStatusTexts(table, 2, false, 5.04, -107);
  const QString transmitter = core::ResolveText("064106310633062A0646062F0647");
  EXPECT_TRUE(s.texts[0].endsWith(QStringLiteral("=2")));
  EXPECT_TRUE(s.texts[1].endsWith(QStringLiteral("=1.113km")) || s.texts[1].endsWith(QStringLiteral("=1.112km")));
  EXPECT_TRUE(s.texts[2].endsWith(QStringLiteral("=-12.50m")));
  // Propagation mode 0: the path distance without the line-of-sight remark.
  EXPECT_TRUE(s.texts[3].endsWith(QStringLiteral("=2.250km")));
  EXPECT_TRUE(s.texts[4].startsWith(transmitter));
  EXPECT_TRUE(s.texts[4].contains(QStringLiteral("45.00")));
  EXPECT_TRUE(s.texts[5].endsWith(QStringLiteral("=5.0dBi")));
  EXPECT_TRUE(s.texts[6].endsWith(QStringLiteral("=-109.5dBm")));
  // A negative relative level: a leading "-", shown in red.
  EXPECT_TRUE(s.texts[7].endsWith(QStringLiteral("=-2.5dB")));
  EXPECT_TRUE(s.negative);
}

TEST_F(RouteStatusTest, LineOfSightReceiverAndPointsWithoutALink) {
  const RouteStatus first = RouteStatusTexts(table, 1, true, 0, -100);
  EXPECT_TRUE(first.texts[3].endsWith(core::ResolveText("0020062E06370020062F06CC062F002006310627062F06CC064806CC06CC")));
  EXPECT_TRUE(first.texts[4].startsWith(core::ResolveText("06AF06CC06310646062F0647")));  // receiver
  EXPECT_FALSE(first.negative);
  table.Linked[1] = 0;
  const RouteStatus none = RouteStatusTexts(table, 2, false, 0, -100);
  for (int cell : {3, 4, 5, 6, 7}) EXPECT_TRUE(none.texts[size_t(cell)].endsWith(QStringLiteral("-"))) << cell;
  EXPECT_FALSE(none.negative);
  EXPECT_TRUE(none.texts[1].endsWith(QStringLiteral("km")));  // the odometer still counts
  EXPECT_TRUE(RouteStatusTexts(table, 3, false, 0, 0).texts[0].isEmpty());  // beyond the table: nothing
}

// A job stopped while its points were computed leaves a table whose rows
// and per-point columns are there but whose distance along the route is
// not; a swap whose recomputation was stopped still inspects its point in
// it. The read-out gives what the table holds and a "-" for the rest; it
// read the missing column past its end (a crash).
TEST_F(RouteStatusTest, ATableOfAStoppedJobWithoutItsDistancesIsReadOut) {
  std::vector<float>().swap(table.RouteDistance);  // never made, as the job leaves it
  const RouteStatus s = RouteStatusTexts(table, 2, false, 0, -100);
  EXPECT_TRUE(s.texts[0].endsWith(QStringLiteral("=2")));
  EXPECT_TRUE(s.texts[1].endsWith(QStringLiteral("=-"))) << s.texts[1].toStdString();
  EXPECT_TRUE(s.texts[2].endsWith(QStringLiteral("=-12.50m")));
  EXPECT_TRUE(s.texts[7].endsWith(QStringLiteral("=-2.5dB")));
  // Per-point columns shorter than the rows (nothing computed yet) read as
  // points without a link.
  for (auto* column : {&table.RelativeLevel, &table.Distance, &table.Azimuth}) column->resize(1);
  table.PropagationMode.resize(1);
  const RouteStatus partial = RouteStatusTexts(table, 2, false, 0, -100);
  for (int cell : {3, 4, 5, 6, 7}) EXPECT_TRUE(partial.texts[size_t(cell)].endsWith(QStringLiteral("-"))) << cell;
  EXPECT_FALSE(partial.negative);
}

TEST(RouteView, SavePlanChoosesFilterOrderExtensionAndFolder) {
  struct Case {
    const char* dataFile;
    const char* network;
    bool kmlFirst;
    const char* extension;
    const char* dataAfter;
    const char* initial;
  } cases[] = {
      {"/nets/RouteData.txt", "/nets/demo.net", false, "txt", "/nets/RouteData.txt", "/nets/RouteData"},
      // A KML in the network's folder: its filter first, "kml" the default.
      {"/nets/lake.kml", "/nets/demo.net", true, "kml", "/nets/lake.kml", "/nets/lake"},
      // The folders are compared without regard to case.
      {"/NETS/lake.KML", "/nets/demo.net", true, "kml", "/NETS/lake.KML", "/NETS/lake"},
      // Another folder (or none): RouteData in the network's folder.
      {"/tmp/x.txt", "/nets/demo.net", false, "txt", "/nets/RouteData.txt", "/nets/RouteData"},
      {"RouteData.txt", "/nets/demo.net", false, "txt", "/nets/RouteData.txt", "/nets/RouteData"},
      {"/tmp/x.kml", "/nets/demo.net", true, "kml", "/nets/RouteData.kml", "/nets/RouteData"},
  };
  for (const Case& c : cases) {
    const RouteSavePlan p = PlanRouteSave(QString::fromLatin1(c.dataFile), QString::fromLatin1(c.network));
    EXPECT_EQ(p.kmlFirst, c.kmlFirst) << c.dataFile;
    EXPECT_EQ(p.defaultExtension, QString::fromLatin1(c.extension)) << c.dataFile;
    EXPECT_EQ(p.dataFileName, QString::fromLatin1(c.dataAfter)) << c.dataFile;
    EXPECT_EQ(p.initialName, QString::fromLatin1(c.initial)) << c.dataFile;
  }
  EXPECT_EQ(KmlFilterText(QStringLiteral("route (TXT) txt")), QStringLiteral("route (kml) txt"));
}

}  // namespace
}  // namespace route
