#include "overlays/utmgrid.h"

#include <algorithm>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/texts.h"
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "overlays/annotation.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

using testing::AnnotationStandIn;

// Fixture that puts the global locale, job, geodesy and text state into a known condition.
class UtmGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts contain "0.00d", which needs a decimal point and the plain letter set as
    // degree sign below. The coordinate system is selected after the reset so that the selection
    // is the one in force.
    QLocale::setDefault(QLocale::c());
    core::ResetJobControl();
    geodesy::ResetGeodesyState();
    QString name = QStringLiteral("UTM");
    geodesy::SelectCoordinateSystem(name);
    core::TextState().DegreeSign = QStringLiteral("d");
  }
  void TearDown() override {
    geodesy::ResetGeodesyState();
    core::ResetJobControl();
  }
  // Counts the recorded paint calls whose text begins with "line"; rfind with position 0 tests
  // just the prefix.
  static int LineCount(const AnnotationStandIn& p) {
    return int(std::count_if(p.painted.begin(), p.painted.end(), [](const std::string& s) { return s.rfind("line", 0) == 0; }));
  }
  core::JobControlSink sink;
};

// Tries widths on both sides of the 2 * mode + 1 limit: 1.0 degree is refused in mode 0 (limit 1)
// but drawn in mode 1 (limit 3), and 7.0 is refused in mode 3.
TEST_F(UtmGridTest, TheAreaLimitFollowsTheSpacing) {
  struct Case {
    float widthDegrees;
    int16_t mode;
    bool drawn;
  } cases[] = {{0.9f, 0, true}, {1.0f, 0, false}, {1.0f, 1, true}, {6.9f, 3, true}, {7.0f, 3, false}};
  for (const Case& c : cases) {
    AnnotationStandIn picture(400, 200, 9 - c.widthDegrees / 2, 47.1f, 9 + c.widthDegrees / 2, 46.9f);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder messages;
    // The other spacing counts only in mode 3. Even at 1,000,000 m a line of each direction is
    // drawn, because the first one is rounded down to a multiple: here easting 0 and northing
    // 5,000,000.
    DrawUtmGridLines(&picture, c.mode, 0xFF, 1000000, sink);
    EXPECT_EQ(LineCount(picture) > 0, c.drawn) << c.widthDegrees << " " << c.mode;
    EXPECT_EQ(ports.asked.size(), c.drawn ? 1u : 0u);
    // The north message after a drawing, the refusal otherwise.
    ASSERT_FALSE(messages.prompts.empty());
    // The last prompt is the one examined, since the 6.9 degree picture reaches from zone 31 into
    // zone 33 and gets the zone warning before the north message.
    EXPECT_EQ(messages.prompts.back().contains(QStringLiteral("mils")), c.drawn);
    // Holds for refused pictures too, as they return before a job begins.
    EXPECT_EQ(core::JobState(), 0);
  }
}

// Zero and NaN both end at 1 and 5,000,000 is cut to 1,000,000, while modes 0 and 2 ignore the
// other value of 7.
TEST_F(UtmGridTest, OtherSpacingIsClamped) {
  const std::pair<float, double> cases[] = {{0, 1}, {std::nanf(""), 1}, {5e6f, 1e6}, {250, 250}};
  for (const auto& [other, spacing] : cases) EXPECT_EQ(UtmSpacing(3, other), spacing) << other;
  EXPECT_EQ(UtmSpacing(0, 7), 100);
  EXPECT_EQ(UtmSpacing(2, 7), 10000);
}

// On the central meridian of zone 32 grid north is true north: the
// message says 0.00 degrees and 0 mils, and the lines follow the edges.
TEST_F(UtmGridTest, TheCentralMeridianGivesNoConvergence) {
  AnnotationStandIn picture(400, 400, 8.8f, 47.1f, 9.2f, 46.9f);
  testing::BoundOverlays ports(&picture);
  testing::MessageRecorder messages;
  DrawUtmGridLines(&picture, 2, 0xFF, 0, sink);
  ASSERT_EQ(messages.prompts.size(), 1u);
  EXPECT_TRUE(messages.prompts[0].contains(QStringLiteral("0.00d (0 mils)"))) << messages.prompts[0].toStdString();
  EXPECT_TRUE(messages.prompts[0].contains(QStringLiteral("\r\nUTM\r\n")));
  for (const std::string& s : picture.painted) {
    double x1, y1, x2, y2;
    // Requiring four numbers from each record also proves that nothing but lines was painted.
    ASSERT_EQ(std::sscanf(s.c_str(), "line %lf,%lf-%lf,%lf", &x1, &y1, &x2, &y2), 4);
    // A line passes if it is vertical or horizontal to within a hundredth of a pixel.
    EXPECT_TRUE(std::fabs(x1 - x2) < 0.01 || std::fabs(y1 - y2) < 0.01) << s;
  }
}

TEST_F(UtmGridTest, AcrossAZoneBoundaryItWarnsFirst) {
  AnnotationStandIn picture(400, 400, 47.6f, 40.2f, 48.4f, 39.8f);  // zones 38 and 39
  testing::BoundOverlays ports(&picture);
  testing::MessageRecorder messages;
  DrawUtmGridLines(&picture, 2, 0xFF, 0, sink);
  // Exactly two prompts in this order: the warning, which has no mils, then the north message
  // after the drawing.
  ASSERT_EQ(messages.prompts.size(), 2u);
  EXPECT_FALSE(messages.prompts[0].contains(QStringLiteral("mils")));
  EXPECT_TRUE(messages.prompts[1].contains(QStringLiteral("mils")));
  EXPECT_GT(LineCount(picture), 0);
}

// West of the central meridian in the north the north point's easting is the
// larger: the convergence comes just below a full turn.
TEST_F(UtmGridTest, WestOfTheMeridianTheConvergenceIsJustBelowAFullTurn) {
  // The centre at 6.5 E lies 2.5 degrees west of the meridian at 9 E. The convergence is about 2.5
  // * sin(47) = 1.8 degrees short of 360, or roughly 6367 mils.
  AnnotationStandIn picture(400, 400, 6.3f, 47.2f, 6.7f, 46.8f);
  UtmGridModel g;
  ASSERT_TRUE(MeasureUtmGrid(FrameOf(picture), g));
  EXPECT_GT(g.m, geodesy::kTwoPi - 0.1);
  EXPECT_LT(g.m, geodesy::kTwoPi);
  const double mils = g.m / geodesy::kRadiansPerDegree / 360 * 6400;
  EXPECT_GT(mils, 6300);
  EXPECT_LT(mils, 6400);
}

// The affine model is exact at the centre: line pixels give the line's
// easting or northing within a pixel in the central half of the demo
// picture and within 3 at its corners.
TEST_F(UtmGridTest, LinesLieOnTheirEastingsAndNorthings) {
  AnnotationStandIn picture(500, 500, 9.167316f, 47.67497f, 9.832684f, 47.22503f);
  const geodesy::PictureFrame frame = FrameOf(picture);
  UtmGridModel g;
  ASSERT_TRUE(MeasureUtmGrid(frame, g));
  // Read straight after the measurement, while the shared result still holds a conversion at the
  // centre's longitude. Passing this zone on below keeps every checked point in the same grid.
  const int zone = geodesy::GeodesyState().UtmResult.Zone;
  const double E0 = std::floor((g.Ec - g.R) / 10000) * 10000, N0 = std::floor((g.Nc - g.R) / 10000) * 10000;
  double worstCentre = 0, worstCorner = 0;
  auto check = [&](double E, double N, bool eastingLine) {
    double x = 0, y = 0;
    g.ToPixel(E, N, x, y);
    // Grid points within R of the centre can lie outside the picture, and those are not judged.
    if (x < 0 || y < 0 || x > 499 || y > 499) return;
    float lon = 0, lat = 0;
    geodesy::ConvertPixelToGeo(frame, float(x), float(y), lon, lat);
    geodesy::ConvertGeoToUtm(lon, lat, zone);
    const geodesy::UtmResultRecord& u = geodesy::GeodesyState().UtmResult;
    // Converts the error from metres to pixels with the scale of its own direction; here a pixel
    // is about 100 m high.
    const double errorPixels = eastingLine ? std::fabs(u.Easting - E) * g.ppmE : std::fabs(u.Northing - N) * g.ppmN;
    const bool central = std::fabs(x - 250) < 125 && std::fabs(y - 250) < 125;
    (central ? worstCentre : worstCorner) = std::max(central ? worstCentre : worstCorner, errorPixels);
  };
  // Follows each easting line in steps of 500 m, about 5 pixels; the second pair of loops does the
  // same for the northing lines.
  for (double E = E0; E <= g.Ec + g.R; E += 10000)
    for (double N = N0; N <= g.Nc + g.R; N += 500) check(E, N, true);
  for (double N = N0; N <= g.Nc + g.R; N += 10000)
    for (double E = E0; E <= g.Ec + g.R; E += 500) check(E, N, false);
  EXPECT_LT(worstCentre, 1.0);
  EXPECT_LT(worstCorner, 3.0);
}

// A stop set for the third check leaves three lines, because each line is painted before the job
// is asked whether to go on. Neither the north message nor the keep question may follow.
TEST_F(UtmGridTest, StopEndsTheDrawingWithoutMessageOrQuestion) {
  AnnotationStandIn picture(400, 400, 8.8f, 47.1f, 9.2f, 46.9f);
  testing::BoundOverlays ports(&picture);
  testing::MessageRecorder messages;
  testing::StoppingJobUi stop(3);
  DrawUtmGridLines(&picture, 2, 0xFF, 0, sink);
  EXPECT_EQ(LineCount(picture), 3);
  EXPECT_TRUE(messages.prompts.empty());
  EXPECT_TRUE(ports.asked.empty());
}

}  // namespace
}  // namespace overlays
