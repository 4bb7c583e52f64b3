/*
 * Runs the world map against a fake shell, which supplies the swap menu item and records cursor
 * moves. The cases cover the single window and its geographic frame, the cursor passed to a new
 * window, and a swap when no world-map file exists. They count picture windows and read
 * program-wide settings, so each test starts from the same mode and deletes its windows at the
 * end.
 */
#include "pictures/ui/worldmap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>

#include "core/programsettings.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "geodesy/transforms.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "geodesy/geodesystate.h"
#include "pictures/ui/windowservices.h"
#include "testsupport/fakeshell.h"

namespace pictures {
namespace {

class WorldMap : public ::testing::Test {
 protected:
  void SetUp() override {
    core::TextState().WorldMapName = QString::fromUtf8("نقشه جهان");
    core::ProgramSettings().WmapMode = 2;  // no world-map file: becomes 1
  }
  void TearDown() override {
    // A fresh record drops any port a test has bound.
    PictureWindowServices() = PictureWindowServicesRecord();
    for (frmPic* w : PictureWindows()) delete w;
  }
  bool SwapEnabled() { return shell.Item(QStringLiteral("mnuSwapWmap"))->isEnabled(); }
  testsupport::FakeShell shell;
};

TEST_F(WorldMap, TwiceGivesOneWindowWhoseCentreIsZeroZero) {
  // With a file present, mode 2 would open that file instead, and the size and colour checks below
  // would not apply.
  ASSERT_TRUE(WorldMapFile().isEmpty()) << "a world-map file in the test program folder";
  ShowWorldMap(false);
  ShowWorldMap(false);
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = FindWorldMapWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(core::ProgramSettings().WmapMode, 1);
  EXPECT_FALSE(SwapEnabled());
  EXPECT_EQ(w->Pic().Source, core::TextState().WorldMapName);
  EXPECT_EQ(w->Pic().Pictype, 1);
  ASSERT_TRUE(w->Pic().dib);
  // 721 x 361 is two pixels per degree plus one, so both edges have a pixel of their own: 360 * 2
  // + 1 and 180 * 2 + 1.
  EXPECT_EQ(w->Picture1->ScaleWidth(), 721);
  EXPECT_EQ(w->Picture1->ScaleHeight(), 361);
  geodesy::PictureFrame frame;
  frame.Pictype = w->Pic().Pictype;
  frame.lon1 = w->Pic().lon1, frame.lat1 = w->Pic().lat1, frame.lon2 = w->Pic().lon2, frame.lat2 = w->Pic().lat2;
  frame.lon3 = w->Pic().lon3, frame.lat3 = w->Pic().lat3, frame.lon4 = w->Pic().lon4, frame.lat4 = w->Pic().lat4;
  frame.width = w->Picture1->ScaleWidth();
  frame.height = w->Picture1->ScaleHeight();
  // Starting values far from 0, so a conversion that writes nothing fails the test.
  float lon = 99, lat = 99;
  // Pixel 360 is halfway along columns 0 to 720 and pixel 180 halfway down rows 0 to 360, where
  // longitude and latitude are both 0.
  geodesy::ConvertPixelToGeo(frame, 360, 180, lon, lat);
  EXPECT_NEAR(lon, 0, 1e-4);
  EXPECT_NEAR(lat, 0, 1e-4);
  // The built-in picture: sea in the Pacific, land in central Africa.
  const QImage& image = w->Picture1->Image();
  // Pixels (61, 181) and (81, 201), near 150 W on the equator and 140 W at 10 S, must have the
  // same sea colour; the land point in the next check is (405, 171), near 22 E, 5 N.
  EXPECT_EQ(image.pixel(2 * (-150 + 180) + 1, 2 * 90 + 1), image.pixel(2 * (-140 + 180) + 1, 2 * 100 + 1));
  EXPECT_NE(image.pixel(2 * (-150 + 180) + 1, 2 * 90 + 1), image.pixel(2 * (22 + 180) + 1, 2 * (90 - 5) + 1));
}

TEST_F(WorldMap, TheNewWindowGetsTheCursorWhereItIs) {
  geodesy::GeodesyState().CursorLongitude = 12.5f;
  geodesy::GeodesyState().CursorLatitude = -33.25f;
  ShowWorldMap(false);
  ASSERT_EQ(shell.cursorMoves.size(), 1u);
  EXPECT_EQ(shell.cursorMoves[0].longitude, 12.5f);
  EXPECT_EQ(shell.cursorMoves[0].latitude, -33.25f);
  EXPECT_FALSE(shell.cursorMoves[0].scroll);
  // Only brought forward: the cursor is not moved again.
  ShowWorldMap(false);
  EXPECT_EQ(shell.cursorMoves.size(), 1u);
  // The cursor is program-wide state and would carry over into later tests.
  geodesy::ResetGeodesyState();
}

TEST_F(WorldMap, SwapWithoutAFileOpensTheBuiltInMapAgain) {
  ShowWorldMap(false);
  ShowWorldMap(true);
  // The swap closes the first window before opening the next, so the count stays at one.
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(core::ProgramSettings().WmapMode, 1);
}

}  // namespace
}  // namespace pictures
