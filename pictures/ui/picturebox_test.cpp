#include "pictures/ui/picturebox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "pictures/ui/frmPng.h"
#include "testsupport/ownerplace.h"

namespace pictures {
namespace {

// A box of w x h with a different colour in every pixel.
void FillPattern(PictureBox& box, int32_t w, int32_t h) {
  box.SetDrawingSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) box.Image().setPixel(x, y, qRgb((x * 9) & 255, (y * 5) & 255, (x + y) & 255));
}

TEST(PictureBox, CommitAndRestoreReproduceTheDrawingExactly) {
  PictureBox box;
  FillPattern(box, 37, 23);
  const QImage drawn = box.Image().copy();
  Dib committed;
  ASSERT_TRUE(CopyPictureBoxToFreeImage(box, committed));  // height 0: the whole drawing area
  EXPECT_EQ(FreeImage_GetWidth(committed.get()), 37u);
  EXPECT_EQ(FreeImage_GetBPP(committed.get()), 24u);
  RGBQUAD c;
  ASSERT_TRUE(FreeImage_GetPixelColor(committed.get(), 4, 23 - 1 - 2, &c));  // the library keeps the bottom row first
  EXPECT_EQ(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue), drawn.pixel(4, 2));

  box.Image().fill(Qt::black);  // drawing after the commit
  box.SetDrawingSize(5, 5);
  ASSERT_TRUE(CopyFreeImageToPictureBox(box, committed.get()));
  EXPECT_EQ(box.ScaleWidth(), 37);
  EXPECT_EQ(box.ScaleHeight(), 23);
  EXPECT_EQ(box.Image(), drawn);

  // A second commit of the same size lands in the same bitmap.
  box.Image().setPixel(4, 2, qRgb(1, 2, 3));
  ASSERT_TRUE(CopyPictureBoxToFreeImage(box, committed));
  ASSERT_TRUE(FreeImage_GetPixelColor(committed.get(), 4, 23 - 1 - 2, &c));
  EXPECT_EQ(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue), qRgb(1, 2, 3));
}

TEST(PictureBox, RegionCopyAndAFailedCopyKeepsThePreviousBitmap) {
  PictureBox box;
  FillPattern(box, 20, 10);
  Dib bitmap;
  ASSERT_TRUE(CopyPictureBoxToFreeImage(box, bitmap, 15, 5, 10, 10));  // half outside: white there
  RGBQUAD c;
  FreeImage_GetPixelColor(bitmap.get(), 0, 9, &c);  // top-left of the region: box pixel (15, 5)
  EXPECT_EQ(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue), box.Image().pixel(15, 5));
  FreeImage_GetPixelColor(bitmap.get(), 9, 0, &c);  // beyond the box
  EXPECT_EQ(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue), qRgb(255, 255, 255));

  FIBITMAP* before = bitmap.get();
  EXPECT_FALSE(CopyPictureBoxToFreeImage(box, bitmap, 0, 0, 0, 5));  // nothing can be allocated
  EXPECT_EQ(bitmap.get(), before);
}

TEST(PictureBox, NoBitmapClearsTheBoxAndPaletteBitmapsShowTheirColours) {
  PictureBox box;
  FillPattern(box, 4, 4);
  EXPECT_FALSE(CopyFreeImageToPictureBox(box, nullptr));
  EXPECT_TRUE(box.AutoRedraw());
  EXPECT_EQ(box.Image().pixel(1, 1), qRgb(255, 255, 255));

  Dib palette(FreeImage_Allocate(3, 2, 8));
  RGBQUAD* pal = FreeImage_GetPalette(palette.get());
  pal[7] = RGBQUAD{10, 20, 30, 0};  // blue, green, red
  BYTE index = 7;
  FreeImage_SetPixelIndex(palette.get(), 2, 1, &index);  // top row (bottom-up storage)
  ASSERT_TRUE(CopyFreeImageToPictureBox(box, palette.get()));
  EXPECT_EQ(box.Image().pixel(2, 0), qRgb(30, 20, 10));
}

TEST(PictureBox, CommitMakesTheDrawingTheBackgroundThatClsKeeps) {
  PictureBox box;
  box.SetDrawingSize(6, 6);
  box.Image().setPixel(3, 3, qRgb(1, 2, 3));
  box.Cls();
  EXPECT_EQ(box.Image().pixel(3, 3), qRgb(255, 255, 255));  // not committed: erased
  box.Image().setPixel(3, 3, qRgb(1, 2, 3));
  CommitPictureBoxImage(box);
  box.Image().setPixel(4, 4, qRgb(9, 9, 9));
  box.Cls();
  EXPECT_EQ(box.Image().pixel(3, 3), qRgb(1, 2, 3));
  EXPECT_EQ(box.Image().pixel(4, 4), qRgb(255, 255, 255));
}

TEST(PictureBox, PixelsReadTopDownOrBottomUpAndWriteBackCut) {
  PictureBox box;
  FillPattern(box, 5, 4);
  core::PixelArray top, bottom;
  ASSERT_TRUE(ReadPictureBoxPixels(box, top, false));
  ASSERT_TRUE(ReadPictureBoxPixels(box, bottom, true));
  EXPECT_EQ(top.At(2, 1), box.Image().pixel(1, 0) & 0xFFFFFFu);  // byte 3 zero
  EXPECT_EQ(bottom.At(2, 1), top.At(2, 4));

  const QImage before = box.Image().copy();
  PictureBox small;
  small.SetDrawingSize(3, 3);
  ASSERT_TRUE(WritePixelsToPictureBox(small, top));  // cut at the box's edges
  EXPECT_EQ(small.Image().pixel(2, 2), before.pixel(2, 2));
  PictureBox large;
  large.SetDrawingSize(8, 8);
  large.Image().fill(qRgb(7, 7, 7));
  ASSERT_TRUE(WritePixelsToPictureBox(large, top));
  EXPECT_EQ(large.Image().pixel(4, 3), before.pixel(4, 3));
  EXPECT_EQ(large.Image().pixel(6, 6), qRgb(7, 7, 7));  // the margin stays
}

TEST(PictureBox, LineLeavesItsEndPixelAndTheForeColour) {
  PictureBox box;
  box.SetDrawingSize(10, 10);
  box.Image().fill(Qt::white);
  box.SetForeColor(0x0000FF);
  DrawLineOnPictureBox(box, 1, 1, 6.5f, 1, 0x00FF00);  // 6.5 rounds to 6
  EXPECT_EQ(box.ForeColor(), 0x0000FFu);
  EXPECT_EQ(box.Image().pixel(1, 1), qRgb(0, 255, 0));
  EXPECT_EQ(box.Image().pixel(5, 1), qRgb(0, 255, 0));
  EXPECT_EQ(box.Image().pixel(6, 1), qRgb(255, 255, 255));
}

// Over a main window dragged half past the screen's top left corner the
// dialog opened across it, its title bar out of reach where no window
// manager moves it back; it opens inside the work area.
TEST(ImageOptionsDialog, OpensInsideTheScreenOverAMainWindowPartlyOffIt) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget main;
  testsupport::CentreOwnerAt(main, work.topLeft());
  frmPng dialog(&main);
  dialog.show();
  EXPECT_TRUE(work.contains(dialog.geometry())) << dialog.geometry().x() << "," << dialog.geometry().y();
}

TEST(ImageOptionsDialog, EveryChangeTakesEffectAtOnce) {
  core::ResetProgramSettings();
  core::ProgramSettings().PngTransparency = 200;
  frmPng dialog;
  dialog.show();
  EXPECT_EQ(dialog.Text1->text(), QStringLiteral("200"));
  dialog.Check1->click();
  EXPECT_NE(core::ProgramSettings().PngWhiteTrans, 0);
  dialog.Check2->click();
  EXPECT_NE(core::ProgramSettings().PngOptPallette, 0);
  dialog.Text1->setText(QStringLiteral("300"));
  dialog.Text1_Change();
  EXPECT_EQ(core::ProgramSettings().PngTransparency, 255);  // limited to 0..255
  dialog.close();  // no cancel: what was changed stays
  EXPECT_EQ(core::ProgramSettings().PngTransparency, 255);
  EXPECT_NE(core::ProgramSettings().PngWhiteTrans, 0);
}

}  // namespace
}  // namespace pictures
