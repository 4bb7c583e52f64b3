// A picture window follows its picture of the set: drawn on with no window
// in mind (a new size, a caption), the window shows it as it now is.
#include "pictures/ui/picturewindowsize.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "pictures/pictureset.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace pictures {
namespace {

struct FollowTest : ::testing::Test {
  void SetUp() override {
    core::ResetJobControl();
    window = CreatePictureWindow();
    ASSERT_NE(window, nullptr);
    window->resize(120, 90);
  }
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    core::ResetJobControl();
  }
  frmPic* window = nullptr;
};

TEST_F(FollowTest, ANewSizeAndCaptionOnThePictureReachTheWindow) {
  Picture& picture = window->Pic();
  const QString caption = window->Caption();
  picture.image = QImage(300, 200, QImage::Format_RGB32);
  picture.image.fill(0xFF336699u);
  Pictures().NotifyChanged(picture);
  EXPECT_EQ(window->Picture1->size(), QSize(300, 200));
  EXPECT_TRUE(window->Picture1->isVisibleTo(window)) << "the drawing is shown";
  EXPECT_EQ(window->Picture1->Image().pixel(299, 199), 0xFF336699u);
  EXPECT_EQ(window->Caption(), caption) << "no caption on the picture: the window keeps its own";

  picture.caption = QStringLiteral("view 1.bmp");
  picture.image = QImage(80, 60, QImage::Format_RGB32);
  picture.image.fill(Qt::white);
  Pictures().NotifyChanged(picture, CanvasRect{0, 0, 9, 9});
  EXPECT_EQ(window->Picture1->size(), QSize(80, 60));
  EXPECT_EQ(window->Caption(), QStringLiteral("view 1.bmp"));
  EXPECT_EQ(picture.caption, window->Caption());
}

TEST_F(FollowTest, ADrawingOfTheSameSizeLeavesTheWindowAsTheUserSizedIt) {
  Picture& picture = window->Pic();
  picture.image = QImage(300, 200, QImage::Format_RGB32);
  Pictures().NotifyChanged(picture);
  window->resize(150, 100);
  const QSize sized = window->size();
  picture.image.fill(Qt::red);
  Pictures().NotifyChanged(picture);
  EXPECT_EQ(window->size(), sized);
  EXPECT_EQ(window->Picture1->size(), QSize(300, 200));
}

// A drawing larger than its window (a 3-D view of 3000 x 2000) is shown
// while it is drawn, with no committed image, and committed at its end: the
// window lays itself out then, with the scroll bars its size needs. They
// stayed hidden, and only the corner the window showed could be seen.
TEST_F(FollowTest, APictureCommittedAfterItWasShownGetsItsScrollBars) {
  Picture& picture = window->Pic();
  picture.image = QImage(3000, 2000, QImage::Format_RGB32);
  picture.image.fill(Qt::gray);
  Pictures().NotifyChanged(picture);
  window->resize(300, 200);  // as the work area holds it
  EXPECT_TRUE(window->HScroll1->isHidden()) << "no bars over a drawing not yet committed";
  ASSERT_TRUE(picture.Commit());
  Pictures().NotifyChanged(picture);
  EXPECT_FALSE(window->HScroll1->isHidden());
  EXPECT_FALSE(window->VScroll1->isHidden());
  EXPECT_EQ(window->HScroll1->maximum(), 3000 - window->HScroll1->width());
}

// A picture made to be merged into (a turned, rectified or corrected copy)
// opens at its size, as a picture opened from a file does, not at the
// 370 x 167 a new window has, which showed one corner of it.
TEST(NewWhitePictureTest, OpensAtTheSizeOfItsFrame) {
  core::ResetJobControl();
  geodesy::PictureFrame frame;
  frame.Pictype = 2;
  frame.width = 420;
  frame.height = 260;
  frame.lon1 = frame.lon4 = 9, frame.lon2 = frame.lon3 = 10;
  frame.lat1 = frame.lat2 = 47, frame.lat3 = frame.lat4 = 46;
  Picture* picture = NewWhitePicture(frame, QString());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* window = PictureWindows().front();
  EXPECT_EQ(window->Picture1->size(), QSize(420, 260));
  EXPECT_EQ(window->size(), QSize(420, 260));
  EXPECT_TRUE(window->HScroll1->isHidden());
  EXPECT_TRUE(window->VScroll1->isHidden());
  for (frmPic* w : PictureWindows()) delete w;
  core::ResetJobControl();
}

}  // namespace
}  // namespace pictures
