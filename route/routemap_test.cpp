/*
 * Draws a five-point route onto a surface that records its calls as text, then counts the recorded
 * lines, circles and discs by colour, width and radius. Both tests share the same frame and table,
 * whose points all lie inside the picture, so the expected counts follow from the number of
 * points.
 */
#include "route/routemap.h"

#include <gtest/gtest.h>

#include "pictures/surface.h"
#include "pictures/testsurface.h"

namespace route {
namespace {

using pictures::testing::RecordingSurface;

// The corners run clockwise from the north-west. One degree over 1001 pixels puts the table's
// points about 10 pixels apart.
geodesy::PictureFrame Frame() {
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = 9, f.lat1 = 48, f.lon2 = 10, f.lat2 = 48, f.lon3 = 10, f.lat3 = 47, f.lon4 = 9, f.lat4 = 47;
  f.width = f.height = 1001;
  return f;
}

// Five points eastward along 47.5 N: levels 10, 10, -10 (red), no link, 10.
RoutePointTable Table() {
  RoutePointTable t;
  const float levels[] = {10, 10, -10, 0, 10};
  // The fourth level, 0, would class as yellow between the default thresholds of -3 and 3, so its
  // grey can come only from the missing link.
  const uint8_t linked[] = {1, 1, 1, 0, 1};
  for (int i = 0; i < 5; ++i) {
    t.input.Latitude.push_back(47.5f);
    t.input.Longitude.push_back(9.5f + 0.01f * i);
    t.input.FileAltitude.push_back(0);
    t.input.SegmentStart.push_back(i == 0);
    t.RelativeLevel.push_back(levels[i]);
    t.Linked.push_back(linked[i]);
  }
  return t;
}

int Count(const RecordingSurface& p, const std::string& prefix, const std::string& part = {}) {
  int n = 0;
  // rfind at position 0 matches the prefix at the start only. A polyline is recorded line by line,
  // so one stroke of five points counts as 4.
  for (const std::string& s : p.calls) n += s.rfind(prefix, 0) == 0 && s.find(part) != std::string::npos;
  return n;
}

TEST(RouteMapTest, TheRouteByBandWithAGreyPointWithoutALink) {
  geodesy::PictureFrame f = Frame();
  RecordingSurface picture(f.width, f.height);
  RouteMapOptions o;
  DrawRouteOnMap(picture, f, Table(), o, 9.5f, 47.4f);
  // Green 0-1, red 1-2, grey 2-3, green 3-4: four lines, each colour its own.
  EXPECT_EQ(Count(picture, "line", "c00ff00"), 2);
  EXPECT_EQ(Count(picture, "line", "c0000ff"), 1);
  EXPECT_EQ(Count(picture, "line", "c808080"), 1);
  EXPECT_EQ(Count(picture, "circle"), 1) << "the run's first point";
  EXPECT_EQ(Count(picture, "disc"), 0);
}

TEST(RouteMapTest, BorderWaypointsAndTheOmniPatternOnItsDisc) {
  geodesy::PictureFrame f = Frame();
  RecordingSurface picture(f.width, f.height);
  RouteMapOptions o;
  o.blackBackground = true;
  o.showWaypoints = true;
  o.drawPattern = true;
  DrawRouteOnMap(picture, f, Table(), o, 9.5f, 47.4f);
  EXPECT_EQ(Count(picture, "line", "w4"), 4) << "the border, one stroke";
  EXPECT_EQ(Count(picture, "line", "c000001"), 5 * 24) << "a circle around each point";
  EXPECT_EQ(Count(picture, "disc", "r60 c808080"), 1);
  // Omnidirectional: every vertex on the rim, 60 pixels from the centre.
  float cx = 0, cy = 0;
  geodesy::ConvertGeoToPixel(f, 9.5f, 47.4f, cx, cy);
  int onRim = 0;
  for (const std::string& s : picture.calls) {
    double x1, y1, x2, y2;
    // The pattern's colour picks its lines out of the other layers; a result of 4 means both end
    // points were read.
    if (s.find("c00ffff") == std::string::npos ||
        std::sscanf(s.c_str(), "line %lf,%lf-%lf,%lf", &x1, &y1, &x2, &y2) != 4)
      continue;
    EXPECT_NEAR(std::hypot(x1 - cx, y1 - cy), 60, 0.01);  // the stand-in records six digits
    ++onRim;
  }
  // Azimuths 0 to 360 give 361 vertices and so 360 lines, each checked by its starting vertex.
  EXPECT_EQ(onRim, 360);
}

}  // namespace
}  // namespace route
