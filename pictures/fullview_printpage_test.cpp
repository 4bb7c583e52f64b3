#include <gtest/gtest.h>

#include "pictures/fullview.h"
#include "pictures/printpage.h"

namespace pictures {
namespace {

TEST(FullViewTest, ArrowsPanWithinTheScreenAndOtherKeysClose) {
  FullViewPlace p;
  p.ScreenWidth = 1000;
  p.ScreenHeight = 800;
  p.PictureWidth = 1030;  // wider, not taller
  p.PictureHeight = 600;
  CentreFullView(p);
  EXPECT_EQ(p.Left, -15);
  EXPECT_EQ(p.Top, 100);
  EXPECT_TRUE(p.PanX);
  EXPECT_FALSE(p.PanY);
  EXPECT_FALSE(FullViewKey(p, 37, 0));  // Left: 10 pixels
  EXPECT_EQ(p.Left, -5);
  FullViewKey(p, 37, 0);  // stops at 0
  EXPECT_EQ(p.Left, 0);
  EXPECT_FALSE(FullViewKey(p, 39, 1));  // Shift+Right: 1 pixel
  EXPECT_EQ(p.Left, -1);
  for (int i = 0; i < 5; ++i) FullViewKey(p, 39, 0);
  EXPECT_EQ(p.Left, -30);  // the right edge meets the screen's
  FullViewKey(p, 40, 0);   // not taller: no vertical move
  EXPECT_EQ(p.Top, 100);
  EXPECT_FALSE(FullViewKey(p, 16, 1));  // Shift alone does not close
  EXPECT_FALSE(FullViewKey(p, 65, 2));  // nor Ctrl+A
  EXPECT_TRUE(FullViewKey(p, 27, 0));   // Escape does
  EXPECT_TRUE(FullViewKey(p, 13, 0));
  EXPECT_TRUE(FullViewKey(p, 65, 0));
}

TEST(FullViewTest, DragMovesOnceByTheDistanceClamped) {
  FullViewPlace p;
  p.ScreenWidth = 100;
  p.ScreenHeight = 100;
  p.PictureWidth = 300;
  p.PictureHeight = 50;
  CentreFullView(p);
  EXPECT_EQ(p.Left, -100);
  FullViewDrag(p, 40, 40);
  EXPECT_EQ(p.Left, -60);
  EXPECT_EQ(p.Top, 25);  // smaller than the screen that way: stays centred
  FullViewDrag(p, -500, 0);
  EXPECT_EQ(p.Left, -200);
  FullViewDrag(p, 0, 0);
  EXPECT_EQ(p.Left, -200);
}

TEST(PrintPageTest, TextLines) {
  EXPECT_EQ(PrintText(true, QStringLiteral("a.bmp"), true, QStringLiteral("map")), QStringLiteral("a.bmp\r\nmap"));
  EXPECT_EQ(PrintText(false, QStringLiteral("a.bmp"), true, QStringLiteral("map")), QStringLiteral("\r\nmap"));
  EXPECT_EQ(PrintText(true, QStringLiteral("a.bmp"), false, QStringLiteral("map")), QStringLiteral("a.bmp"));
  EXPECT_EQ(PrintText(false, QStringLiteral("a.bmp"), false, QStringLiteral("map")), QString());
}

TEST(PrintPageTest, OrientationAndPictureSize) {
  // A4-like printable area: 2000 x 3000 portrait, 3000 x 2000 landscape.
  const PrintPageLayout wide = LayoutPrintPage(3.0, 2000, 3000, 3000, 2000, 100);
  EXPECT_TRUE(wide.Landscape);
  EXPECT_DOUBLE_EQ(wide.PictureWidth, 3000);  // full width
  EXPECT_DOUBLE_EQ(wide.PictureHeight, 1000);
  EXPECT_DOUBLE_EQ(wide.TextTop, 1000);
  const PrintPageLayout tall = LayoutPrintPage(0.5, 2000, 3000, 3000, 2000, 100);
  EXPECT_FALSE(tall.Landscape);
  EXPECT_DOUBLE_EQ(tall.PictureHeight, 2900);  // the page height above the text
  EXPECT_DOUBLE_EQ(tall.PictureWidth, 1450);
  EXPECT_DOUBLE_EQ(tall.TextTop, 2900);
  const PrintPageLayout noText = LayoutPrintPage(0.5, 2000, 3000, 3000, 2000, 0);
  EXPECT_DOUBLE_EQ(noText.PictureHeight, 3000);
}

}  // namespace
}  // namespace pictures
