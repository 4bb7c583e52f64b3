#include "studies/studytarget.h"

#include <gtest/gtest.h>

#include <QImage>

#include "pictures/pictureset.h"

namespace studies {
namespace {

// The current picture of the set is where the terrain studies read the
// committed image and write their pixels; with no current picture they do
// nothing.
TEST(CurrentPictureTarget, ReadsTheCommittedImageAndWritesPixelsOfTheSetsCurrentPicture) {
  pictures::PictureSet& set = pictures::Pictures();
  CurrentPictureTarget target;
  core::PixelArray pixels;
  EXPECT_FALSE(target.CommittedPixels(pixels));
  pixels.Allocate(2, 2);
  target.WritePixels(pixels);  // nothing to write on

  pictures::Picture& picture = set.Add();
  ASSERT_TRUE(picture.MakeWhite(4, 3));
  set.SetCurrent(&picture);
  picture.image.setPixel(1, 0, qRgb(10, 20, 30));
  ASSERT_TRUE(picture.Commit());
  core::PixelArray committed;
  ASSERT_TRUE(target.CommittedPixels(committed));
  ASSERT_EQ(committed.width(), 4);
  EXPECT_EQ(committed.Row(1)[1], 0x0A141Eu);
  EXPECT_EQ(committed.Row(1)[0], 0xFFFFFFu);

  int changes = 0;
  const int listener = set.AddChangedListener([&](pictures::Picture& p, const pictures::CanvasRect&) {
    if (&p == &picture) ++changes;
  });
  // A 5 x 2 array: cut at the picture's right edge, its third row left as it was.
  core::PixelArray written;
  ASSERT_TRUE(written.Allocate(5, 2));
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t c = 0; c < 5; ++c) written.Row(r)[c] = 0x010203u * uint32_t(r);
  target.WritePixels(written);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(picture.image.pixel(3, 1), 0xFF020406u);
  EXPECT_EQ(picture.image.pixel(0, 2), 0xFFFFFFFFu);
  set.RemoveListener(listener);
  set.Close(&picture);
  EXPECT_FALSE(target.CommittedPixels(committed));
}

}  // namespace
}  // namespace studies
