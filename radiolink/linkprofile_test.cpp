// The link profile drawing on a recording canvas: the pixel mapping, the
// terrain bands, the Fresnel zones and worst clearance, the masts and the
// level line's colours, the horizon rays, and what a drawing without a net
// leaves out.
#include "radiolink/linkprofile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "radiolink/recordingcanvas.h"

namespace radiolink {
namespace {

using testing::RecordingCanvas;
using Shape = RecordingCanvas::Shape;

constexpr int32_t kEarth = Rgb(130, 80, 50), kGround = Rgb(200, 140, 70), kClutter = Rgb(120, 120, 120),
                  kSky = Rgb(160, 190, 205), kFresnel = Rgb(233, 233, 233), kMast = Rgb(128, 0, 128),
                  kGreen = Rgb(0, 255, 0), kYellow = Rgb(255, 255, 0), kRed = Rgb(255, 0, 0);

// A 4 km path of four 1 km intervals over a hill at its middle, 10 m masts,
// 450 MHz, drawn on 1010 x 520 pixels.
class LinkProfileDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_.fill(0);
    landCover_.fill(0);
    loss_.fill(0);
    profile_[1] = 4;
    profile_[2] = 1000;
    const double ground[5] = {100, 120, 180, 110, 100};
    for (int i = 0; i <= 4; ++i) profile_[size_t(i + 3)] = ground[i];
    in_.profile = profile_.data();
    in_.landCover = landCover_.data();
    in_.pointLoss = loss_.data();
    in_.minElevation = 100;
    in_.maxHeight = 180;
    in_.distanceKm = 4;
    in_.model.AntennaHeightA = 10;
    in_.model.AntennaHeightB = 10;
    in_.model.SurfaceRefractivity = 301;
    in_.model.FrequencyMHz = 450;
    in_.model.PropagationModeCode = 1;
    in_.net = 1;
  }
  int16_t Draw() { return RenderLinkProfile(canvas_, in_, out_); }
  double X(double p) const { return ProfileXToPixel(out_, float(p)); }
  double Y(double h) const { return ProfileYToPixel(out_, float(h)); }

  std::array<double, kProfileArraySize> profile_{};
  std::array<uint8_t, kProfileArraySize> landCover_{};
  std::array<double, kProfileArraySize> loss_{};
  LinkProfileInputs in_;
  LinkProfileStateRecord out_;
  RecordingCanvas canvas_{1010, 520};
};

TEST_F(LinkProfileDrawing, PixelMappingAndVerticalScale) {
  ASSERT_EQ(Draw(), 4);
  // X(p) = ((p - start) / (end - start) / 1.01 + 0.005) W; Y(h) = (0.98 - (h - bottom) / (top - bottom) / 1.04) H.
  EXPECT_NEAR(X(0), 5.05, 1e-3);
  EXPECT_NEAR(X(4), 1005.05, 1e-3);
  EXPECT_NEAR(X(2), 505.05, 1e-3);
  const double C = 16 * CurvatureFactor(301);
  EXPECT_FLOAT_EQ(out_.ProfilePlotBottom, 100);
  EXPECT_NEAR(out_.ProfilePlotTop, 100 + (180 + C / 4 - 100) * 1.75, 1e-3);
  EXPECT_NEAR(Y(100), 0.98 * 520, 1e-3);
  EXPECT_NEAR(Y(out_.ProfilePlotTop), (0.98 - 1 / 1.04) * 520, 1e-2);
  EXPECT_DOUBLE_EQ(out_.AntennaTopA, 110);
  EXPECT_DOUBLE_EQ(out_.AntennaTopB, 110);

  // Flat terrain (a span below 50 m) gets 50 m more headroom first.
  in_.maxHeight = 140;
  Draw();
  EXPECT_NEAR(out_.ProfilePlotTop, 100 + (140 + 50 + C / 4 - 100) * 1.75, 1e-3);
}

TEST_F(LinkProfileDrawing, FourBandsPerIntervalFromEarthToSky) {
  Draw();
  std::vector<Shape> polygons;
  for (const Shape& s : canvas_.shapes)
    if (s.kind == Shape::Polygon) polygons.push_back(s);
  ASSERT_EQ(polygons.size(), 16u);
  const int32_t order[4] = {kEarth, kGround, kClutter, kSky};
  for (size_t k = 0; k < polygons.size(); ++k) {
    EXPECT_EQ(polygons[k].color, order[k % 4]) << k;
    for (const QPointF& c : polygons[k].points) {
      EXPECT_EQ(c.x(), std::round(c.x()));  // whole pixels
      EXPECT_EQ(c.y(), std::round(c.y()));
    }
  }
  // The second interval's ground band reaches the hill (plus the bulge at
  // its middle) on the right; the sky band closes at the top edge.
  const double C = 16 * CurvatureFactor(301);
  const Shape& ground = polygons[4 + 1];
  EXPECT_EQ(ground.points[0].x(), std::round(X(1)));
  EXPECT_EQ(ground.points[1].x(), std::round(X(2)));
  EXPECT_EQ(ground.points[2].y(), std::round(Y(180 + 0.25 * C)));
  EXPECT_NEAR(out_.ProfileCurvedGround[5], 180 + 0.25 * C, 1e-9);
  EXPECT_EQ(polygons[3].points[2].y(), 0);
  EXPECT_EQ(polygons[3].points[3].y(), 0);
}

TEST_F(LinkProfileDrawing, FresnelZonesAndWorstClearanceOnlyWithANet) {
  Draw();
  EXPECT_EQ(canvas_.Of(Shape::Line, kFresnel).size(), 24u);  // 3 zones x 2 edges x 4 intervals
  // The ray at 110 m runs into the hill: the worst point is the middle, with a negative ratio.
  const double C = 16 * CurvatureFactor(301);
  const double r1 = std::sqrt(0.25 * 4 / 450) / 0.001827906;
  EXPECT_NEAR(out_.WorstClearance, (110 - (180 + 0.25 * C)) / r1, 1e-4);
  EXPECT_FLOAT_EQ(out_.WorstClearanceDistance, 2);

  in_.net = 0;
  out_ = LinkProfileStateRecord{};
  canvas_.Clear();
  Draw();
  EXPECT_TRUE(canvas_.Of(Shape::Line, kFresnel).empty());
  EXPECT_FLOAT_EQ(out_.WorstClearance, 1e12f);
  EXPECT_FLOAT_EQ(out_.WorstClearanceDistance, 0);
}

// A net whose band is 0 or below (possible from a file) has no Fresnel zone:
// its radius divided by such a frequency drew lines to infinite or undefined
// places and gave a worst clearance of 0 F1. No zone and no clearance then,
// as without a net; every other line has real ends.
TEST_F(LinkProfileDrawing, NoFresnelZonesForAFrequencyOfZeroOrBelow) {
  for (const double mhz : {0.0, -450.0, std::nan("")}) {
    SCOPED_TRACE(mhz);
    in_.model.FrequencyMHz = mhz;
    out_ = LinkProfileStateRecord{};
    canvas_.Clear();
    Draw();
    EXPECT_TRUE(canvas_.Of(Shape::Line, kFresnel).empty());
    EXPECT_FLOAT_EQ(out_.WorstClearance, 1e12f);
    EXPECT_FLOAT_EQ(out_.WorstClearanceDistance, 0);
    for (const Shape& shape : canvas_.shapes)
      for (const QPointF& p : shape.points) ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
  }
}

TEST_F(LinkProfileDrawing, MastsAndLevelLineColouredByTheMarginAtEachPoint) {
  // Nominal 120 dB; losses give the quality codes 70, 53, 47, 52: green,
  // green (at the upper threshold 53), red (47 is the lower threshold) and yellow.
  in_.nominalAllowedLossAB = 120;
  const double losses[4] = {100, 117, 123, 118};
  for (int i = 1; i <= 4; ++i) loss_[size_t(i + 3)] = losses[i - 1];
  Draw();
  const std::vector<Shape> masts = canvas_.Of(Shape::Line, kMast);
  ASSERT_EQ(masts.size(), 2u);
  EXPECT_EQ(masts[0].points[0], QPointF(X(0), Y(110)));
  EXPECT_EQ(masts[0].points[1], QPointF(X(0), Y(100)));
  EXPECT_EQ(masts[1].points[1], QPointF(X(4), Y(110)));
  EXPECT_EQ(masts[0].width, 2);

  // The level line: from the foot of A's mast, half an interval in each point's colour.
  std::vector<Shape> level;
  for (const Shape& s : canvas_.shapes)
    if (s.kind == Shape::Line && s.width == 2 && s.color != kMast) level.push_back(s);
  ASSERT_EQ(level.size(), 7u);
  const int32_t colours[7] = {kGreen, kGreen, kGreen, kGreen, kRed, kRed, kYellow};
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(level[k].color, colours[k]) << k;
  EXPECT_EQ(level[0].points[0], QPointF(X(0), Y(100)));
  EXPECT_NEAR(level[0].points[1].y(), Y(out_.ProfileCurvedGround[4]) + 1, 1e-9);
  EXPECT_EQ(out_.LinkColor, kYellow);
  // The line of sight: black, then dotted back in the link's colour.
  const std::vector<Shape> sight = canvas_.Of(Shape::Line, kYellow);
  ASSERT_FALSE(sight.empty());
  EXPECT_TRUE(sight.back().dotted);
  EXPECT_EQ(sight.back().points[0], QPointF(X(0), Y(110)));
}

TEST_F(LinkProfileDrawing, WithoutANetEveryPointHasQualityFifty) {
  in_.net = 0;
  loss_[5] = 300;  // no model: the stored loss is not read
  Draw();
  for (const Shape& s : canvas_.shapes) {
    if (s.kind == Shape::Line && s.width == 2 && s.color != kMast) { EXPECT_EQ(s.color, kYellow); }
  }
}

TEST_F(LinkProfileDrawing, HorizonRaysOnlyBeyondLineOfSight) {
  in_.model.HorizonAngleA = 0.01;
  in_.model.HorizonAngleB = 0.01;
  auto dottedLines = [this] {
    size_t count = 0;
    for (const Shape& s : canvas_.shapes) count += s.kind == Shape::Line && s.dotted;
    return count;
  };
  Draw();
  EXPECT_EQ(dottedLines(), 1u);  // the line of sight only
  in_.model.PropagationModeCode = 0;
  canvas_.Clear();
  Draw();
  EXPECT_EQ(dottedLines(), 3u);
  // The rays cross where both slopes meet: d = (topB - topA + b L) / (a + b) / 1000 = 2 km.
  const std::vector<Shape> black = canvas_.Of(Shape::Line, 0);
  ASSERT_GE(black.size(), 3u);
  EXPECT_NEAR(black[0].points[1].x(), X(2), 1e-3);
  EXPECT_NEAR(black[0].points[1].y(), Y(110 + 0.01 * 2000), 1e-3);
  // Slopes that cancel draw none.
  in_.model.HorizonAngleB = -0.01;
  canvas_.Clear();
  Draw();
  EXPECT_EQ(dottedLines(), 1u);
}

TEST_F(LinkProfileDrawing, HeightsAtTheFixedElevationThresholdAreAltitudes) {
  in_.fixedElevationThreshold = 500;
  in_.model.AntennaHeightA = 800;
  in_.model.AntennaHeightB = 499;
  Draw();
  EXPECT_DOUBLE_EQ(out_.AntennaTopA, 800);
  EXPECT_DOUBLE_EQ(out_.AntennaTopB, 599);
}

TEST_F(LinkProfileDrawing, LandCoverMarksAtInteriorPointsWithClutter) {
  in_.useLandCover = true;
  for (int i = 0; i <= 4; ++i) landCover_[size_t(i + 3)] = 3;
  landCover_[6] = 1;  // water at point 3
  in_.clutterHeight = [](uint8_t c) { return c == 3 ? 15.0f : 0.0f; };
  in_.clutterColor = [](uint8_t c) { return Rgb(0, 100, int(c)); };
  Draw();
  const std::vector<Shape> marks = canvas_.Of(Shape::Polygon, Rgb(0, 100, 3));
  ASSERT_EQ(marks.size(), 2u);  // points 1 and 2; not 3 (no clutter) nor the ends
  EXPECT_EQ(marks[0].points[0].x(), std::round(X(1)));
  EXPECT_NEAR(marks[0].points[2].y(), Y(out_.ProfileCurvedGround[4] + 15), 1e-3);
}

TEST_F(LinkProfileDrawing, TooShortAProfileDrawsNothing) {
  profile_[1] = 1;
  EXPECT_EQ(Draw(), 1);
  EXPECT_TRUE(canvas_.shapes.empty());
}

}  // namespace
}  // namespace radiolink
