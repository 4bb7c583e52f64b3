// The elevation scale of the profile picture, drawn on a recording canvas:
// which labelled elevations it draws when the ground reaches beyond the picture.
#include "pathviewer/profilepicture.h"

#include <gtest/gtest.h>

#include "pathviewer/profilegeometry.h"
#include "radiolink/recordingcanvas.h"

namespace pathviewer {
namespace {

using radiolink::testing::RecordingCanvas;

// A 20 km path over ground at 500 m, 41 points, with antennas of 30 m.
ViewerProfileRecord Path() {
  ViewerProfileRecord p;
  p.SiteName[1] = QStringLiteral("West");
  p.SiteName[2] = QStringLiteral("East");
  p.AntennaHeight[1] = p.AntennaHeight[2] = 30;
  for (int i = 1; i <= 41; ++i) {
    p.Distance[size_t(i)] = float(i - 1) / 2;
    p.Elevation[size_t(i)] = 500;
  }
  return p;
}

// The texts of the elevation scale (two a labelled elevation).
std::vector<RecordingCanvas::Shape> ScaleTexts(const RecordingCanvas& canvas) {
  return canvas.Of(RecordingCanvas::Shape::Text, DefaultViewerColors()[4]);
}

TEST(ProfileElevationScale, OnlyTheLabelledElevationsThatReachThePictureAreDrawn) {
  const ViewerColorSlots colors = DefaultViewerColors();
  ProfileDrawingRecord d;
  ProfileLabels labels;
  RecordingCanvas canvas(600, 300);
  ViewOptions o;

  // Automatic scale over plain ground: every elevation the automatic scale
  // labels is drawn (the picture shows them all).
  ASSERT_TRUE(DrawPathProfile(canvas, Path(), o, colors, d, labels));
  EXPECT_GE(ScaleTexts(canvas).size(), 4u);

  // 100:1 over ground with a 9000 m summit: the picture shows about 50 m, the
  // labels would run to the summit. The lines that show are drawn, with both
  // texts each; none lies further beyond the picture's edge than its text
  // height and a step (the rule rounds the last label up: 10 m, 28 rows).
  ViewerProfileRecord summit = Path();
  summit.Elevation[21] = 9000;
  o.VerticalScale = 6;
  ASSERT_TRUE(DrawPathProfile(canvas, summit, o, colors, d, labels));
  const std::vector<RecordingCanvas::Shape> texts = ScaleTexts(canvas);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_LE(texts.size(), 40u);
  for (const RecordingCanvas::Shape& t : texts) {
    EXPECT_GT(t.points[0].y(), -60) << t.text.toStdString();
    EXPECT_LT(t.points[0].y(), 300 + 60) << t.text.toStdString();
  }

  // One wild elevation under the automatic scale makes the span so wide that
  // the lines would lie closer than a pixel row (a hundred thousand of them):
  // no scale is drawn, and the rest of the picture is.
  ViewerProfileRecord wild = Path();
  wild.Elevation[5] = 4.4e23f;
  o.VerticalScale = 1;
  ASSERT_TRUE(DrawPathProfile(canvas, wild, o, colors, d, labels));
  EXPECT_TRUE(ScaleTexts(canvas).empty());
  EXPECT_FALSE(canvas.Of(RecordingCanvas::Shape::Polygon, colors[2]).empty());
}

// A fixed distance step marks the whole path, however many ticks that
// makes: a 2,000 km path at 1 km has its last tick and label at 2,000 km,
// on the right end of the plot.
TEST(ProfileDistanceScale, AFixedStepMarksTheWholeOfALongPath) {
  ViewerProfileRecord p = Path();
  for (int i = 1; i <= 41; ++i) p.Distance[size_t(i)] = float(i - 1) * 50;
  ViewOptions o;
  ProfileDrawingRecord d;
  ProfileLabels labels;
  RecordingCanvas canvas(600, 300);
  for (const auto& [choice, step] : {std::pair{1, 1}, {2, 5}, {3, 10}}) {
    SCOPED_TRACE(choice);
    o.HorizontalScaleChoice = choice;
    ASSERT_TRUE(DrawPathProfile(canvas, p, o, DefaultViewerColors(), d, labels));
    std::vector<QString> numbers;
    double lastX = 0;
    for (const RecordingCanvas::Shape& t : canvas.Of(RecordingCanvas::Shape::Text, 0))
      if (t.points[0].y() >= 300 - 10 && !t.text.isEmpty() && t.text[0].isDigit()) {
        numbers.push_back(t.text);
        lastX = t.points[0].x();
      }
    ASSERT_EQ(numbers.size(), size_t(2000 / step));
    EXPECT_EQ(numbers.front(), QString::number(step));
    EXPECT_EQ(numbers.back(), QStringLiteral("2000"));
    EXPECT_NEAR(lastX, 600 - 4, 20);  // the label centred on the plot's right end
  }
}

}  // namespace
}  // namespace pathviewer
