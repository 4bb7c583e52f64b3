// Merges between pictures of the set, with no window: the source's pixels
// land in the target's image, the keep question goes to the target's window
// acts, and a picture closed meanwhile is left alone.
#include "imagery/picturetarget.h"

#include <gtest/gtest.h>

#include <QImage>

#include "core/jobs.h"
#include "imagery/pasteframe.h"
#include "pictures/imagelib.h"
#include "pictures/windowacts.h"

namespace imagery {
namespace {

// A type 1 picture of the set, 9 E to 10 E, 48 N to 47 N, in one colour, committed.
pictures::Picture& MapPicture(int32_t width, int32_t height, QRgb colour) {
  geodesy::PictureFrame frame;
  frame.Pictype = geodesy::kMapPicture;
  frame.lon1 = frame.lon4 = 9, frame.lon2 = frame.lon3 = 10;
  frame.lat1 = frame.lat2 = 48, frame.lat3 = frame.lat4 = 47;
  frame.width = width, frame.height = height;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  pictures::Picture& p = pictures::Pictures().New(frame, image, QString());
  p.PicIsNew = false;
  return p;
}

class PictureTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    pictures::WindowActs().AskKeep = [this](pictures::Picture& p, const QString& what) {
      asked.push_back({&p, what});
      return false;
    };
  }
  void TearDown() override {
    pictures::WindowActs() = pictures::WindowActsRecord{};
    pictures::Pictures().CloseAll();
    core::ResetJobControl();
  }
  std::vector<std::pair<pictures::Picture*, QString>> asked;
};

TEST_F(PictureTargetTest, AMergeAsksTheTargetsKeepQuestion) {
  pictures::Picture& source = MapPicture(40, 40, qRgb(200, 0, 0));
  pictures::Picture& target = MapPicture(20, 20, qRgb(255, 255, 255));
  core::QuietJobSink sink;
  MergePictures(source, target, 0, false, false, sink);
  EXPECT_EQ(target.image.pixel(10, 10), qRgb(200, 0, 0));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, &target);
  EXPECT_EQ(asked[0].second, MergedPictureText());
  // Not kept (the question answered no): the committed image is still white.
  QImage committed;
  ASSERT_TRUE(pictures::BitmapToImage(target.dib.get(), committed));
  EXPECT_EQ(committed.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(PictureTargetTest, TheNewPictureOfAnEffectIsKeptWithoutAQuestion) {
  pictures::Picture& source = MapPicture(40, 40, qRgb(0, 0, 200));
  pictures::Picture& target = MapPicture(20, 20, qRgb(255, 255, 255));
  core::QuietJobSink sink;
  MergeIntoNewPicture(source, target, sink);
  EXPECT_TRUE(asked.empty());
  QImage committed;
  ASSERT_TRUE(pictures::BitmapToImage(target.dib.get(), committed));
  EXPECT_EQ(committed.pixel(10, 10), qRgb(0, 0, 200));
  EXPECT_TRUE(target.PicIsNew);
}

TEST_F(PictureTargetTest, AClosedPictureIsLeftAlone) {
  pictures::Picture& picture = MapPicture(20, 10, qRgb(0, 200, 0));
  picture.caption = QStringLiteral("..\\area.jpg");
  PictureTarget target(picture);
  EXPECT_EQ(target.Frame().width, 20);
  EXPECT_EQ(target.Caption(), QStringLiteral("..\\area.jpg"));
  PixelArray pixels;
  ASSERT_TRUE(target.CommittedPixels(pixels));
  pictures::Pictures().Close(&picture);
  EXPECT_EQ(target.Target(), nullptr);
  EXPECT_EQ(target.Frame().width, 0);
  EXPECT_FALSE(target.HasCommittedImage());
  EXPECT_FALSE(target.WritePixels(pixels));
  EXPECT_FALSE(target.AskKeep(QStringLiteral("x")));
  EXPECT_TRUE(asked.empty());
}

// A picture wider than a pixel array holds (12000 pixels a side), opened
// from a file, can be neither the source nor the target of a merge: the
// user is told why, with its size, and the target is left as it was. The
// merge ended without a word before.
TEST_F(PictureTargetTest, APictureBeyondThePixelArraysSizeIsToldAndNothingChanges) {
  struct Case {
    int32_t sourceWidth, targetWidth;
  };
  for (const Case c : {Case{12001, 20}, Case{40, 12001}}) {
    pictures::Picture& source = MapPicture(c.sourceWidth, 2, qRgb(200, 0, 0));
    pictures::Picture& target = MapPicture(c.targetWidth, 2, qRgb(255, 255, 255));
    core::QuietJobSink sink;
    MergePictures(source, target, 0, false, false, sink);
    EXPECT_EQ(target.image.pixel(10, 1), qRgb(255, 255, 255)) << c.sourceWidth;
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(sink.running);
    ASSERT_EQ(sink.messages.size(), 1u) << c.sourceWidth;
    EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("12001 x 2"))) << sink.messages[0].toStdString();
    pictures::Pictures().CloseAll();
  }
}

}  // namespace
}  // namespace imagery
