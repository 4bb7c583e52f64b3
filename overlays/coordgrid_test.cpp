#include "overlays/coordgrid.h"

#include <algorithm>
#include <array>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/texts.h"
#include "overlays/annotation.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

using testing::AnnotationStandIn;

constexpr float kWest = 9.167316f, kNorth = 47.67497f, kEast = 9.832684f, kSouth = 47.22503f;

class CoordGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    core::ResetJobControl();
    core::TextState().DegreeSign = QStringLiteral("d");
    core::TextState().CompassWords = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("W")};
  }
  void TearDown() override { core::ResetJobControl(); }
  core::JobControlSink sink;

  // The lines painted: (x1, y1, x2, y2, width).
  static std::vector<std::array<double, 5>> Lines(const AnnotationStandIn& p) {
    std::vector<std::array<double, 5>> out;
    for (const std::string& s : p.painted) {
      std::array<double, 5> l{};
      unsigned color = 0;
      int width = 0;
      if (std::sscanf(s.c_str(), "line %lf,%lf-%lf,%lf c%x w%d", &l[0], &l[1], &l[2], &l[3], &color, &width) == 6) {
        l[4] = width;
        out.push_back(l);
      }
    }
    return out;
  }
};

TEST_F(CoordGridTest, StepsStartBelowThePictureAndThickLinesFallOnWholeUnits) {
  GridSteps s;
  ASSERT_TRUE(GridStepsFor(2, 1, s));
  EXPECT_EQ(FloorToStep(35.37f, s.latStep), 35.25f);
  EXPECT_TRUE(IsThickGridLine(36, s.latStep, s.latThick));
  EXPECT_FALSE(IsThickGridLine(35.75f, s.latStep, s.latThick));
  ASSERT_TRUE(GridStepsFor(0, 1, s));
  EXPECT_FALSE(IsThickGridLine(0, s.latStep, s.latThick));  // 10 degrees: none thick
  EXPECT_FALSE(GridStepsFor(7, 1, s));
}

TEST_F(CoordGridTest, LocatorGridFollowsTheLatitudeSpan) {
  struct Case {
    float span;
    float latStep, lonStep;
    float thickLat, thinLat, thickLon, thinLon;
  } cases[] = {
      // 0.8 degrees: 2.5' and 5', whole degrees of latitude and even degrees of longitude thick.
      {0.8f, 1.0f / 24, 1.0f / 12, 47, 47.5f, 10, 9},
      // 3 degrees: every latitude line thick, longitude lines at multiples of 4.
      {3, 1, 2, 47, 47, 12, 10},
  };
  for (const Case& c : cases) {
    GridSteps s;
    ASSERT_TRUE(GridStepsFor(6, c.span, s));
    EXPECT_EQ(s.latStep, c.latStep);
    EXPECT_EQ(s.lonStep, c.lonStep);
    EXPECT_TRUE(IsThickGridLine(c.thickLat, s.latStep, s.latThick)) << c.span;
    EXPECT_EQ(IsThickGridLine(c.thinLat, s.latStep, s.latThick), c.span > 1) << c.span;
    EXPECT_TRUE(IsThickGridLine(c.thickLon, s.lonStep, s.lonThick)) << c.span;
    EXPECT_FALSE(IsThickGridLine(c.thinLon, s.lonStep, s.lonThick)) << c.span;
    EXPECT_EQ(s.form, kFullDms);
  }
}

TEST_F(CoordGridTest, Labels) {
  EXPECT_EQ(GridLabel(47.25f, true, kDegreesMinutes), QStringLiteral("47d15'N"));
  EXPECT_EQ(GridLabel(-9.5f, false, kDegreesMinutes), QStringLiteral("009d30'W"));
  EXPECT_EQ(GridLabel(47 + 30.0f / 3600, true, kFullDms), QStringLiteral("47d00'30\"N"));
  EXPECT_EQ(GridLabel(47.3f, true, kOneDecimal), QStringLiteral("47.3d"));
  EXPECT_EQ(GridLabel(9.25f, false, kTwoDecimals), QStringLiteral("9.25d"));
}

// The one-minute grid adds its step in single precision line after line, so
// over several degrees a line drifts a second or more from its minute (the
// 49d07' line lies at 49d06'59"); its label names the nearest minute, not the
// minute before it.
TEST_F(CoordGridTest, OneMinuteLabelsOverManyDegreesNameEachMinuteOnce) {
  AnnotationStandIn picture(100, 100, 9, 50, 9.01f, 40);
  testing::BoundOverlays ports(&picture);
  DrawGridLines(&picture, 3, 0x800000, 1, sink);
  const std::vector<std::string> labels = picture.Texts();
  ASSERT_GE(labels.size(), 600u);
  int first = 0, degrees = 0, minutes = 0;
  ASSERT_EQ(std::sscanf(labels[0].c_str(), "%dd%d'N", &degrees, &minutes), 2);
  first = degrees * 60 + minutes;
  for (size_t k = 0; k < labels.size(); ++k) {
    const int m = first + int(k);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02dd%02d'N", m / 60, m % 60);
    ASSERT_EQ(labels[k], expected) << k;
  }
}

// The locator grid over a picture less than a degree tall and tens of degrees
// wide: hundreds of five-minute longitude lines, each step added in single
// precision; every label names its line's five minutes to the second (not
// 104d24'59"E for 104d25'00"E), and the latitude lines' 2.5 minutes likewise.
TEST_F(CoordGridTest, LocatorLabelsOverManyDegreesNameTheirLinesToTheSecond) {
  AnnotationStandIn picture(1000, 100, 80, 50.9f, 130, 50);
  testing::BoundOverlays ports(&picture);
  DrawGridLines(&picture, 6, 0x800000, 1, sink);
  ASSERT_GE(picture.scratchTexts.size(), 500u);
  int previous = -1;
  for (const QString& text : picture.scratchTexts) {
    int degrees = 0, minutes = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(text.toStdString().c_str(), "%dd%d'%d\"E", &degrees, &minutes, &seconds), 3);
    const int total = (degrees * 60 + minutes) * 60 + seconds;
    EXPECT_EQ(total % 300, 0) << text.toStdString();
    EXPECT_GT(total, previous) << text.toStdString();
    previous = total;
  }
  const std::vector<std::string> latitudes = picture.Texts();
  ASSERT_FALSE(latitudes.empty());
  for (const std::string& text : latitudes) {
    int degrees = 0, minutes = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%dd%d'%d\"N", &degrees, &minutes, &seconds), 3) << text;
    EXPECT_EQ(((degrees * 60 + minutes) * 60 + seconds) % 150, 0) << text;
  }
}

// Across the equator the single-precision steps of the decimal grids bring
// the equator's line a hair below 0; it is labelled 0.0, not -0.0.
TEST_F(CoordGridTest, DecimalLabelsOfTheEquatorHaveNoSign) {
  struct Case {
    float south, north;
    int index;
    const char* zero;
  } cases[] = {{-0.35f, 0.35f, 4, "0.0d"}, {-0.5f, 0.05f, 4, "0.0d"}, {-0.35f, 0.05f, 5, "0.00d"},
               {-0.95f, 0.05f, 5, "0.00d"}};
  for (const Case& c : cases) {
    AnnotationStandIn picture(100, 100, 9, c.north, 9.01f, c.south);
    testing::BoundOverlays ports(&picture);
    DrawGridLines(&picture, float(c.index), 0x800000, 1, sink);
    const std::vector<std::string> labels = picture.Texts();
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.zero), labels.end()) << c.south << " " << c.index;
    for (const std::string& l : labels) EXPECT_TRUE(l != "-0.0d" && l != "-0.00d") << l;
  }
}

// A picture across the 180 degree meridian keeps its longitudes continuous
// (its east edge held as 180.25); the decimal grids name the lines east of
// the meridian as the degree grids do, within 180 degrees (west negative).
TEST_F(CoordGridTest, DecimalLongitudeLabelsAcross180ReadWithin180) {
  struct Case {
    float west, east;
    int index;
    std::vector<QString> labels;
  } cases[] = {
      {179.75f, 180.25f, 4, {"179.7d", "179.8d", "179.9d", "180.0d", "-179.9d", "-179.8d"}},
      {179.975f, 180.025f, 5, {"179.97d", "179.98d", "179.99d", "180.00d", "-179.99d", "-179.98d"}},
      {-180.25f, -179.75f, 4, {"179.7d", "179.8d", "179.9d", "-180.0d", "-179.9d", "-179.8d"}},
  };
  for (const Case& c : cases) {
    AnnotationStandIn picture(600, 100, c.west, 10.05f, c.east, 10);
    testing::BoundOverlays ports(&picture);
    DrawGridLines(&picture, float(c.index), 0x800000, 1, sink);
    EXPECT_EQ(picture.scratchTexts, c.labels) << c.west << " " << c.index;
  }
}

TEST_F(CoordGridTest, LinesLieOnTheirValues) {
  AnnotationStandIn picture(500, 500, kWest, kNorth, kEast, kSouth);
  testing::BoundOverlays ports(&picture);
  DrawGridLines(&picture, 2, 0xA0B4C8, 0, sink);
  const auto lines = Lines(picture);
  // 47, 47.25, 47.5 north; 9, 9.25, 9.5, 9.75 east.
  ASSERT_EQ(lines.size(), 7u);
  const geodesy::PictureFrame frame = FrameOf(picture);
  const double halfPixelLat = (kNorth - kSouth) / 499.0 / 2, halfPixelLon = (kEast - kWest) / 499.0 / 2;
  const float values[] = {47, 47.25f, 47.5f, 9, 9.25f, 9.5f, 9.75f};
  for (size_t i = 0; i < lines.size(); ++i) {
    for (int end = 0; end < 2; ++end) {
      float lon = 0, lat = 0;
      geodesy::ConvertPixelToGeo(frame, float(lines[i][size_t(2 * end)]), float(lines[i][size_t(2 * end + 1)]), lon, lat);
      const double error = i < 3 ? std::fabs(lat - values[i]) - halfPixelLat : std::fabs(lon - values[i]) - halfPixelLon;
      EXPECT_LT(error, 1e-5) << i;
    }
    EXPECT_EQ(lines[i][4], values[i] == std::floor(values[i]) ? 2 : 1) << i;
  }
  ASSERT_EQ(ports.asked.size(), 1u);
  EXPECT_TRUE(picture.Texts().empty());
}

// On a map picture the latitude labels run down the left edge; a turned
// longitude label that would overlap that column is left out, the next is
// drawn. Transparent labels copy the text pixels alone.
TEST_F(CoordGridTest, TurnedLabelsKeepClearOfTheLatitudeColumn) {
  for (bool transparent : {false, true}) {
    // 9.0 to 9.5 east over 100 pixels: the 9.25 line lies at x = 49.5, the
    // 9.0 line at x = 0; the latitude column ends at 6 x 9 = 54 pixels.
    AnnotationStandIn picture(100, 100, 9, 47.5f, 9.5f, 47);
    testing::BoundOverlays ports(&picture);
    DrawGridLines(&picture, 2, 0x800000, transparent ? 3 : 1, sink);
    EXPECT_EQ(picture.Texts(), (std::vector<std::string>{"47d00'N", "47d15'N", "47d30'N"}));
    // 009d00'E would end at x = 5, inside the column 0..42; 009d15'E
    // (right edge 55, left 45) and 009d30'E are clear of it.
    EXPECT_EQ(picture.scratchTexts, (std::vector<QString>{QStringLiteral("009d15'E"), QStringLiteral("009d30'E")}));
    const int w = 6 * 8, h = 10;  // "009d15'E"
    const int perLabel = transparent ? w / 3 : w * h;
    EXPECT_EQ(picture.points, perLabel * int(picture.scratchTexts.size()));
    EXPECT_EQ(ports.asked.size(), 1u);
  }
}

// A label box that cannot be read ends the drawing as a failure, said on the
// status line after the job's end (it read "completed." over a grid with its
// labels half drawn).
TEST_F(CoordGridTest, AFailingScratchReadEndsWithoutTheQuestion) {
  AnnotationStandIn picture(100, 100, 9, 47.5f, 9.5f, 47);
  picture.scratchWorks = false;
  testing::BoundOverlays ports(&picture);
  DrawGridLines(&picture, 2, 0x800000, 1, sink);
  EXPECT_TRUE(ports.asked.empty());
  EXPECT_EQ(core::JobState(), 0);
  const QString guideGrid = QStringLiteral("شبکه راهنما");
  EXPECT_EQ(core::JobControl().StatusText, DrawingFailedText(guideGrid, QString()));
  EXPECT_NE(core::JobControl().StatusText, core::CompletedText());
}

TEST_F(CoordGridTest, StoredIndexRestoresTheDialog) {
  struct Case {
    int stored, method, option;
  } cases[] = {{-3, 0, 0}, {3, 0, 3}, {6, 1, 0}, {7, 2, 8}, {10, 2, 10}, {15, 2, 11}};
  for (const Case& c : cases) {
    const GridDialogChoice g = GridChoiceFromIndex(c.stored);
    EXPECT_EQ(g.method, c.method) << c.stored;
    if (c.method != 1) {
      EXPECT_EQ(g.option, c.option) << c.stored;
    }
  }
}

}  // namespace
}  // namespace overlays
