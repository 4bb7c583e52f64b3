// The map objects drawn on a picture of the set without a window
// (pictures::PictureOverlay): the same pixels as on a window, the changed
// region told to the set.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "overlays/objectsfile.h"
#include "overlays/testpicture.h"
#include "overlays/vectorobjects.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"

namespace overlays {
namespace {

using testing::PixelStandIn;

// A white type 1 picture of the set, 9 E to 10 E, 48 N to 47 N.
pictures::Picture& WhiteMapPicture(pictures::PictureSet& set, int32_t width, int32_t height) {
  geodesy::PictureFrame frame;
  frame.Pictype = 1;
  frame.lon1 = 9, frame.lat1 = 48, frame.lon2 = 10, frame.lat2 = 48;
  frame.lon3 = 10, frame.lat3 = 47, frame.lon4 = 9, frame.lat4 = 47;
  frame.width = width, frame.height = height;
  QImage white(width, height, QImage::Format_RGB32);
  white.fill(Qt::white);
  return set.New(frame, white, QString());
}

class WindowlessPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::SetProgramFolderForTests(program_.path());
    drive_ = core::ProgramSettings().ObjectDrive;
    core::ProgramSettings().ObjectDrive = QStringLiteral(ZV_TESTDATA_DIR "/objecttree");
  }
  void TearDown() override {
    core::ProgramSettings().ObjectDrive = drive_;
    core::SetProgramFolderForTests(QString());
    core::ResetJobControl();
  }
  // The tile tree's areas (copy and mask), lines with a break and vertex
  // markers: every pen of the map objects.
  static void DrawTracks(pictures::OverlayWindow* w) {
    core::QuietJobSink sink;
    for (int d = 0; d <= 9; ++d) {
      DrawVectorObjects(w, QStringLiteral("F%1*.plt").arg(d), -1, 1, sink);
      DrawVectorObjects(w, QStringLiteral("L%1*.plt").arg(d), 0, 1, sink);
    }
  }

  QTemporaryDir program_;
  QString drive_;
  pictures::PictureSet set_;
};

TEST_F(WindowlessPictureTest, MapObjectsDrawTheWindowsPixelsAndTellTheSet) {
  PixelStandIn window(500, 500, 9.0f, 48.0f, 10.0f, 47.0f);
  DrawTracks(&window);

  pictures::Picture& picture = WhiteMapPicture(set_, 500, 500);
  pictures::CanvasRect changed;
  set_.AddChangedListener([&](pictures::Picture&, const pictures::CanvasRect& r) { changed.Unite(r); });
  pictures::PictureOverlay overlay(picture, set_);
  DrawTracks(&overlay);
  overlay.Show();

  int differing = 0, painted = 0;
  pictures::CanvasRect expected;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 500; ++x) {
      const int32_t want = window.ColorAt(x, y);
      differing += pictures::ColorOfPixel(picture.image.pixel(x, y)) != want;
      if (want != 0xFFFFFF) {
        ++painted;
        expected.Unite({x, y, x, y});
      }
    }
  ASSERT_GT(painted, 1000);  // areas, lines and markers were drawn
  EXPECT_EQ(differing, 0);
  // The set heard of every painted pixel.
  EXPECT_LE(changed.x0, expected.x0);
  EXPECT_LE(changed.y0, expected.y0);
  EXPECT_GE(changed.x1, expected.x1);
  EXPECT_GE(changed.y1, expected.y1);
}

// A line of the objects file to a point far off the picture (a latitude or
// longitude of ten million degrees, its pixel beyond the 32-bit range) is
// told to the set with the pixels it painted, so the window shows it: towards
// the far south or east the region was left empty.
TEST_F(WindowlessPictureTest, ALineToAPointFarOffThePictureIsToldToTheSet) {
  pictures::CanvasRect changed;
  set_.AddChangedListener([&](pictures::Picture&, const pictures::CanvasRect& r) { changed.Unite(r); });
  for (const char* far : {"1e7,9.5", "-1e7,9.5", "47.5,1e7", "47.5,-1e7"}) {
    SCOPED_TRACE(far);
    pictures::Picture& picture = WhiteMapPicture(set_, 501, 501);
    changed = {};
    pictures::PictureOverlay overlay(picture, set_);
    core::QuietJobSink quiet;
    const QByteArray file = QByteArray("BEGIN STYLE\n255,1,0,0\nEND\nBEGIN LINE\n47.5,9.5\n") + far + "\n";
    PaintObjects(overlay, ReadObjectsFile(file, QStringLiteral("o.txt")).records, quiet);
    overlay.Show();
    pictures::CanvasRect painted;
    for (int y = 0; y < 501; ++y)
      for (int x = 0; x < 501; ++x)
        if (pictures::ColorOfPixel(picture.image.pixel(x, y)) != 0xFFFFFF) painted.Unite({x, y, x, y});
    ASSERT_FALSE(painted.empty());
    EXPECT_LE(changed.x0, painted.x0);
    EXPECT_LE(changed.y0, painted.y0);
    EXPECT_GE(changed.x1, painted.x1);
    EXPECT_GE(changed.y1, painted.y1);
  }
}

}  // namespace
}  // namespace overlays
