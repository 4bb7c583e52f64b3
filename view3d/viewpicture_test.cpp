// The 3-D views' new pictures: pictures of the set, named as untitled
// pictures are, whose size changes are told to the set.
#include "view3d/viewpicture.h"

#include <gtest/gtest.h>

#include "pictures/picturefiles.h"

namespace view3d {
namespace {

// Opens one picture with a caption and one without in the same set, checking that both are
// announced and counted as untitled, and that the caption alone differs in origin.
TEST(ViewPicture, ANewPictureIsTheNextUntitledOneOfItsTypeAndSize) {
  pictures::PictureSet set;
  int added = 0;
  set.AddAddedListener([&added](pictures::Picture&) { ++added; });
  // Read beforehand because the count is kept outside this set, so only its rise by two can be
  // checked.
  const int32_t untitled = pictures::UntitledPictureCount();
  pictures::Picture* named = NewViewPicture(set, pictures::kPerspectivePicture, 30, 20, QStringLiteral("view.bmp"));
  pictures::Picture* plain = NewViewPicture(set, pictures::kMapPicture, 0, -4, QString());
  ASSERT_NE(named, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(pictures::UntitledPictureCount(), untitled + 2);
  EXPECT_EQ(named->Pictype, pictures::kPerspectivePicture);
  EXPECT_EQ(named->caption, QStringLiteral("view.bmp"));
  EXPECT_EQ(named->image.size(), QSize(30, 20));
  // The last pixel of a 30 x 20 image, so the white fill reached the far corner.
  EXPECT_EQ(named->image.pixel(29, 19), 0xFFFFFFFFu);
  EXPECT_FALSE(named->dib) << "nothing committed yet";
  // Without a caption the untitled name's stays; sizes below 1 give 1.
  EXPECT_EQ(plain->Pictype, pictures::kMapPicture);
  EXPECT_FALSE(plain->caption.isEmpty());
  EXPECT_TRUE(plain->caption.endsWith(plain->filename)) << "the untitled name's";
  EXPECT_EQ(plain->image.size(), QSize(1, 1));
}

// Resizes one picture twice in a row, from 4 x 3 to 6 x 5 and then to 2 x 2, so the second case
// starts from the first one's result.
TEST(ViewPicture, ANewSizeKeepsWhatFitsAndTellsTheSet) {
  pictures::PictureSet set;
  pictures::Picture& p = set.Add();
  p.image = QImage(4, 3, QImage::Format_RGB32);
  p.image.fill(0xFF102030u);
  std::vector<pictures::CanvasRect> told;
  set.AddChangedListener([&told](pictures::Picture&, const pictures::CanvasRect& r) { told.push_back(r); });
  const struct {
    int32_t w, h;
    // At 6 x 5 the corner (5, 4) lies outside the old image and is white; at 2 x 2 the corner is
    // (1, 1) itself, so both colours agree.
    QRgb kept, beyond;  // at (1, 1) and at the far corner
  } cases[] = {{6, 5, 0xFF102030u, 0xFFFFFFFFu}, {2, 2, 0xFF102030u, 0xFF102030u}};
  for (const auto& c : cases) {
    SetViewPictureSize(set, p, c.w, c.h);
    EXPECT_EQ(p.image.size(), QSize(c.w, c.h));
    EXPECT_EQ(p.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(p.image.pixel(1, 1), c.kept) << c.w;
    EXPECT_EQ(p.image.pixel(c.w - 1, c.h - 1), c.beyond) << c.w;
    ASSERT_FALSE(told.empty());
    // The reported rectangle ends on the last pixel, so 6 x 5 gives 5 and 4.
    EXPECT_EQ(told.back().x1, c.w - 1);
    EXPECT_EQ(told.back().y1, c.h - 1);
  }
}

}  // namespace
}  // namespace view3d
