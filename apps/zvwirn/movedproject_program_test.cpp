// A project moved from another computer: its files name the map and the
// pictures with that computer's folders, and the program finds them beside
// the project.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/paths.h"
#include "core/ui/dialogs.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/savefiles.h"
#include "network/ui/frmSaveNet.h"
#include "pictures/pictureset.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::RenameProjectFiles;

// The project file names its map as the other computer held it, with a
// drive letter, backslashes and capitals; the map lies beside the project.
// The map found there is the project's map from then on, as its load named
// it: saving the project does not tick the unchanged map under a name that no
// file has (its Yes asked for a map file name at every save, and a cancel
// there left the network unsaved).
TEST_F(MainWindowTest, AProjectFromAnotherComputerNamesTheMapItFound) {
  QTemporaryDir folder;
  const QString net = CopyDemoProject(folder.path());
  QString error;
  ASSERT_TRUE(RenameProjectFiles(net, QStringLiteral("C:\\Maps\\DEMO.MAP"), {QStringLiteral("c:\\maps\\demo.jpg")},
                                 &error))
      << error.toStdString();

  OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  const QString map = QDir(folder.path()).filePath(QStringLiteral("demo.map"));
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  EXPECT_EQ(t.MapFilePath.toStdString(), map.toStdString());  // loaded from beside the project
  EXPECT_EQ(t.MapModified, 0);
  const network::NetworkStateRecord& s = network::NetworkState();
  EXPECT_EQ(s.MapFileName.toStdString(), map.toStdString());
  EXPECT_EQ(s.NetworkChanged, 0);
  const std::vector<network::SaveFileRow> rows =
      network::MakeSaveFileRows(s.ProjectFileName, s.MapFileName, t.MapModified != 0, {});
  ASSERT_GE(rows.size(), 2u);
  EXPECT_FALSE(rows[1].ticked) << rows[1].path.toStdString();
}

// A project whose map is not beside it (the user brought the project and
// not its map): the blank grid that stands in is no map to keep. Ctrl+S
// lists the map unticked and writes the network file alone, still naming the
// map; ticked, it asked for a map file name and wrote the blank grid there,
// which the project then opened as its map (every height 0 m) without a word.
TEST_F(MainWindowTest, AProjectWithoutItsMapSavesTheNetworkAloneStillNamingTheMap) {
  QTemporaryDir folder;
  const QString net = CopyDemoProject(folder.path());
  const QString map = QDir(folder.path()).filePath(QStringLiteral("demo.map"));
  ASSERT_TRUE(QFile::remove(map));
  OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  ASSERT_TRUE(terrain::TerrainState().GridHoldsNoTerrain);

  QStringList asked;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    asked << r.title;
    return map;  // the name the dialog offers
  };
  const core::DialogRunner before = core::SetDialogRunner(runner);
  network::NetworkState().NetworkChanged = -1;  // a unit moved
  network::frmSaveNet dialog(&m.w, pictures::Pictures().All());
  ASSERT_GE(dialog.List1->count(), 2);
  EXPECT_EQ(dialog.List1->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.List1->item(1)->checkState(), Qt::Unchecked);
  dialog.Command1->click();
  core::SetDialogRunner(before);
  EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(map));
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_EQ(network::NetworkState().NetworkChanged, 0);
  EXPECT_EQ(core::GetFileNamePart(network::NetworkState().MapFileName), QStringLiteral("demo.map"));
}

}  // namespace
