/*
 * Tests the dialog's logic without opening a dialog. Codes, limits, scale steps and draw calls are
 * checked from tables of inputs and expected results, and the estimates from a made-up picture
 * frame. The folder pattern and the settings use temporary folders, so real files take no part.
 */
#include "imagery/mergedialog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "imagery/tilefixtures.h"

namespace imagery {
namespace {

// Builds an upright picture with its corners numbered clockwise from the north-west: 1 and 4 share
// the west edge, 1 and 2 the north edge.
geodesy::PictureFrame Rectangle(float west, float north, float east, float south, int32_t w, int32_t h) {
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = f.lon4 = west;
  f.lon2 = f.lon3 = east;
  f.lat1 = f.lat2 = north;
  f.lat3 = f.lat4 = south;
  f.width = w;
  f.height = h;
  return f;
}

// Covers codes on both sides of the limits: 1199 is the last that reaches 11 by division alone,
// and 1250 needs the clamp. The sub-option checks go past one end of a range, and source 11 has no
// sub-options, so 3 becomes 0.
TEST(MergeDialogLogic, SavedCodesRestoreTheirSourceOnly) {
  struct Case {
    int32_t code;
    int16_t source;
  } const cases[] = {{401, 4}, {1250, 11}, {-5, 0}, {500, 5}, {299, 2}, {1199, 11}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(MergeSourceFromCode(c.code), c.source) << c.code;
  EXPECT_EQ(ClampSubOption(2, 35), 25);
  EXPECT_EQ(ClampSubOption(3, 0), 1);
  EXPECT_EQ(ClampSubOption(4, 9), 4);
  EXPECT_EQ(ClampSubOption(8, 0), 1);
  EXPECT_EQ(ClampSubOption(10, 3), 2);
  EXPECT_EQ(ClampSubOption(11, 3), 0);
}

// Exact powers of two belong to their own button, so 16 gives 4 while 15.99 gives 3. Below 1 m no
// button fits, and above 32 m the last one stays.
TEST(MergeDialogLogic, ResolutionButtonForTheScale) {
  struct Case {
    double metres;
    int index;  // 0 "1m" .. 5 "32m"
  } const cases[] = {{1, 0}, {3, 1}, {40, 5}, {0.5, -1}, {16, 4}, {15.99, 3}};
  for (const Case& c : cases) EXPECT_EQ(ResolutionIndexFor(c.metres), c.index) << c.metres;
}

// The frame is wider than high in degrees but square in pixels, so the two estimates rest on
// different spans: longitude for the zoom, latitude for the metres.
TEST(MergeDialogLogic, ScaleAndZoomOfTheDemoPicture) {
  const geodesy::PictureFrame demo = Rectangle(9.167316f, 47.67497f, 9.832684f, 47.22503f, 500, 500);
  EXPECT_EQ(ZoomEstimate(demo), 10);
  // 0.45 degrees over 499 pixels.
  EXPECT_NEAR(MetresPerPixel(demo), 0.44994 / 499 * 0.017453292519943278 * 6367000, 0.01);
}

// Files are added to one folder in reverse order of preference, so the newer kind has to win over
// the one already there.
TEST(MergeDialogLogic, FolderPatternTakesBmpThenPngThenJpg) {
  QTemporaryDir dir;
  EXPECT_EQ(FolderPatternFor(dir.path()), QStringLiteral("*.*"));
  testing::WriteFileMakingFolders(dir.path() + QStringLiteral("/a.jpg"), "x");
  EXPECT_EQ(FolderPatternFor(dir.path()), QStringLiteral("*.jpg"));
  testing::WriteFileMakingFolders(dir.path() + QStringLiteral("/b.png"), "x");
  EXPECT_EQ(FolderPatternFor(dir.path()), QStringLiteral("*.png"));
}

TEST(MergeDialogLogic, DrawDispatchesEachSource) {
  // Sliders 3 to 7 hold different values, so a zoom taken from the wrong one shows up; index 7
  // holds 12, not 17.
  const std::array<int16_t, 8> z{0, 0, 0, 13, 14, 15, 16, 12};
  struct Case {
    int16_t source, sub;
    bool cadrg;
    MergeRoutine routine;
    int16_t kind, zoom;
  } const cases[] = {
      {0, 0, false, MergeRoutine::Picture, 0, 13},      {1, 0, false, MergeRoutine::Folder, 0, 13},
      {2, 21, false, MergeRoutine::WebTiles, 15, 13},   {3, 1, false, MergeRoutine::WebTiles, 8, 16},
      {3, 2, false, MergeRoutine::WebTiles, 7, 16},     {4, 0, false, MergeRoutine::ToporamaSheets, 2, 13},
      {4, 2, false, MergeRoutine::ToporamaSheets, 0, 13}, {4, 3, false, MergeRoutine::WebTiles, 9, 13},
      {4, 4, false, MergeRoutine::WebTiles, 4, 13},     {5, 0, false, MergeRoutine::LandCover, 0, 13},
      {6, 0, true, MergeRoutine::Cadrg, 0, 13},         {6, 0, false, MergeRoutine::Adrg, 0, 13},
      {8, 2, false, MergeRoutine::WebTiles, 2, 13},     {9, 2, false, MergeRoutine::WebTiles, 16, 12},
      {9, 1, false, MergeRoutine::WebTiles, 15, 12},    {10, 2, false, MergeRoutine::WebTiles, 5, 14},
      {10, 1, false, MergeRoutine::WebTiles, 17, 14},   {11, 0, false, MergeRoutine::WebTiles, 6, 15},
  };
  for (const Case& c : cases) {
    const MergeCall call = MergeCallFor(c.source, c.sub, c.cadrg, z);
    EXPECT_EQ(call.routine, c.routine) << c.source << "/" << c.sub;
    // The other routines keep the default kind, so their table entries are not compared.
    if (c.routine == MergeRoutine::WebTiles || c.routine == MergeRoutine::ToporamaSheets) {
      EXPECT_EQ(call.kind, c.kind) << c.source << "/" << c.sub;
    }
    // The zoom is compared for web tiles only; for the rest the table's 13 is just the starting
    // value.
    if (c.routine == MergeRoutine::WebTiles) {
      EXPECT_EQ(call.zoom, c.zoom) << c.source << "/" << c.sub;
    }
  }
}

// Saves one state and loads it into another that differs from it, so that each match must have
// come through the file. Contrast and brightness are changed for different sources, 4 and 11,
// which would expose swapped keys.
TEST(MergeDialogLogic, SettingsRoundTripWithTheBlankInTheKeys) {
  QTemporaryDir dir;
  core::SetSettingsFilePath(dir.path() + QStringLiteral("/zvw.ini"));
  EXPECT_EQ(MergeContrastKey(3), QStringLiteral("MergeCon 03"));
  EXPECT_EQ(MergeBrightnessKey(11), QStringLiteral("MergeBri 11"));
  MergeDialogState s;
  s.source = 4;
  // Ends up as the last digit of the saved code 401.
  s.subOption[4] = 1;
  s.mode = 2;
  s.contrast[4] = 2.5f;
  s.brightness[11] = 0.35f;
  s.legendPosition = 3;
  s.cadrg = 1;
  SaveMergeDialogSettings(s, QStringLiteral("demo.jpg"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MergeSource"), QString()), QStringLiteral("401"));
  MergeDialogState r;
  // Differs from the saved 1, so a load that restored the sub-option would be noticed.
  r.subOption[4] = 3;
  LoadMergeDialogSettings(r);
  EXPECT_EQ(r.source, 4);
  EXPECT_EQ(r.subOption[4], 3);  // the sub-option is not restored
  EXPECT_EQ(r.mode, 2);
  EXPECT_FLOAT_EQ(r.contrast[4], 2.5f);
  EXPECT_FLOAT_EQ(r.brightness[11], 0.35f);
  EXPECT_EQ(r.legendPosition, 3);
  EXPECT_EQ(r.cadrg, 1);
  EXPECT_EQ(r.lastMerge, QStringLiteral("demo.jpg"));
}

}  // namespace
}  // namespace imagery
