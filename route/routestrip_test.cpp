#include "route/routestrip.h"

#include <gtest/gtest.h>

#include <limits>

#include "radiolink/recordingcanvas.h"

namespace route {
namespace {

using radiolink::testing::RecordingCanvas;
using Shape = RecordingCanvas::Shape;

constexpr int32_t kGreen = core::Rgb(0, 255, 0), kYellow = core::Rgb(255, 255, 0), kRed = core::Rgb(255, 0, 0);
constexpr int32_t kBlue = core::Rgb(0, 0, 255);

RoutePointTable Table(const std::vector<float>& levels, const std::vector<uint8_t>& starts = {},
                      const std::vector<uint8_t>& linked = {}) {
  RoutePointTable t;
  for (size_t i = 0; i < levels.size(); ++i) {
    t.input.Latitude.push_back(47);
    t.input.Longitude.push_back(9 + 0.001f * i);
    t.input.FileAltitude.push_back(0);
    t.input.SegmentStart.push_back(i == 0 ? 1 : (starts.empty() ? 0 : starts[i]));
    t.RelativeLevel.push_back(levels[i]);
    t.Elevation.push_back(100);
    t.PropagationMode.push_back(1);
    t.Linked.push_back(linked.empty() ? 1 : linked[i]);
  }
  return t;
}

bool Near(const QPointF& a, double x, double y) { return std::fabs(a.x() - x) < 1e-6 && std::fabs(a.y() - y) < 1e-6; }

TEST(RouteStripTest, AFallFromGreenToRedStepsThroughTheBands) {
  RecordingCanvas canvas(600, 208);
  const RoutePointTable t = Table({10, -10});
  RenderRouteStrip(canvas, t, RouteStripOptions{}, 600, 0);
  const RouteStripScale s = LevelStripScale(canvas, 2, 600, 0);
  EXPECT_EQ(s.Y(72), 0);
  EXPECT_EQ(s.Y(-32), 208);
  EXPECT_DOUBLE_EQ(s.Y(20), 104);
  const auto green = canvas.Of(Shape::Line, kGreen), yellow = canvas.Of(Shape::Line, kYellow),
             red = canvas.Of(Shape::Line, kRed);
  ASSERT_EQ(green.size(), 1u);
  EXPECT_TRUE(Near(green[0].points[0], s.X(1), s.Y(10)) && Near(green[0].points[1], s.X(1.5), s.Y(3)));
  // The yellow zero line, then the yellow step straight down.
  ASSERT_EQ(yellow.size(), 2u);
  EXPECT_TRUE(Near(yellow[1].points[0], s.X(1.5), s.Y(3)) && Near(yellow[1].points[1], s.X(1.5), s.Y(-3)));
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(Near(red[0].points[1], s.X(2), s.Y(-10)));
  // Labels -30dB .. 70dB right-aligned at x = 0.
  int labels = 0;
  for (const Shape& sh : canvas.shapes)
    if (sh.kind == Shape::Text) {
      ++labels;
      EXPECT_DOUBLE_EQ(sh.points[0].x() + canvas.TextWidth(sh.text), s.X(0));
    }
  EXPECT_EQ(labels, 11);
  EXPECT_EQ(canvas.shapes[0].kind, Shape::Line);
}

// The scale's labels stand in the band left of the first point, whole, on a
// route of any length: the band was the width of " -80dB" in points rounded
// to the nearest whole point, so on a short route (under some eight points
// in the window) it was 0 points wide and every label lay left of the
// strip, and on one of a few dozen points it cut the labels' first letters.
TEST(RouteStripTest, TheLevelLabelsStandWholeInTheStripOnAnyRoute) {
  for (int32_t n : {2, 5, 20, 45, 1000}) {
    SCOPED_TRACE(n);
    RecordingCanvas canvas(600, 208);
    const int32_t width = RouteStripWidth(600, n);
    RenderRouteStrip(canvas, Table(std::vector<float>(size_t(n), 20.0f)), RouteStripOptions{}, width, 0);
    const RouteStripScale s = LevelStripScale(canvas, n, width, 0);
    int labels = 0;
    for (const Shape& sh : canvas.Of(Shape::Text, core::Rgb(80, 80, 80))) {
      ++labels;
      EXPECT_GE(sh.points[0].x(), 0) << sh.text.toStdString();
      EXPECT_LE(sh.points[0].x() + canvas.TextWidth(sh.text), s.X(1)) << sh.text.toStdString();
    }
    EXPECT_EQ(labels, 11);
  }
}

TEST(RouteStripTest, BandsAtTheirThresholdsRunsAndGaps) {
  const RouteLevelThresholds t;
  EXPECT_EQ(RouteLevelColor(3, t), kGreen);
  EXPECT_EQ(RouteLevelColor(-3, t), kRed);
  EXPECT_EQ(RouteLevelColor(0, t), kYellow);

  // Point 3 starts a new run (blue line), point 5 has no link (a gap).
  RecordingCanvas canvas(600, 208);
  RenderRouteStrip(canvas, Table({20, 20, 20, 20, 20, 20}, {1, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 1}),
                   RouteStripOptions{}, 600, 0);
  const RouteStripScale s = LevelStripScale(canvas, 6, 600, 0);
  const auto blue = canvas.Of(Shape::Line, kBlue);
  ASSERT_EQ(blue.size(), 2u);
  EXPECT_DOUBLE_EQ(blue[1].points[0].x(), s.X(3));
  for (const Shape& g : canvas.Of(Shape::Line, kGreen)) {
    EXPECT_FALSE(Near(g.points[0], s.X(2), s.Y(20)) && Near(g.points[1], s.X(3), s.Y(20))) << "no line across a run start";
    EXPECT_NE(g.points[0].x(), s.X(5)) << "nothing from a point without a link";
    EXPECT_NE(g.points[1].x(), s.X(5)) << "nothing to a point without a link";
  }
}

TEST(RouteStripTest, WidthScrollAndTheElevationScale) {
  EXPECT_EQ(RouteStripWidth(600, 1000), 1100);
  EXPECT_EQ(RouteStripWidth(600, 100), 600);
  // Only the visible part is painted: 1000 points, 600 pixels shown from 400.
  RecordingCanvas canvas(600, 208);
  const RoutePointTable t = Table(std::vector<float>(1000, 20.0f));
  RenderRouteStrip(canvas, t, RouteStripOptions{}, 1100, 400);
  size_t levelLines = canvas.Of(Shape::Line, kGreen).size();
  EXPECT_LT(levelLines, 600u);
  EXPECT_GT(levelLines, 500u);
  for (const Shape& g : canvas.Of(Shape::Line, kGreen)) EXPECT_GT(g.points[1].x(), -10);

  // Flat ground at 100 m: the elevation scale runs from 160 m down to 90 m.
  RecordingCanvas flat(600, 140);
  RouteStripOptions o;
  o.showElevation = true;
  RenderRouteStrip(flat, Table({20, 20, 20}), o, 600, 0);
  const auto curve = flat.Of(Shape::Line, core::Rgb(60, 160, 250));
  ASSERT_FALSE(curve.empty());
  EXPECT_DOUBLE_EQ(curve[0].points[0].y(), (160.0 - 100) / 70 * 140);
  // The curve's own scale at the right edge: 100 m, 120 m, 140 m (160 m
  // would stand half above the strip).
  std::vector<QString> labels;
  for (const Shape& text : flat.Of(Shape::Text, core::Rgb(60, 160, 250))) {
    labels.push_back(text.text);
    EXPECT_GT(text.points[0].x(), 500) << text.text.toStdString();
  }
  EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("100m"), QStringLiteral("120m"), QStringLiteral("140m")}));
  // Without the curve, no scale.
  RecordingCanvas plain(600, 140);
  RenderRouteStrip(plain, Table({20, 20, 20}), RouteStripOptions{}, 600, 0);
  EXPECT_TRUE(plain.Of(Shape::Text, core::Rgb(60, 160, 250)).empty());
}


// A route file's altitude is used as read: one of 10^12 m or more (a broken
// field) made the elevation scale count its labels 5 km apart from the
// ground up, hundreds of millions of steps, and never ended beyond 2^53 m
// or at an infinite altitude. The scale keeps at most five steps whatever
// the span; an infinite one has no labels.
TEST(RouteStripTest, AnAltitudeOutOfAllMeasureKeepsTheElevationScaleShort) {
  struct Case {
    float altitude;
    size_t mostLabels;
  } cases[] = {{1e9f, 6}, {1e12f, 6}, {1e30f, 6}, {std::numeric_limits<float>::infinity(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitude);
    RoutePointTable t = Table({20, 20, 20});
    t.Elevation[1] = c.altitude;
    RouteStripOptions o;
    o.showElevation = true;
    RecordingCanvas canvas(600, 140);
    RenderRouteStrip(canvas, t, o, 600, 0);
    EXPECT_LE(canvas.Of(Shape::Text, core::Rgb(60, 160, 250)).size(), c.mostLabels);
  }
}
}  // namespace
}  // namespace route
