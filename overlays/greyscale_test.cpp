#include "overlays/greyscale.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/messages.h"
#include "overlays/testpicture.h"
#include "pictures/imagelib.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"

namespace overlays {
namespace {

// A picture whose committed image is `image`; what is written back is kept,
// and its map style is the picture's.
class GreyScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    picture.record.Mapmode = 5;
  }
  void TearDown() override { core::ResetJobControl(); }

  void Fill(int32_t width, int32_t height, uint32_t pixel) {
    ASSERT_TRUE(image.Allocate(width, height));
    for (int32_t y = 1; y <= height; ++y)
      for (int32_t x = 1; x <= width; ++x) image.At(x, y) = pixel;
  }

  testing::AnnotationStandIn picture{8, 64, 9, 48, 10, 47};
  testing::BoundOverlays ports{&picture};
  core::JobControlSink job;
  core::PixelArray image, written;
  bool readable = true;
  int writes = 0;
  int16_t& mapmode = picture.record.Mapmode;
  testing::EffectPixels pixels{[this](core::PixelArray& out) {
                                 if (!readable) return false;
                                 out = image;
                                 return true;
                               },
                               [this](const core::PixelArray& in) {
                                 written = in;
                                 ++writes;
                               }};
};

TEST_F(GreyScaleTest, EachPixelBecomesTheMeanOfItsChannels) {
  // Pixels are blue, green, red and a fourth byte, from the low end.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x00FF0000u, 0x00555555u},  // pure red: 85
      {0x00FFFFFFu, 0x00FFFFFFu},  // white stays white
      {0x00010102u, 0x00010101u},  // (1, 1, 2): 1
      {0x00020201u, 0x00020202u},  // 5 / 3 rounds up to 2
      {0xAB000000u, 0xAB000000u},  // the fourth byte stays
  };
  for (const auto& [in, out] : cases) {
    core::PixelArray p;
    ASSERT_TRUE(p.Allocate(3, 2));
    p.At(2, 2) = in;
    GreyPixelRows(p, 1, 2);
    EXPECT_EQ(p.At(2, 2), out) << std::hex << in;
    EXPECT_EQ(p.At(1, 1), 0u);
  }
}

TEST_F(GreyScaleTest, AKeptGreyPictureTakesTheGreyMapStyle) {
  for (bool keep : {true, false}) {
    Fill(8, 64, 0x00FF0000u);
    mapmode = 5;
    ports.asked.clear();
    pictures::WindowActs().AskKeep = [&](pictures::Picture&, const QString& what) {
      ports.asked.push_back(what);
      return keep;
    };
    GreyScalePicture(job);
    ASSERT_EQ(written.width(), 8);
    EXPECT_EQ(written.At(8, 64), 0x00555555u);
    EXPECT_EQ(ports.asked.size(), 1u);
    EXPECT_EQ(mapmode, keep ? 0 : 5);
    EXPECT_EQ(core::JobState(), 0);
  }
}

TEST_F(GreyScaleTest, StopOrAnUnreadableImageWritesNothingBack) {
  Fill(8, 64, 0x00FF0000u);
  {
    testing::StoppingJobUi stop(2);  // the pump at row 32
    GreyScalePicture(job);
  }
  readable = false;
  GreyScalePicture(job);
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(ports.asked.empty());
  EXPECT_EQ(mapmode, 5);
  EXPECT_EQ(core::JobState(), 0);
}

// The status line after the grey page: completed, stopped by the user
// (Stop at row 32), or, when the picture's pixels cannot be read, that the
// grey page failed; that failure ended as a user's stop, "stopped by user."
TEST_F(GreyScaleTest, TheStatusLineSaysHowTheGreyPageEnded) {
  Fill(8, 64, 0x00FF0000u);
  pictures::WindowActs().AskKeep = [](pictures::Picture&, const QString&) { return false; };
  GreyScalePicture(job);
  EXPECT_EQ(core::JobControl().StatusText, core::CompletedText());
  {
    testing::StoppingJobUi stop(2);
    GreyScalePicture(job);
  }
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
  readable = false;
  GreyScalePicture(job);
  const QString status = core::JobControl().StatusText;
  EXPECT_TRUE(status.startsWith(QStringLiteral(u"خطا در صفحه خاکستری"))) << status.toStdString();
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(GreyScaleTest, OnlyAPictureWindowIsGreyed) {
  Fill(8, 64, 0x00FF0000u);
  pictures::Pictures().SetActive(nullptr);  // another kind of window is active
  GreyActivePicture(job);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(core::JobState(), 0);
}

// The set's active picture, no window and no stand-in: it becomes the
// current one and shows the grey image; nothing asks to keep it, so the
// committed image and the map style stay.
TEST(GreyScaleOnThePictureSet, TheActivePictureIsGreyedWithNoWindow) {
  core::ResetJobControl();
  core::JobControlSink job;
  geodesy::PictureFrame frame;
  frame.Pictype = geodesy::kMapPicture;
  frame.lon1 = frame.lon4 = 9, frame.lon2 = frame.lon3 = 10;
  frame.lat1 = frame.lat2 = 48, frame.lat3 = frame.lat4 = 47;
  frame.width = 8, frame.height = 64;
  QImage red(8, 64, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture& picture = set.New(frame, red, QString());
  picture.Mapmode = 5;
  set.SetCurrent(nullptr);
  set.SetActive(&picture);
  GreyActivePicture(job);
  EXPECT_EQ(set.Current(), &picture);
  EXPECT_EQ(picture.image.pixel(3, 40), qRgb(85, 85, 85));
  QImage committed;
  ASSERT_TRUE(pictures::BitmapToImage(picture.dib.get(), committed));
  EXPECT_EQ(committed.pixel(3, 40), qRgb(255, 0, 0));
  EXPECT_EQ(picture.Mapmode, 5);
  EXPECT_EQ(core::JobState(), 0);
  set.Close(&picture);
}

// A picture wider or higher than a pixel array holds (12000 pixels a side),
// opened from a file, is not greyed, and the user is told why with its size:
// the job only ended as stopped, as if the user had stopped it.
TEST(GreyScaleOnThePictureSet, APictureBeyondThePixelArraysSizeIsToldAndLeftAsItWas) {
  core::ResetJobControl();
  QStringList messages;
  const core::MessageSink kept = core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages << prompt;
    return int32_t(core::vbOK);
  });
  core::JobControlSink job;
  geodesy::PictureFrame frame;
  frame.Pictype = geodesy::kMapPicture;
  frame.lon1 = frame.lon4 = 9, frame.lon2 = frame.lon3 = 10;
  frame.lat1 = frame.lat2 = 48, frame.lat3 = frame.lat4 = 47;
  frame.width = core::PixelArray::kMaxSide + 1, frame.height = 2;
  QImage red(frame.width, frame.height, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture& picture = set.New(frame, red, QString());
  set.SetActive(&picture);
  GreyActivePicture(job);
  EXPECT_EQ(picture.image.pixel(3, 1), qRgb(255, 0, 0));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("12001 x 2"))) << messages[0].toStdString();
  EXPECT_EQ(core::JobState(), 0);
  set.Close(&picture);
  core::SetMessageSink(kept);
}

}  // namespace
}  // namespace overlays
