#include "terrain/terrainstate.h"

#include <algorithm>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;

// Start-up reads the terrain's settings straight into the model, and saving
// takes them from there.
TEST_F(TerrainTest, SettingsAreBoundToTheModel) {
  core::SaveSettingValue(QStringLiteral("mapNoData"), QStringLiteral("-32"));
  core::SaveSettingValue(QStringLiteral("SRTMuse"), QStringLiteral("2"));
  core::SaveSettingValue(QStringLiteral("DATASOURCE3"), QStringLiteral("2"));
  core::SaveSettingValue(QStringLiteral("DRV3"), QStringLiteral("d:\\dted"));
  ASSERT_TRUE(core::ReadProgramSetting(QStringLiteral("mapNoData")));
  ASSERT_TRUE(core::ReadProgramSetting(QStringLiteral("SRTMuse")));
  ASSERT_TRUE(core::ReadProgramSetting(QStringLiteral("DATASOURCE3")));
  ASSERT_TRUE(core::ReadProgramSetting(QStringLiteral("DRV3")));
  EXPECT_EQ(TerrainState().NoDataElevation, -32);
  EXPECT_EQ(TerrainState().DirectElevationSource, 2);
  EXPECT_EQ(TerrainState().ElevationLayerTypes[3], kLayerDted);
  EXPECT_EQ(TerrainState().ElevationLayerFolders[3], QStringLiteral("d:\\dted"));

  TerrainState().MaxPflPts = 1499;
  ASSERT_TRUE(core::SaveProgramSetting(QStringLiteral("MaxPflPts")));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MaxPflPts"), QString()), QStringLiteral("1499"));
}

// The model's rows are read with start-up's groups, with their defaults
// when nothing is stored.
TEST_F(TerrainTest, StartUpGroupsReadTheModelsDefaults) {
  core::SetProgramFolderForTests(dir.path());
  TerrainState().ElevationLayerTypes = {5, 5, 5, 5, 5};
  TerrainState().UseLandCover = 0;
  EXPECT_EQ(core::ReadProgramSettings(core::SettingGroup::LandCoverUse), 2);
  EXPECT_EQ(core::ReadProgramSettings(core::SettingGroup::LandHeightFile), 1);
  core::ReadProgramSettings(core::SettingGroup::General);
  core::SetProgramFolderForTests(QString());
  EXPECT_EQ(TerrainState().UseLandCover, -1);
  EXPECT_EQ(TerrainState().LandHeightFile, dir.path() + QStringLiteral("/landheight.dat"));
  EXPECT_EQ(TerrainState().ElevationLayerTypes, (std::array<int16_t, 5>{kLayerSrtm, 0, 0, 0, 0}));
  // No drive letter: the program's own terrain folder.
  for (const QString& f : TerrainState().ElevationLayerFolders) EXPECT_EQ(f, core::UserDataFolder(QStringLiteral("terrain")));
  EXPECT_EQ(TerrainState().MaxPflPts, 2000);
}

// A stored count below 2 leaves no room for a profile over the map grid:
// every link and study failed without a word. It is read as the default.
TEST_F(TerrainTest, MaxPflPtsSetsTheLinkExportCount) {
  struct Case {
    const char* stored;
    int32_t maxPflPts, count;
  } cases[] = {{"5000", 5000, 2000}, {"99", 99, 100}, {"2", 2, 3},
               {"1", 2000, 2000},    {"0", 2000, 2000}, {"-5", 2000, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    core::SaveSettingValue(QStringLiteral("MaxPflPts"), QString::fromLatin1(c.stored));
    ASSERT_TRUE(core::ReadProgramSetting(QStringLiteral("MaxPflPts")));
    EXPECT_EQ(TerrainState().MaxPflPts, c.maxPflPts);
    EXPECT_EQ(core::ProgramSettings().LinkExportPointCount, c.count);
    // A link of 40 cells over the grid has its profile.
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(101, 101);
    s.MapCorners.Lon = {0, 100, 100, 0};
    s.MapCorners.Lat = {100, 100, 0, 0};
    s.MapRecord.SizeKm = 100;
    EXPECT_EQ(BuildProfileBetween(10, 10, 50, 10, 0, 0), std::min(40, c.maxPflPts));
  }
}

TEST(ProfileStateTest, MaxPflPtsIsClampedToTheArrays) {
  EXPECT_EQ(ClampedMaxPflPts(2000), 2000);
  EXPECT_EQ(ClampedMaxPflPts(2003), 2002);
  EXPECT_EQ(ClampedMaxPflPts(-1), 0);
  EXPECT_EQ(kProfileArraySize, 2006);
}

TEST(GridTest, IndexingAndResize) {
  ElevationGrid g(3, 2);
  g.At(2, 1) = 9;
  EXPECT_EQ(g.data()[5], 9);  // x fastest, y from the south
  EXPECT_EQ(g.LastX(), 2);
  EXPECT_EQ(g.LastY(), 1);
  g.Resize(-1, 4);
  EXPECT_TRUE(g.empty());
  EXPECT_EQ(g.LastX(), -1);
}

}  // namespace
}  // namespace terrain
