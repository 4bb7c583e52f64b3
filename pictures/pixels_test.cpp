#include "pictures/pixels.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "pictures/imagelib.h"

namespace pictures {
namespace {

TEST(PixelArrays, AllocateAcceptsUpTo12000AndLeavesTheArrayOnRefusal) {
  PixelArray p;
  ASSERT_TRUE(AllocatePixels(p, 3, 2));
  p.At(3, 2) = 42;
  for (auto [w, h] : {std::pair{12001, 1}, {1, 12001}, {0, 5}, {5, 0}, {-1, 5}}) {
    EXPECT_FALSE(AllocatePixels(p, w, h)) << w << " x " << h;
    EXPECT_EQ(p.width(), 3);
    EXPECT_EQ(p.At(3, 2), 42u);
  }
  ASSERT_TRUE(AllocatePixels(p, 12000, 1));
  EXPECT_EQ(p.At(12000, 1), 0u);
  ASSERT_TRUE(AllocatePixels(p, 1, 12000));
  EXPECT_EQ(p.height(), 12000);
}

TEST(PixelArrays, ElementLayoutIsRowsOfWidthWithoutGaps) {
  PixelArray p;
  ASSERT_TRUE(AllocatePixels(p, 4, 3));
  p.At(2, 3) = 7;
  EXPECT_EQ(p.data()[(3 - 1) * 4 + (2 - 1)], 7u);
  EXPECT_EQ(p.Row(3)[1], 7u);
}

TEST(PixelArrays, SwapRedBlue) {
  EXPECT_EQ(SwapRedBlue(255), 16711680u);
  EXPECT_EQ(SwapRedBlue(0x123456), 0x563412u);
  EXPECT_EQ(SwapRedBlue(0xFF123456u), 0x563412u);  // byte 3 always 0
  for (uint32_t c : {0u, 1u, 0x00FF00u, 0xABCDEFu, 16777215u}) EXPECT_EQ(SwapRedBlue(SwapRedBlue(c)), c);
}

}  // namespace
}  // namespace pictures

TEST(PixelArrays, ImageAndArrayTransfersKeepColourBytesAndClipToTheSmaller) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(0xFF102030u);
  image.setPixel(2, 1, 0xFFABCDEFu);
  pictures::PixelArray pixels;
  ASSERT_TRUE(pictures::CopyImageToPixels(image, pixels));
  ASSERT_EQ(pixels.width(), 3);
  ASSERT_EQ(pixels.height(), 2);
  EXPECT_EQ(pixels.Row(1)[0], 0x102030u);  // no alpha byte in an element
  EXPECT_EQ(pixels.Row(2)[2], 0xABCDEFu);  // row 2 is the image's second row
  pictures::PixelArray flipped;
  ASSERT_TRUE(pictures::CopyImageToPixels(image, flipped, true));
  EXPECT_EQ(flipped.Row(1)[2], 0xABCDEFu);  // bottom row first
  EXPECT_EQ(flipped.Row(2)[2], 0x102030u);

  // Back into a larger image of another format: the corner written opaque,
  // the rest as it was.
  QImage target(4, 3, QImage::Format_RGB888);
  target.fill(Qt::white);
  ASSERT_TRUE(pictures::CopyPixelsToImage(pixels, target));
  EXPECT_EQ(target.format(), QImage::Format_RGB32);
  EXPECT_EQ(target.pixel(2, 1), 0xFFABCDEFu);
  EXPECT_EQ(target.pixel(3, 2), 0xFFFFFFFFu);
  // Into a smaller one: only what both reach.
  QImage small(1, 1, QImage::Format_RGB32);
  ASSERT_TRUE(pictures::CopyPixelsToImage(pixels, small));
  EXPECT_EQ(small.pixel(0, 0), 0xFF102030u);

  pictures::PixelArray kept = pixels;
  EXPECT_FALSE(pictures::CopyImageToPixels(QImage(), pixels));
  EXPECT_EQ(pixels, kept);
  EXPECT_FALSE(pictures::CopyPixelsToImage(pictures::PixelArray(), small));
}

// A picture opened from a 16-bit grey file keeps its samples as they are:
// the effects and the merge read it as the window shows it (each sample's
// high byte as the grey level), and it saves. Read, it gave no pixels: the
// grey scale did nothing, a turned or fitted copy came out white, and it
// could not be saved unchanged.
TEST(PixelArrays, ASixteenBitGreyPictureReadsAsItShowsAndSaves) {
  const int w = 4, h = 3;
  pictures::Dib bitmap(FreeImage_AllocateT(FIT_UINT16, w, h));
  ASSERT_TRUE(bitmap);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint16_t*>(FreeImage_GetScanLine(bitmap.get(), y));
    for (int x = 0; x < w; ++x) line[x] = uint16_t(x * 16000 + y * 5000 + 255);
  }
  QImage shown;
  ASSERT_TRUE(pictures::BitmapToImage(bitmap.get(), shown));
  pictures::PixelArray pixels;
  ASSERT_TRUE(pictures::CopyFreeImageToPixels(bitmap.get(), pixels, false));
  ASSERT_EQ(pixels.width(), w);
  ASSERT_EQ(pixels.height(), h);
  for (int32_t row = 1; row <= h; ++row)
    for (int32_t x = 1; x <= w; ++x) {
      const uint32_t grey = uint32_t(((x - 1) * 16000 + (h - row) * 5000 + 255) >> 8);
      EXPECT_EQ(pixels.At(x, row), grey | grey << 8 | grey << 16) << x << ", " << row;
      EXPECT_EQ(pixels.At(x, row), shown.pixel(x - 1, row - 1) & 0xFFFFFFu) << x << ", " << row;
    }
  QTemporaryDir dir;
  for (const char* name : {"grey.png", "grey.jpg", "grey.bmp"})
    EXPECT_EQ(pictures::SaveBitmapImage(bitmap.get(), dir.filePath(QString::fromLatin1(name)), pictures::ImageOptions{}),
              pictures::ImageSaveStatus::kWritten)
        << name;
}

// Bitmaps of every kind a picture's committed image can be: each pixel of
// the array is the colour the library reports for it, top row first or
// bottom row first.
TEST(PixelArrays, BitmapsOfEveryDepthGiveTheLibrarysColours) {
  const int w = 5, h = 3;
  const auto colourAt = [](int x, int y) {
    return uint32_t(x * 40 + 7) | uint32_t(y * 90 + 3) << 8 | uint32_t(x * y * 20) << 16;
  };
  for (const int bpp : {8, 24, 32}) {
    pictures::Dib bitmap(FreeImage_Allocate(w, h, bpp));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (bpp == 8) {
          BYTE index = BYTE(y * w + x);
          RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
          palette[index].rgbBlue = BYTE(colourAt(x, y)), palette[index].rgbGreen = BYTE(colourAt(x, y) >> 8);
          palette[index].rgbRed = BYTE(colourAt(x, y) >> 16);
          FreeImage_SetPixelIndex(bitmap.get(), x, y, &index);
        } else {
          RGBQUAD c{BYTE(colourAt(x, y)), BYTE(colourAt(x, y) >> 8), BYTE(colourAt(x, y) >> 16), 0x80};
          FreeImage_SetPixelColor(bitmap.get(), x, y, &c);
        }
      }
    for (const bool bottomUp : {false, true}) {
      SCOPED_TRACE(::testing::Message() << bpp << " bits" << (bottomUp ? ", bottom up" : ""));
      pictures::PixelArray pixels;
      ASSERT_TRUE(pictures::CopyFreeImageToPixels(bitmap.get(), pixels, bottomUp));
      ASSERT_EQ(pixels.width(), w);
      ASSERT_EQ(pixels.height(), h);
      // The library's line 0 is the bottom row.
      for (int32_t row = 1; row <= h; ++row)
        for (int32_t x = 1; x <= w; ++x)
          EXPECT_EQ(pixels.At(x, row), colourAt(x - 1, bottomUp ? row - 1 : h - row)) << x << ", " << row;
    }
  }
}
