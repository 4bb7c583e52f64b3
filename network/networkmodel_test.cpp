#include "network/networkmodel.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/texts.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {

TEST(NetworkModel, AllocationFillsTheDefaults) {
  NetworkModel m;
  AllocateNetworkArrays(m, 3, 10, 4);
  EXPECT_EQ(m.Units.size(), 11u);
  EXPECT_EQ(m.Units[10].Name, QString::fromUtf8("واحد") + QStringLiteral("   10") + QString(11, u' '));
  EXPECT_EQ(m.Units[10].Name.size(), 20);
  EXPECT_EQ(m.Units[10].Flags, 1);
  EXPECT_EQ(m.Units[10].ForeColor, 0xFFFFFF);
  EXPECT_EQ(m.Units[10].BackColor, 0);
  EXPECT_EQ(m.Systems[4].Name.left(9), QString::fromUtf8("سیستم") + QStringLiteral("   4"));
  EXPECT_EQ(m.Systems[4].RxThreshold, -107.0f);
  EXPECT_EQ(m.Nets[3].Name.left(7), QString::fromUtf8("شبکه") + QStringLiteral("  3"));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(m.Nets[n].MaxRelays, 0);
    EXPECT_EQ(m.Nets[n].TopologyFlags, 256);
    for (int u = 1; u <= 10; ++u) {
      EXPECT_EQ(m.UnitSystemIndex(n, u), 1);
      EXPECT_FALSE(m.IsMember(n, u));
    }
  }
  EXPECT_EQ(m.CurrentUnit, 1);
}

TEST(NetworkModel, NetDefaultsIgnoreIndexesOutsideTheArray) {
  NetworkModel m;
  AllocateNetworkArrays(m, 2, 1, 1);
  m.Nets[1].MinFrequency = 400;
  m.Nets[2].MaxRelays = 3;
  m.Nets[2].MinFrequency = 400;
  const NetworkModel before = m;
  SetNetDefaults(m, 0);
  SetNetDefaults(m, 3);
  EXPECT_EQ(m.Nets[1].MinFrequency, 400.0f);
  SetNetDefaults(m, 2);
  EXPECT_EQ(m.Nets[2].MinFrequency, 144.0f);
  EXPECT_EQ(m.Nets[2].MaxRelays, 3);  // kept
}

TEST(NetworkModel, DefaultMaxRangeFollowsTheHomeSize) {
  const struct { float home, range; } cases[] = {{5, 50}, {25, 50}, {125, 120}, {20000, 1000}, {0, 50}};
  for (const auto& c : cases) EXPECT_EQ(DefaultCoverageMaxRange(c.home), c.range) << c.home;
}

TEST(NetworkModel, DefaultGridSizeFromTheMainWindow) {
  MainWindowMetrics m;
  m.statusStripVisible = true;
  m.statusStripWidth = 15000;
  m.statusStripTop = 9000;
  m.statusStripHeight = 300;
  m.toolStripVisible = true;
  m.toolStripHeight = 600;
  EXPECT_EQ(GetDefaultGridWidth(m), 980);   // (15000 - 300) / 15
  EXPECT_EQ(GetDefaultGridHeight(m), 506);  // (9000 - 300 - 600 - 500) / 15
  MainWindowMetrics small;  // nothing visible, a tiny window
  small.windowWidth = 3000;
  small.windowHeight = 2000;
  EXPECT_EQ(GetDefaultGridWidth(small), 400);
  EXPECT_EQ(GetDefaultGridHeight(small), 200);
}

// A new project made in a folder of its own, current while the test runs;
// the network and terrain state, the recent list and the folder given back
// after it.
class NewProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNetworkState();
    terrain::ResetTerrainState();
    ASSERT_TRUE(dir_.isValid());
    QDir::setCurrent(dir_.path());
  }
  void TearDown() override {
    QDir::setCurrent(before_);
    core::RecentFiles() = {};
    ResetNetworkState();
    terrain::ResetTerrainState();
  }
  QTemporaryDir dir_;
  const QString before_ = QDir::currentPath();
};

TEST_F(NewProjectTest, NewProjectsAreNumberedInTheFirstFolder) {
  core::ProgramSettings().HomeSize = 125;
  core::ProgramSettings().HomeLon = 9.3f;
  core::ProgramSettings().HomeLat = 47.4f;
  CreateNewNetwork(0);
  NetworkStateRecord& s = NetworkState();
  EXPECT_EQ(s.ProjectFileName, QStringLiteral("default.net"));
  EXPECT_EQ(s.MapFileName, QStringLiteral("default.map"));
  EXPECT_EQ(s.NetCount, 25);
  EXPECT_EQ(s.UnitCount, 50);
  EXPECT_EQ(s.CoverageSettings.MaxRange, 120.0f);
  EXPECT_EQ(s.LinkStyleBytes, (std::array<uint8_t, 4>{0, 175, 181, 129}));
  EXPECT_EQ(terrain::TerrainState().MapRecord.CentreLatitude, 47.4f);
  EXPECT_EQ(terrain::TerrainState().ElevationGrid.LastX(), 513);

  CreateNewNetwork(1);
  QDir::setCurrent(QDir::tempPath());
  CreateNewNetwork(1);
  EXPECT_EQ(s.ProjectFileName, QDir(dir_.path()).filePath(QStringLiteral("net2.net")));
  EXPECT_EQ(s.MapFileName, QStringLiteral("net2.map"));
  EXPECT_EQ(s.CoverageSetupFileName, QDir(dir_.path()).filePath(QStringLiteral("net2.cov")));
  EXPECT_EQ(s.StudyDataFileName, QDir(dir_.path()).filePath(QStringLiteral("net2.txt")));
}

// The numbering starts anew with every run of the program, in the folder that
// was current at start-up: a folder that already holds net1.net (a new
// project of an earlier run, often the very project reopened at start-up)
// and net2.map (that of one saved under another name) gives the next new
// project net3. Named net1, it was that earlier project's file: the save
// offer writes an existing network file, and a changed map, without asking,
// so the empty network replaced the earlier project.
TEST_F(NewProjectTest, ANewProjectTakesANumberNoProjectFileOrMapHoldsInItsFolder) {
  for (const char* name : {"net1.net", "NET2.MAP", "net4.net"}) {
    QFile f(QDir(dir_.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  CreateNewNetwork(0);
  CreateNewNetwork(1);
  NetworkStateRecord& s = NetworkState();
  EXPECT_EQ(s.ProjectFileName.toStdString(), QDir(dir_.path()).filePath(QStringLiteral("net3.net")).toStdString());
  EXPECT_EQ(s.MapFileName, QStringLiteral("net3.map"));
  EXPECT_EQ(terrain::TerrainState().MapFilePath, QStringLiteral("net3.map"));
  EXPECT_EQ(core::ProgramSettings().ObjectDrive.toStdString(), (dir_.path() + QLatin1Char('/')).toStdString());
  CreateNewNetwork(1);  // net4 is taken too
  EXPECT_EQ(s.ProjectFileName.toStdString(), QDir(dir_.path()).filePath(QStringLiteral("net5.net")).toStdString());
}

// The main window's title names the new project, not the one closed before
// it (still the last project saved or opened, which start-up reopens while
// the new one has not been saved).
TEST_F(NewProjectTest, TheTitleNamesTheNewProject) {
  struct TitleUi : core::RecentFilesUi {
    QString title;
    void SetMainTitle(const QString& t) override { title = t; }
  } ui;
  core::SetRecentFilesUi(&ui);
  core::ProgramSettings().LastProject = QStringLiteral("/projects/alps/alps.net");
  CreateNewNetwork(0);
  CreateNewNetwork(1);
  EXPECT_EQ(ui.title.toStdString(), core::ProjectWindowTitle(NetworkState().ProjectFileName,
                                                             core::TextState().ProgramTitle).toStdString());
  EXPECT_TRUE(ui.title.contains(QStringLiteral("net1.net"))) << ui.title.toStdString();
  EXPECT_EQ(core::ProgramSettings().LastProject, QStringLiteral("/projects/alps/alps.net"));
  core::SetRecentFilesUi(nullptr);
  core::ProgramSettings().LastProject.clear();
}

// A changed map the user chose not to save when the project before was
// closed is not the new project's: its blank grid is offered for saving by
// nothing, and leaving the untouched new project asks nothing.
TEST_F(NewProjectTest, ANewProjectsBlankGridIsNoChangedMap) {
  CreateNewNetwork(0);
  terrain::TerrainState().MapModified = 1;  // extracted, then "No" to the save offer
  CreateNewNetwork(1);
  EXPECT_EQ(terrain::TerrainState().MapModified, 0);
  EXPECT_EQ(NetworkState().NetworkChanged, 0);
}

// A new project chosen by the user leaves the map of the project before it:
// the map dialog, the next map picture and save-map-as name the new project's
// map, not the old one, whose picture saving the new map would replace.
TEST_F(NewProjectTest, ANewProjectNamesItsOwnMapNotThePreviousOne) {
  CreateNewNetwork(0);
  EXPECT_TRUE(terrain::TerrainState().MapFilePath.isEmpty());  // start-up: no map yet
  terrain::TerrainState().MapFilePath = QStringLiteral("/projects/alps/alps.map");  // the project opened
  CreateNewNetwork(1);
  EXPECT_EQ(NetworkState().MapFileName, QStringLiteral("net1.map"));
  EXPECT_EQ(terrain::TerrainState().MapFilePath, QStringLiteral("net1.map"));
}

// A new project's map stands at home from the start: its corners, which a
// map picture drawn before any map is built takes, were the previous map's
// (a map of the Alps here) while the map record named home, so the picture
// showed the blank grid over the Alps and units placed at home fell off it.
TEST_F(NewProjectTest, ANewProjectsMapCornersStandAtHome) {
  core::ProgramSettings().HomeLon = -73.5f;
  core::ProgramSettings().HomeLat = 45.5f;
  core::ProgramSettings().HomeSize = 50;
  for (const int16_t mode : {int16_t(0), int16_t(-1)}) {
    SCOPED_TRACE(mode);
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.MapRecord.CentreLongitude = 9.4f, t.MapRecord.CentreLatitude = 47.4f, t.MapRecord.SizeKm = 10;
    t.ElevationGrid.Resize(101, 101);
    terrain::ComputeMapCorners(t.MapRecord);
    t.MapCorners.city = -1;  // city labels chosen for the pictures
    CreateNewNetwork(mode);
    const terrain::MapCorners& c = t.MapCorners;
    EXPECT_NEAR((c.Lon[0] + c.Lon[1]) / 2, -73.5, 1e-4);
    EXPECT_NEAR((c.Lat[0] + c.Lat[2]) / 2, 45.5, 1e-4);
    EXPECT_NEAR(c.Lat[0] - c.Lat[2], 50.0 / 6367.0 * 180.0 / M_PI, 2e-5);  // 50 km north to south
    // The cells are as wide as high on the ground, whatever the grid's size.
    const double cellsWide = (c.Lon[1] - c.Lon[0]) * std::cos(45.5 * M_PI / 180.0) / (c.Lat[0] - c.Lat[2]) *
                             t.ElevationGrid.LastY();
    EXPECT_NEAR(cellsWide, t.ElevationGrid.LastX(), 0.01);
    EXPECT_EQ(c.Lon[3], c.Lon[0]);
    EXPECT_EQ(c.Lat[1], c.Lat[0]);
    EXPECT_EQ(c.city, -1);  // a drawing choice, not the map's
  }
}

}  // namespace
}  // namespace network

namespace network {
namespace {

TEST(NetworkModel, ExtractionTakesUnlockedUnitsToTheGround) {
  terrain::ResetTerrainState();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapRecord.CentreLongitude = 9.4f;
  t.MapRecord.CentreLatitude = 47.4f;
  t.MapRecord.SizeKm = 10;
  t.ElevationGrid.Resize(21, 21);
  t.ElevationGrid.Fill(500);
  terrain::ComputeMapCorners(t.MapRecord);
  ResetNetworkState();
  AllocateNetworkArrays(1, 4, 1);
  NetworkStateRecord& s = NetworkState();
  for (int u = 1; u <= 3; ++u) s.Units[u].Longitude = 9.4f, s.Units[u].Latitude = 47.4f, s.Units[u].Elevation = 300;
  s.Units[2].Locked = 255;
  s.Units[3].Elevation = 800;  // only raised
  s.Units[4].Elevation = 300;  // not placed
  AdjustUnitHeightsToMap();
  EXPECT_EQ(s.Units[1].Elevation, 500.0f);
  EXPECT_EQ(s.Units[2].Elevation, 300.0f);
  EXPECT_EQ(s.Units[3].Elevation, 800.0f);
  EXPECT_EQ(s.Units[4].Elevation, 300.0f);
  // The project file keeps the heights: a height raised marks the network
  // changed, so exit and opening another project offer to save it; a map
  // that raises no height leaves the mark as it was.
  EXPECT_NE(s.NetworkChanged, 0);
  s.NetworkChanged = 0;
  AdjustUnitHeightsToMap();
  EXPECT_EQ(s.Units[1].Elevation, 500.0f);
  EXPECT_EQ(s.NetworkChanged, 0);
  ResetNetworkState();
  terrain::ResetTerrainState();
}

}  // namespace
}  // namespace network
