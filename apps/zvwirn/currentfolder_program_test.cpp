// Names held relative to the current folder after a save dialog moved it: a
// project opened from its folder names its map and pictures relative to it,
// and any save dialog (here a picture's "save as") makes another folder
// current.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/ui/dialogs.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/savefiles.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturecommands.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::RenameProjectFiles;

// The demo project with its map and two pictures in a folder beside the
// project file ("maps/demo.map", "maps/demo.jpg", "maps/second.jpg"). One
// picture is saved as a file of another folder. The map and the other
// picture are still found by the names held, so the save list ticks neither
// (it asked for a map file name and for the unchanged picture's name), and
// the project saved after still names them where they are.
TEST_F(MainWindowTest, ASaveDialogInAnotherFolderLeavesTheMapAndPicturesFound) {
  QTemporaryDir folder;
  const QDir root(folder.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("proj/maps")) && root.mkpath(QStringLiteral("other")));
  const QString net = CopyDemoProject(root.filePath(QStringLiteral("proj")));
  const QDir proj(root.filePath(QStringLiteral("proj")));
  for (const char* name : {"demo.map", "demo.jpg", "demo.dat", "demo.geo", "demo.inf"})
    ASSERT_TRUE(QFile::rename(proj.filePath(QString::fromLatin1(name)), proj.filePath(QStringLiteral("maps/") + name)));
  for (const char* ending : {"jpg", "dat", "geo", "inf"})
    ASSERT_TRUE(QFile::copy(proj.filePath(QStringLiteral("maps/demo.") + ending),
                            proj.filePath(QStringLiteral("maps/second.") + ending)));
  QString error;
  ASSERT_TRUE(RenameProjectFiles(net, QStringLiteral("maps/demo.map"),
                                 {QStringLiteral("maps/demo.jpg"), QStringLiteral("maps/second.jpg")}, &error))
      << error.toStdString();

  OpenMainWindow m;
  m.w.setEnabled(true);
  const QString cwd = QDir::currentPath();
  network::OpenNetworkFile(net);
  std::vector<pictures::Picture*> open;
  for (pictures::Picture* p : pictures::Pictures().All())
    if (!pictures::IsWorldMap(*p)) open.push_back(p);
  ASSERT_EQ(open.size(), 2u);

  const QString copy = root.filePath(QStringLiteral("other/copy.jpg"));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return copy; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  pictures::mnuFileSavePic_Click(pictures::PictureWindowFor(open[1]));
  core::SetDialogRunner(old);
  ASSERT_TRUE(QFileInfo(copy).isFile());
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(root.filePath(QStringLiteral("other"))).canonicalPath());

  const network::NetworkStateRecord& s = network::NetworkState();
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  EXPECT_TRUE(QFileInfo(s.MapFileName).isFile()) << s.MapFileName.toStdString();
  EXPECT_TRUE(QFileInfo(t.MapFilePath).isFile()) << t.MapFilePath.toStdString();
  EXPECT_TRUE(QFileInfo(open[0]->filename).isFile()) << open[0]->filename.toStdString();
  const std::vector<network::SaveFileRow> rows =
      network::MakeSaveFileRows(s.ProjectFileName, s.MapFileName, t.MapModified != 0, open);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FALSE(rows[1].ticked) << rows[1].path.toStdString();
  EXPECT_FALSE(rows[2].ticked) << rows[2].path.toStdString();

  ASSERT_TRUE(network::SaveNetworkFile(s.ProjectFileName));
  network::NetworkFileContents saved;
  ASSERT_EQ(network::ReadNetworkFile(net, &saved, &error), network::NetworkReadStatus::kOk) << error.toStdString();
  EXPECT_EQ(saved.MapFileName, QStringLiteral("maps/demo.map"));
  ASSERT_EQ(saved.Pictures.size(), 2);
  EXPECT_EQ(saved.Pictures[0], QStringLiteral("maps/demo.jpg"));
  EXPECT_EQ(QFileInfo(proj.filePath(saved.Pictures[1])).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
  QDir::setCurrent(cwd);
}

}  // namespace
