// The coordinate grid drawn on a picture of the set without a window
// (pictures::PictureOverlay): its turned longitude labels come through the
// picture's own scratch box. Real text, so with the widget application.
#include <gtest/gtest.h>

#include <QImage>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "overlays/annotation.h"
#include "overlays/coordgrid.h"
#include "overlays/testpicture.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"

namespace overlays {
namespace {

using testing::BoundOverlays;

TEST(WindowlessGridTest, TurnedLabelsComeFromThePicturesScratchBox) {
  core::ResetJobControl();
  core::QuietJobSink sink;
  pictures::PictureSet set;
  // A white type 1 picture of the set, 9 E to 10 E, 48 N to 47 N.
  auto draw = [&](int16_t flags) {
    geodesy::PictureFrame frame;
    frame.Pictype = 1;
    frame.lon1 = 9, frame.lat1 = 48, frame.lon2 = 10, frame.lat2 = 48;
    frame.lon3 = 10, frame.lat3 = 47, frame.lon4 = 9, frame.lat4 = 47;
    frame.width = 400, frame.height = 400;
    QImage white(400, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    pictures::Picture& picture = set.New(frame, white, QString());
    pictures::PictureOverlay overlay(picture, set);
    BoundOverlays bound(&overlay);
    // A white 15' grid.
    DrawGridLines(&overlay, 2, 0xFFFFFF, flags, sink);
    EXPECT_EQ(bound.asked.size(), 1u);  // the drawing ran to the keep question
    return picture.image.copy();
  };
  const QImage lines = draw(0);
  const QImage labelled = draw(kGridLabels | kGridTransparentLabels);
  // The turned longitude labels lie along the top edge, right of the
  // latitude labels' column: text pixels in the contrast colour there.
  const int32_t contrast = ContrastColor(0xFFFFFF);
  int textPixels = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 100; x < 400; ++x)
      textPixels += lines.pixel(x, y) != labelled.pixel(x, y) &&
                    pictures::ColorOfPixel(labelled.pixel(x, y)) == contrast;
  EXPECT_GT(textPixels, 20);
  core::ResetJobControl();
}

}  // namespace
}  // namespace overlays
